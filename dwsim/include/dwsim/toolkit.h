#pragma once
// The toolkit that reads DWSIM flowsheets: the built-in toolkit, whose open
// request builds the flowsheet's summary document model and opens it
// directly. Every other request is the built-in toolkit's.

#include "dwsim/import.h"
#include "toolkit/builtin.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dwsim {

class FlowsheetToolkit : public toolkit::BuiltinToolkit {
  public:
    /// Opens the flowsheet at `path` (UTF-8). A flowsheet the import cannot map
    /// gives a non-zero status and reason() says why, in one line.
    void TKOPEN(i32 unit, std::string_view path, std::string_view access, std::string_view form,
                i32 recl, std::string_view file_status, std::string_view action,
                i32& status) override;

    /// A .dwxmz archive or .dwxml text of DWSIM, by its content.
    bool recognises(const std::filesystem::path& file) const override;
    /// For a file named *.dwxmz or *.dwxml that is neither, or *.sep that is no ChemSep file.
    std::string refusal(const std::filesystem::path& file) const override;

    /// The warnings of the latest successful open: estimated quantities and
    /// failed checks, each with the block it concerns.
    std::vector<simdata::Warning> warnings() const override { return warnings_; }
    /// The summary document of the latest successful open, as the import built
    /// it (toolkit::write_document gives its text); null when none is open.
    const toolkit::Document* document() const { return document_ ? &*document_ : nullptr; }

  private:
    std::vector<simdata::Warning> warnings_;
    std::optional<toolkit::Document> document_;
};

} // namespace dwsim
