/*
 * Opens a flowsheet file as the toolkit's document and words the refusal for a file it does not
 * take. Opening runs the import first, passes its document to open_document, then marks the faulty
 * units on what was opened. Warnings and the import's document are kept only when the status is
 * zero.
 */
#include "dwsim/toolkit.h"

#include "simdata/paths.h"
#include "simdata/text.h"

#include <cctype>

namespace dwsim {

void FlowsheetToolkit::TKOPEN(i32, std::string_view path, std::string_view, std::string_view, i32,
                              std::string_view, std::string_view, i32& status)
{
    warnings_.clear();
    document_.reset();
    path = simdata::trim_blanks(path);
    // The path's bytes are read as UTF-8 through u8string, whatever the platform's narrow encoding
    // is.
    const std::filesystem::path file(std::u8string(path.begin(), path.end()));
    ImportResult r = import_flowsheet_file(file);
    if (!r.ok) {
        status = fail(r.reason);
        return;
    }
    // The toolkit's copy takes the faults; this one stays as the import built it.
    status = open_document(r.document);
    for (const UnitFault& f : r.faults)
        if (status == 0)
            set_fault(f.id, f.mark, f.reason, f.pumparounds);
    if (status == 0) {
        warnings_ = std::move(r.warnings);
        document_ = std::move(r.document);
    }
}

std::string FlowsheetToolkit::refusal(const std::filesystem::path& file) const
{
    std::string ext = file.extension().string();
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    const std::string name = simdata::utf8_from_path(file.filename());
    if (ext == ".sep")
        return name + " is not a ChemSep column file: its first line is not [ChemSep]";
    // The extension is already in lower case, so "A.DWXMZ" gets the message too; other extensions
    // yield an empty string.
    if (ext != ".dwxmz" && ext != ".dwxml")
        return {};
    return name + " is not a DWSIM flowsheet: it is not a zip archive and not DWSIM XML";
}

bool FlowsheetToolkit::recognises(const std::filesystem::path& file) const
{
    return is_flowsheet_file(file);
}

} // namespace dwsim
