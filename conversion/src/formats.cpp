#include "conversion/formats.h"

#include "aspen/import.h"
#include "dwsim/import.h"
#include "simdata/paths.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace conversion {

namespace fs = std::filesystem;

namespace {

Reading refused(std::string reason)
{
    Reading r;
    r.refusal = Refusal{simdata::Error::OpenSummary, std::move(reason)};
    return r;
}

/// "NAME what" when the extension of `file` is one of `extensions` (compared without
/// regard to case); empty otherwise.
std::string claimed(const fs::path& file, std::initializer_list<std::string_view> extensions,
                    std::string_view what)
{
    std::string ext = simdata::utf8_from_path(file.extension());
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end())
        return {};
    return simdata::utf8_from_path(file.filename()) + " " + std::string(what);
}

Reading read_summary_document(const fs::path& file)
{
    Reading r;
    std::string why;
    if (!toolkit::read_document(file, r.document, why))
        return refused(std::move(why));
    return r;
}

std::string summary_document_refusal(const fs::path& file)
{
    return claimed(file, {".json"},
                   "is not a summary document: it is not a JSON object with a \"summary_format\" "
                   "member");
}

Reading read_aspen(const fs::path& file)
{
    aspen::Result result = aspen::read(file);
    if (!result.ok)
        return refused(std::move(result.reason));
    Reading r;
    r.document = std::move(result.document);
    r.warnings = std::move(result.warnings);
    return r;
}

/// Marks the block the fault names as a column that cannot convert: it keeps no
/// profiles, and the toolkit answers its pump-arounds and, for its profiles, the fault.
void mark_fault(toolkit::Document& doc, const dwsim::UnitFault& fault)
{
    const auto block = std::find_if(doc.blocks.begin(), doc.blocks.end(),
                                    [&](const auto& b) { return b.id.trimmed() == fault.id; });
    if (block == doc.blocks.end())
        return;
    block->column.reset();
    block->mark = fault.mark;
    block->fault = fault.reason;
    block->pumparounds = fault.pumparounds;
}

/// A DWSIM flowsheet or a ChemSep column file: the import tells them apart itself.
Reading read_flowsheet(const fs::path& file)
{
    dwsim::ImportResult result = dwsim::import_flowsheet_file(file);
    if (!result.ok)
        return refused(std::move(result.reason));
    Reading r;
    r.kept = result.document;
    r.document = std::move(result.document);
    for (const dwsim::UnitFault& f : result.faults)
        mark_fault(r.document, f);
    r.warnings = std::move(result.warnings);
    return r;
}

std::string flowsheet_refusal(const fs::path& file)
{
    return claimed(file, {".dwxmz", ".dwxml"},
                   "is not a DWSIM flowsheet: it is not a zip archive and not DWSIM XML");
}

std::string sep_refusal(const fs::path& file)
{
    return claimed(file, {".sep"}, "is not a ChemSep column file: its first line is not [ChemSep]");
}

const std::array<FileFormat, 4> formats = {{
    {"summary document", toolkit::is_summary_document, read_summary_document,
     summary_document_refusal, false},
    {"Aspen Plus", aspen::recognises, read_aspen, aspen::refusal, true},
    {"DWSIM", dwsim::is_flowsheet_file, read_flowsheet, flowsheet_refusal, false},
    {"ChemSep", dwsim::is_sep_file, read_flowsheet, sep_refusal, false},
}};

} // namespace

std::span<const FileFormat> file_formats()
{
    return formats;
}

const FileFormat* format_of(const fs::path& file)
{
    const auto it = std::find_if(formats.begin(), formats.end(),
                                 [&](const FileFormat& f) { return f.recognises(file); });
    return it == formats.end() ? nullptr : &*it;
}

const FileFormat& summary_document_format()
{
    return formats.front();
}

std::string refusal_by_name(const fs::path& file)
{
    for (const FileFormat& f : formats)
        if (std::string why = f.refusal(file); !why.empty())
            return why;
    return {};
}

std::string unknown_kind(const fs::path& file)
{
    return simdata::utf8_from_path(file.filename()) +
           " is not a file Tessaline reads: not a summary document, a DWSIM flowsheet, a "
           "ChemSep column file or a simulator's backup or summary file";
}

} // namespace conversion
