#pragma once
// The toolkit that reads Aspen Plus backup, summary and compound files itself:
// the built-in toolkit, whose open request reads the file into a summary
// document model and opens it directly. Every other request is the built-in
// toolkit's.

#include "aspen/import.h"
#include "toolkit/builtin.h"

#include <filesystem>
#include <string>
#include <vector>

namespace aspen {

class AspenToolkit : public toolkit::BuiltinToolkit {
  public:
    /// Opens the file at `path` (UTF-8). A file that cannot be read gives a
    /// non-zero status and reason() says why, in one line.
    void TKOPEN(i32 unit, std::string_view path, std::string_view access, std::string_view form,
                i32 recl, std::string_view file_status, std::string_view action,
                i32& status) override;

    /// A backup, summary or compound file, by its content.
    bool recognises(const std::filesystem::path& file) const override;
    /// For a file named *.bkp, *.sum or *.apwz that is none.
    std::string refusal(const std::filesystem::path& file) const override;

    /// The warnings of the latest successful open.
    std::vector<simdata::Warning> warnings() const override { return warnings_; }

  private:
    std::vector<simdata::Warning> warnings_;
};

} // namespace aspen
