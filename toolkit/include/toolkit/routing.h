#pragma once
// Chooses, at every open request, which toolkit answers a simulation file: the
// built-in readers are asked in turn whether they recognise it, and the
// vendor's library answers what none of them does. Every later request goes to
// the chosen one until the next open.

#include "toolkit/forwarding.h"
#include "toolkit/vendor.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

class RoutingToolkit final : public ForwardingToolkit {
  public:
    enum class Mode {
        Auto,    ///< the first reader that recognises the file, else the vendor's library
        Builtin, ///< never the vendor's library: the first reader that recognises the
                 ///< file, else the summary document reader (which says why not)
        Vendor,  ///< always the vendor's library
    };

    /// Routes between the summary document reader and a new vendor binding that
    /// looks for its library in `vendor_search_dirs` after the platform's own
    /// search.
    explicit RoutingToolkit(Mode mode = Mode::Auto,
                            std::vector<std::filesystem::path> vendor_search_dirs = {});
    ~RoutingToolkit() override;
    RoutingToolkit(const RoutingToolkit&) = delete;
    RoutingToolkit& operator=(const RoutingToolkit&) = delete;

    /// Adds a reader, asked after those already there (the summary document
    /// reader is the first). One call registers a new file format. A reader of
    /// files that the vendor's library reads too (`vendor_first`) gives way to
    /// the library in Mode::Auto whenever the library loads.
    void add_reader(std::unique_ptr<simdata::Toolkit> reader, bool vendor_first = false);

    Mode mode() const { return mode_; }
    /// Chooses the mode for the next open.
    void set_mode(Mode mode) { mode_ = mode; }

    VendorToolkit& vendor() { return *vendor_; }
    /// True while the vendor binding answers (after an open routed to it).
    bool vendor_active() const { return &target() == vendor_.get(); }
    /// True when the latest open was refused by the routing itself, before any
    /// reader was asked (a file named as one of the readers' that is not).
    bool refused() const { return !reason_.empty(); }

    /// Whether one of the readers recognises `file`.
    bool recognises(const std::filesystem::path& file) const override;

    void TKOPEN(simdata::i32 unit, std::string_view path, std::string_view access,
                std::string_view form, simdata::i32 recl, std::string_view file_status,
                std::string_view action, simdata::i32& status) override;
    std::string reason() const override;

  private:
    Mode mode_;
    std::vector<std::unique_ptr<simdata::Toolkit>> readers_;
    std::vector<bool> vendor_first_;
    std::unique_ptr<VendorToolkit> vendor_;
    std::string reason_; // the routing's own reason, when it refused the open itself
};

} // namespace toolkit
