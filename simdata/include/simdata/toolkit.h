#pragma once
// The summary file toolkit: the only way the program reads a simulation.
//
// The routines mirror the vendor library one for one, in its argument order.
// Conventions shared by every implementation:
//  - an input text is a std::string_view holding exactly the characters passed,
//    that is the text with the length its caller hands over (a Fortran-style
//    hidden length); "FEED_FLOW" is passed with length 9, a block name with its
//    own length;
//  - an output text is a caller-owned span of blank-padded fixed-width fields;
//    an array of fields is count * width characters, back to back. The
//    implementation must fill whole fields with blanks and write nothing
//    outside the span it is given;
//  - output integers and reals are references or spans; input counts are
//    passed by value;
//  - a status is 0 on success, anything else a failure.
// Callers size every output span from counts the toolkit reported before.

#include "simdata/types.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace simdata {

/// The marker the program hands TKINIT as `missing`: the toolkit puts it
/// wherever the simulation has no value.
inline constexpr double kMissingValue = 3.14156E+89;

/// The widths of the toolkit's fixed-width text fields, by what they hold.
/// Identifiers of blocks, streams and components, stream types, qualifiers and phases:
inline constexpr std::size_t kIdWidth = 8;
/// Block types, property names and the first unit text (text12):
inline constexpr std::size_t kNameWidth = 12;
/// The second unit text (text16):
inline constexpr std::size_t kUnitsWidth = 16;
/// Port labels, bases and the second qualifier:
inline constexpr std::size_t kShortWidth = 4;

/// The most bytes a block's full name (Toolkit::block_name) may have.
inline constexpr std::size_t kBlockNameBytes = 200;

class Toolkit {
  public:
    virtual ~Toolkit() = default;

    /// Opens the simulation file on `unit`.
    virtual void TKOPEN(i32 unit, std::string_view path, std::string_view access,
                        std::string_view form, i32 recl, std::string_view file_status,
                        std::string_view action, i32& status) = 0;
    /// Initialises the toolkit with the unit set and its two data files.
    virtual void TKINIT(std::string_view unit_set, i32 aux_unit, i32 sim_unit, i32 prop_unit,
                        std::string_view propnu_path, i32 units_unit, std::string_view units_path,
                        double missing, i32& status) = 0;
    /// Summary: texts of widths 20, 8, 80, 80; `b` has room for 6 and `d` for 17 integers.
    virtual void TKINFO(std::span<char> text1, std::span<char> runid, std::span<char> date,
                        std::span<char> text4, i32& a, std::span<i32> b, i32& nblocks,
                        i32& nstreams, i32& c, std::span<i32> d) = 0;
    /// Block identifiers (8 wide) and types (12 wide) for `nblocks` blocks.
    virtual void TKBIDS(i32 nblocks, std::span<char> ids, std::span<char> types, i32& status) = 0;
    virtual void TKCNTN(std::string_view block, i32& ninlets, i32& noutlets, i32& status) = 0;
    /// Identifiers and types, 8 wide each, of the inlets and outlets.
    virtual void TKCNCT(std::string_view block, i32 ninlets, i32 noutlets, std::span<char> in_ids,
                        std::span<char> in_types, std::span<char> out_ids,
                        std::span<char> out_types, i32& status) = 0;
    /// Port labels (4 wide) and the two port integers of the inlets and outlets.
    virtual void TKPORT(std::string_view block, i32 ninlets, i32 noutlets, std::span<char> in_ports,
                        std::span<i32> in_stages, std::span<i32> in_infos,
                        std::span<char> out_ports, std::span<i32> out_stages,
                        std::span<i32> out_infos, i32& status) = 0;
    virtual void TKNICS(std::string_view block, i32& npumparounds) = 0;
    virtual void TKPROF(std::string_view block, i32 column, i32& nstages, i32& ncomponents,
                        i32& nprops) = 0;
    /// Profile property catalogue: codes and names (12 wide).
    virtual void TKPROP(std::string_view block, i32 column, i32 nprops, std::span<i32> codes,
                        std::span<char> names, i32& status) = 0;
    /// One stage profile: one value per stage, unit texts 12 and 16 wide.
    virtual void TKPRO1(std::string_view block, std::string_view property, i32 column, i32 nstages,
                        std::span<double> values, std::span<char> text12, std::span<char> text16,
                        i32& status) = 0;
    /// One composition profile: component ids (8 wide) and nstages * ncomponents values,
    /// stage-major.
    virtual void TKPRO2(std::string_view block, std::string_view property, i32 column,
                        i32 ncomponents, std::span<char> comp_ids, i32 nstages,
                        std::span<double> values, std::span<char> text12, std::span<char> text16,
                        i32& status) = 0;
    virtual void TKNCOL(std::string_view block, i32& ncolumns) = 0;
    virtual void TKTREP(std::string_view block, i32 column, i32& npoints, i32& nsets) = 0;
    /// Description of tray property set `set` (1-based): its stage list, the six description
    /// fields (12, 8, 8, 8, 4, 4 wide), its values and unit texts.
    virtual void TKNTPR(std::string_view block, i32 column, i32 set, i32 npoints,
                        std::span<i32> stages, std::span<char> property, std::span<char> qual8,
                        std::span<char> phase, std::span<char> component, std::span<char> qual4,
                        std::span<char> basis, std::span<double> values, std::span<char> text12,
                        std::span<char> text16, i32& status) = 0;
    /// Values of the tray property set with the given description.
    virtual void TKTPRP(std::string_view block, i32 column, i32 npoints,
                        std::span<const i32> stages, std::string_view property,
                        std::string_view qual8, std::string_view phase, std::string_view component,
                        std::string_view qual4, std::string_view basis, std::span<double> values,
                        std::span<char> text12, std::span<char> text16, i32& status) = 0;
    virtual void TKNSPR(std::string_view stream, i32& nentries, i32& status) = 0;
    /// The stream's property list: nentries fields of widths 12, 8, 8, 8, 4, 4, the values,
    /// and unit texts of widths 12 and 16.
    virtual void TKSPRP(std::string_view stream, i32 nentries, std::span<char> properties,
                        std::span<char> qual8, std::span<char> phases, std::span<char> components,
                        std::span<char> qual4, std::span<char> bases, std::span<double> values,
                        std::span<char> text12, std::span<char> text16, i32& status) = 0;
    virtual void TKCLOS(i32 sim_unit, i32 aux_unit, i32 prop_unit, i32 units_unit) = 0;

    /// Why the last failed request failed, in one line, when the implementation knows
    /// (a document's JSON path, a missing library routine); empty otherwise.
    virtual std::string reason() const { return {}; }

    // Not vendor routines: what this program asks of a toolkit besides them.

    /// The full name, in the source file, of the block `block_id` (compared like
    /// every block identifier) of the open file: UTF-8, one line, at most 200
    /// bytes. Empty when the file gives none or no such block is open; the
    /// vendor's library has no such routine and always answers empty.
    virtual std::string block_name(std::string_view block_id) const
    {
        (void)block_id;
        return {};
    }
    /// Why block `block_id` of the open file, a column in the file, cannot be
    /// read as one (a column saved without results, for instance): `mark` a few
    /// words for block lists ("no results"), `reason` one line for the message.
    /// Both empty for a block that reads, or when the toolkit cannot tell (the
    /// vendor's library never can).
    struct BlockFault {
        std::string mark, reason;
    };
    virtual BlockFault block_fault(std::string_view block_id) const
    {
        (void)block_id;
        return {};
    }
};

} // namespace simdata
