#pragma once
// Chooses, at every open request, which toolkit answers a simulation file: open
// summary documents go to the built-in toolkit, anything else to the vendor's
// library. Every later request goes to the same one until the next open.

#include "simdata/toolkit.h"
#include "toolkit/vendor.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

class RoutingToolkit final : public simdata::Toolkit {
  public:
    enum class Mode {
        Auto,    ///< by the file's content
        Builtin, ///< always the built-in toolkit
        Vendor,  ///< always the vendor's library
    };

    /// Routes between a new built-in toolkit and a new vendor binding that looks
    /// for its library in `vendor_search_dirs` after the platform's own search.
    explicit RoutingToolkit(Mode mode = Mode::Auto,
                            std::vector<std::filesystem::path> vendor_search_dirs = {});
    /// Routes between the given implementations.
    RoutingToolkit(Mode mode, std::unique_ptr<simdata::Toolkit> builtin,
                   std::unique_ptr<VendorToolkit> vendor);
    ~RoutingToolkit() override;

    Mode mode() const { return mode_; }
    void set_mode(Mode mode) { mode_ = mode; }
    VendorToolkit& vendor() { return *vendor_; }
    /// True while the vendor binding answers (after an open routed to it).
    bool vendor_active() const { return active_ == vendor_.get(); }

    /// True when the file at `path` (UTF-8) is an open summary document: its first
    /// non-blank byte is '{' and a "summary_format" member appears within its
    /// first 64 KiB. Reads no more than that.
    static bool is_summary_document(std::string_view path);

    void TKOPEN(simdata::i32 unit, std::string_view path, std::string_view access,
                std::string_view form, simdata::i32 recl, std::string_view file_status,
                std::string_view action, simdata::i32& status) override;
    void TKINIT(std::string_view unit_set, simdata::i32 aux_unit, simdata::i32 sim_unit,
                simdata::i32 prop_unit, std::string_view propnu_path, simdata::i32 units_unit,
                std::string_view units_path, double missing, simdata::i32& status) override;
    void TKINFO(std::span<char> text1, std::span<char> runid, std::span<char> date,
                std::span<char> text4, simdata::i32& a, std::span<simdata::i32> b,
                simdata::i32& nblocks, simdata::i32& nstreams, simdata::i32& c,
                std::span<simdata::i32> d) override;
    void TKBIDS(simdata::i32 nblocks, std::span<char> ids, std::span<char> types,
                simdata::i32& status) override;
    void TKCNTN(std::string_view block, simdata::i32& ninlets, simdata::i32& noutlets,
                simdata::i32& status) override;
    void TKCNCT(std::string_view block, simdata::i32 ninlets, simdata::i32 noutlets,
                std::span<char> in_ids, std::span<char> in_types, std::span<char> out_ids,
                std::span<char> out_types, simdata::i32& status) override;
    void TKPORT(std::string_view block, simdata::i32 ninlets, simdata::i32 noutlets,
                std::span<char> in_ports, std::span<simdata::i32> in_stages,
                std::span<simdata::i32> in_infos, std::span<char> out_ports,
                std::span<simdata::i32> out_stages, std::span<simdata::i32> out_infos,
                simdata::i32& status) override;
    void TKNICS(std::string_view block, simdata::i32& npumparounds) override;
    void TKPROF(std::string_view block, simdata::i32 column, simdata::i32& nstages,
                simdata::i32& ncomponents, simdata::i32& nprops) override;
    void TKPROP(std::string_view block, simdata::i32 column, simdata::i32 nprops,
                std::span<simdata::i32> codes, std::span<char> names,
                simdata::i32& status) override;
    void TKPRO1(std::string_view block, std::string_view property, simdata::i32 column,
                simdata::i32 nstages, std::span<double> values, std::span<char> text12,
                std::span<char> text16, simdata::i32& status) override;
    void TKPRO2(std::string_view block, std::string_view property, simdata::i32 column,
                simdata::i32 ncomponents, std::span<char> comp_ids, simdata::i32 nstages,
                std::span<double> values, std::span<char> text12, std::span<char> text16,
                simdata::i32& status) override;
    void TKNCOL(std::string_view block, simdata::i32& ncolumns) override;
    void TKTREP(std::string_view block, simdata::i32 column, simdata::i32& npoints,
                simdata::i32& nsets) override;
    void TKNTPR(std::string_view block, simdata::i32 column, simdata::i32 set, simdata::i32 npoints,
                std::span<simdata::i32> stages, std::span<char> property, std::span<char> qual8,
                std::span<char> phase, std::span<char> component, std::span<char> qual4,
                std::span<char> basis, std::span<double> values, std::span<char> text12,
                std::span<char> text16, simdata::i32& status) override;
    void TKTPRP(std::string_view block, simdata::i32 column, simdata::i32 npoints,
                std::span<const simdata::i32> stages, std::string_view property,
                std::string_view qual8, std::string_view phase, std::string_view component,
                std::string_view qual4, std::string_view basis, std::span<double> values,
                std::span<char> text12, std::span<char> text16, simdata::i32& status) override;
    void TKNSPR(std::string_view stream, simdata::i32& nentries, simdata::i32& status) override;
    void TKSPRP(std::string_view stream, simdata::i32 nentries, std::span<char> properties,
                std::span<char> qual8, std::span<char> phases, std::span<char> components,
                std::span<char> qual4, std::span<char> bases, std::span<double> values,
                std::span<char> text12, std::span<char> text16, simdata::i32& status) override;
    void TKCLOS(simdata::i32 sim_unit, simdata::i32 aux_unit, simdata::i32 prop_unit,
                simdata::i32 units_unit) override;

    std::string reason() const override;

  private:
    Mode mode_;
    std::unique_ptr<simdata::Toolkit> builtin_;
    std::unique_ptr<VendorToolkit> vendor_;
    simdata::Toolkit* active_;
    std::string reason_; // the routing's own reason, when it refused the open itself
};

} // namespace toolkit
