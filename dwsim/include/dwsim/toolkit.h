#pragma once
// The toolkit that reads DWSIM flowsheets: the built-in toolkit, whose open
// request first builds the flowsheet's summary document and then opens it
// from memory. Every other request is the built-in toolkit's.

#include "dwsim/import.h"
#include "toolkit/builtin.h"

#include <filesystem>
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
    /// For a file named *.dwxmz or *.dwxml that is neither.
    std::string refusal(const std::filesystem::path& file) const override;

    /// The warnings of the latest successful open: estimated quantities and
    /// failed checks, each with the block it concerns.
    std::vector<simdata::Warning> warnings() const override { return warnings_; }
    /// The summary document of the latest successful open.
    const std::string& document() const { return document_; }

  private:
    std::vector<simdata::Warning> warnings_;
    std::string document_;
};

} // namespace dwsim
