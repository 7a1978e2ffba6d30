#pragma once
// The file formats the built-in readers take, one entry each: how a file of the
// format is told by its content, how it becomes a summary document model for the
// built-in toolkit, and what a file named as one of them but not one is told.
// A new format is one more entry.

#include "simdata/errors.h"
#include "simdata/warnings.h"
#include "toolkit/document.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace conversion {

/// Why a file gives no document: the error number the user is shown and one line.
struct Refusal {
    simdata::Error error = simdata::Error::OpenSummary;
    std::string reason;
};

/// What a format's reader made of a file.
struct Reading {
    /// The file's summary document model; a column that cannot convert carries its
    /// mark and fault (toolkit::Block::mark and fault). Not yet checked: the session
    /// holds it to toolkit::check_document when the built-in toolkit opens it.
    toolkit::Document document;
    /// What was estimated or found doubtful, each with the block it concerns.
    std::vector<simdata::Warning> warnings;
    /// The document as the file's import built it, without the marks of the columns
    /// that cannot convert, for a format whose document is worth keeping: a
    /// flowsheet's, which tessaline-convert --export-summary writes. Empty for others.
    std::optional<toolkit::Document> kept;
    /// Set when the file gives no document; the members above are then empty.
    std::optional<Refusal> refusal;
};

struct FileFormat {
    /// How the format is called where its reader is named ("the built-in Aspen Plus reader").
    std::string_view name;
    /// Whether `file` is of this format, decided from its content (reading no more of it
    /// than needed); false when it cannot be read.
    bool (*recognises)(const std::filesystem::path& file);
    /// Reads `file`, which recognises() took.
    Reading (*read)(const std::filesystem::path& file);
    /// Why `file`, whose name claims this format but which recognises() refused, is not of
    /// it: "NAME is not ...: ..." in one line. Empty when its name claims no such thing.
    std::string (*refusal)(const std::filesystem::path& file);
    /// Whether the vendor's toolkit library reads these files too (the simulator's own
    /// files): where the library is installed it reads them first, unless told not to.
    bool vendor_reads = false;
};

/// Every format, in the order they are asked: summary documents, Aspen Plus files (their
/// compound files are zip archives, told apart before the flowsheet reader takes every
/// other archive), DWSIM flowsheets, ChemSep column files.
std::span<const FileFormat> file_formats();

/// The first format that recognises `file`; null when none does.
const FileFormat* format_of(const std::filesystem::path& file);

/// The summary document format, which reads what the built-in readers are told to read
/// when no format recognises it (and says why it cannot).
const FileFormat& summary_document_format();

/// Why no format reads `file`: the refusal of a format its name claims, or empty when
/// its name claims none.
std::string refusal_by_name(const std::filesystem::path& file);

/// Why nothing reads `file`, whose name claims no format: one line naming the kinds of
/// file Tessaline reads.
std::string unknown_kind(const std::filesystem::path& file);

} // namespace conversion
