#pragma once
// The built-in toolkit: answers every toolkit request from an open summary
// document (JSON), so that the program converts without the vendor's library.

#include "simdata/toolkit.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace toolkit {

struct Document;
struct Block;
struct Column;
struct Profile;

/// Reads the summary document whole at TKOPEN, or opens a document model that
/// a reader of another file format filled (toolkit/document.h, open_document),
/// and answers from memory.
///
/// Output arrays are filled for the count the caller passes: entries the
/// document lacks come back as blank fields and zeros. A span too small for
/// that count is filled as far as it goes and the request reports a non-zero
/// status; a single text field is filled to the span's length, truncated or
/// blank-padded. A negative count is refused. No request writes outside the
/// spans it is given.
///
/// Identifiers (blocks, streams, profiles, tray set descriptions) compare
/// case-sensitively with trailing blanks removed. Requests answer as soon as a
/// document is open; TKINIT checks its arguments but the answers do not depend
/// on it. reason() keeps the cause of the latest failure until a document
/// opens successfully.
class BuiltinToolkit : public simdata::Toolkit {
  public:
    BuiltinToolkit();
    ~BuiltinToolkit() override;
    BuiltinToolkit(const BuiltinToolkit&) = delete;
    BuiltinToolkit& operator=(const BuiltinToolkit&) = delete;

    using i32 = simdata::i32;

    void TKOPEN(i32 unit, std::string_view path, std::string_view access, std::string_view form,
                i32 recl, std::string_view file_status, std::string_view action,
                i32& status) override;
    void TKINIT(std::string_view unit_set, i32 aux_unit, i32 sim_unit, i32 prop_unit,
                std::string_view propnu_path, i32 units_unit, std::string_view units_path,
                double missing, i32& status) override;
    void TKINFO(std::span<char> text1, std::span<char> runid, std::span<char> date,
                std::span<char> text4, i32& a, std::span<i32> b, i32& nblocks, i32& nstreams,
                i32& c, std::span<i32> d) override;
    void TKBIDS(i32 nblocks, std::span<char> ids, std::span<char> types, i32& status) override;
    void TKCNTN(std::string_view block, i32& ninlets, i32& noutlets, i32& status) override;
    void TKCNCT(std::string_view block, i32 ninlets, i32 noutlets, std::span<char> in_ids,
                std::span<char> in_types, std::span<char> out_ids, std::span<char> out_types,
                i32& status) override;
    void TKPORT(std::string_view block, i32 ninlets, i32 noutlets, std::span<char> in_ports,
                std::span<i32> in_stages, std::span<i32> in_infos, std::span<char> out_ports,
                std::span<i32> out_stages, std::span<i32> out_infos, i32& status) override;
    void TKNICS(std::string_view block, i32& npumparounds) override;
    void TKPROF(std::string_view block, i32 column, i32& nstages, i32& ncomponents,
                i32& nprops) override;
    void TKPROP(std::string_view block, i32 column, i32 nprops, std::span<i32> codes,
                std::span<char> names, i32& status) override;
    void TKPRO1(std::string_view block, std::string_view property, i32 column, i32 nstages,
                std::span<double> values, std::span<char> text12, std::span<char> text16,
                i32& status) override;
    void TKPRO2(std::string_view block, std::string_view property, i32 column, i32 ncomponents,
                std::span<char> comp_ids, i32 nstages, std::span<double> values,
                std::span<char> text12, std::span<char> text16, i32& status) override;
    void TKNCOL(std::string_view block, i32& ncolumns) override;
    void TKTREP(std::string_view block, i32 column, i32& npoints, i32& nsets) override;
    void TKNTPR(std::string_view block, i32 column, i32 set, i32 npoints, std::span<i32> stages,
                std::span<char> property, std::span<char> qual8, std::span<char> phase,
                std::span<char> component, std::span<char> qual4, std::span<char> basis,
                std::span<double> values, std::span<char> text12, std::span<char> text16,
                i32& status) override;
    void TKTPRP(std::string_view block, i32 column, i32 npoints, std::span<const i32> stages,
                std::string_view property, std::string_view qual8, std::string_view phase,
                std::string_view component, std::string_view qual4, std::string_view basis,
                std::span<double> values, std::span<char> text12, std::span<char> text16,
                i32& status) override;
    void TKNSPR(std::string_view stream, i32& nentries, i32& status) override;
    void TKSPRP(std::string_view stream, i32 nentries, std::span<char> properties,
                std::span<char> qual8, std::span<char> phases, std::span<char> components,
                std::span<char> qual4, std::span<char> bases, std::span<double> values,
                std::span<char> text12, std::span<char> text16, i32& status) override;
    void TKCLOS(i32 sim_unit, i32 aux_unit, i32 prop_unit, i32 units_unit) override;

    std::string reason() const override { return reason_; }
    /// The block's "name" member.
    std::string block_name(std::string_view block_id) const override;
    /// The block's mark and fault (Block::mark, Block::fault), for a column
    /// that cannot be read.
    BlockFault block_fault(std::string_view block_id) const override;

    /// Opens a summary document held in memory, exactly as TKOPEN opens one
    /// read from a file; returns TKOPEN's status. For tools that have the
    /// document already, and for fuzzing the reader without a file system.
    i32 open_from_memory(std::string_view text);
    /// Opens a document model filled in memory, held to the rules of a
    /// document read from text (check_document): a model that breaks them is
    /// refused with check_document's reason. Returns TKOPEN's status.
    i32 open_document(Document doc);

  private:
    /// Keeps `why` as the reason and returns a failure status.
    i32 fail(std::string why);

    std::unique_ptr<Document> doc_;
    std::unordered_map<std::string, std::size_t> block_index_; ///< block id -> index
    std::string reason_;

    /// Replaces the open document by what `read` produces; the TKOPEN status.
    template <class Read> i32 open_with(Read read);
    /// The block whose identifier is `block_id` (trailing blanks aside), or null.
    const Block* block_at(std::string_view block_id) const;
    /// The block named `name`, or null with the reason set.
    const Block* find_block(std::string_view name);
    /// Column `column` of `block`, or null with `status` set to a failure.
    const Column* find_column(std::string_view block, i32 column, i32& status);
    /// Profile `id` of column `column` of `block`, or its composition profile,
    /// with the column in `c`; or null with `status` set to a failure.
    const Profile* find_profile(std::string_view block, i32 column, bool composition,
                                std::string_view id, const Column*& c, i32& status);
    /// The block whose `ninlets` and `noutlets` streams are asked for, or
    /// nothing with `status` set.
    const Block* find_ports(std::string_view block, i32 ninlets, i32 noutlets, i32& status);
};

} // namespace toolkit
