#pragma once
// Reads Aspen Plus backup (.bkp), summary (.sum) and compound (.apwz) files
// directly, without the vendor's library, into the summary document model
// that the built-in toolkit answers from: every block of the results with its
// model type, each RadFrac column as it was solved (stage profiles in SI, its
// feeds and products), and the streams at the columns' ports. A column that
// cannot be converted keeps a mark and a reason in its block (Block::mark,
// Block::fault); what was estimated or written as zero is told in warnings.

#include "simdata/warnings.h"
#include "toolkit/document.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace aspen {

/// What kind of Aspen Plus file a file's bytes are.
enum class FileKind {
    None,     ///< none of these
    Backup,   ///< backup text (.bkp): input language, then the results, if any
    Summary,  ///< summary text (.sum): the results alone
    Compound, ///< zip archive of a saved document (.apwz)
};

/// The kind of `head`, the first bytes of a file (4 KiB are plenty). A zip
/// archive is a Compound file when its listing names an Aspen Plus member
/// (.bkp, .bkp.backup, .apw, .appdf); `head` must then be the whole file.
FileKind kind_of(std::string_view head);

/// Whether the file at `file` is one of these, by its content.
bool recognises(const std::filesystem::path& file);

/// The document of one file, or why there is none.
struct Result {
    bool ok = false;
    std::string reason;         ///< one line, when !ok: the file as a whole cannot be read
    toolkit::Document document; ///< when ok; columns that cannot convert carry their fault
    std::vector<simdata::Warning> warnings; ///< by block: statuses, estimates, failed checks
};

/// Reads the file at `file`.
Result read(const std::filesystem::path& file);

/// Reads a file held in memory; `name` is the file's name for messages.
Result read_bytes(std::string_view bytes, std::string_view name);

/// Why a file whose name says it is an Aspen Plus file is not ("NAME is not an
/// Aspen Plus backup file: ..."); empty when its name claims no such thing.
std::string refusal(const std::filesystem::path& file);

} // namespace aspen
