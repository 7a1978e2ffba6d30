#pragma once
// Reads a DWSIM flowsheet (.dwxmz archive or .dwxml text) and builds the
// summary document model that the built-in toolkit answers from: every unit
// operation as a block, every rigorous column with its stage profiles, the
// column's streams.

#include "simdata/warnings.h"
#include "toolkit/document.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace dwsim {

/// A block of the summary document and the flowsheet object it stands for.
struct BlockName {
    std::string id;   ///< the document's identifier (at most 8 characters)
    std::string type; ///< the document's model type
    std::string name; ///< the name the user gave the object in DWSIM
};

/// A column of the flowsheet that cannot be converted, alone: the other blocks read as usual.
struct UnitFault {
    std::string id;      ///< the block's identifier in the document
    std::string mark;    ///< a few words for block lists: "no results", "pump-arounds", ...
    std::string reason;  ///< one line naming the unit
    int pumparounds = 0; ///< the column's pump-arounds, when that is what stops it
};

struct ImportResult {
    bool ok = false;
    std::string reason;         ///< one line, when !ok: the file as a whole cannot be read
    toolkit::Document document; ///< the summary document, when ok
    std::vector<simdata::Warning> warnings; ///< estimated quantities and failed checks, by block
    std::vector<BlockName> blocks;          ///< in the document's order
    std::vector<UnitFault> faults;          ///< the columns that cannot be converted
};

/// True when `bytes` (the start of a file or all of it) look like a flowsheet:
/// a zip archive whose XML member's root is DWSIM_Simulation_Data, or such an
/// XML text (a byte-order mark tolerated).
bool is_flowsheet(std::string_view bytes);

/// Whether the file at `path` is a flowsheet for this reader: any zip archive
/// (the readers asked before take their archives, and a damaged one is refused
/// with the archive's own reason), or XML whose root is DWSIM_Simulation_Data.
/// Reads 4 KiB at most; false when the file cannot be read.
bool is_flowsheet_file(const std::filesystem::path& path);

/// Whether the file at `path` is a ChemSep column file, 8-bit or UTF-16 (is_sep_text,
/// is_utf16_sep_text). Reads 4 KiB at most; false when the file cannot be read.
bool is_sep_file(const std::filesystem::path& path);

/// True when `bytes` (the start of a file or all of it) are a ChemSep column file (.sep): its
/// first line, after blank lines and a byte-order mark, is "[ChemSep]".
bool is_sep_text(std::string_view bytes);

/// True when `bytes` (the start of a file or all of it) are a ChemSep column file saved in
/// UTF-16, either byte order, with or without a byte-order mark.
bool is_utf16_sep_text(std::string_view bytes);

/// A UTF-16 text (either byte order, told by its byte-order mark or its first character,
/// the mark left out) in UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf8_from_utf16(std::string_view bytes);

/// Builds the summary document of a standalone ChemSep column file: one block, the column,
/// named from the file's title or else `file_stem`, read exactly as an embedded unit is. Its
/// compounds are the file's; with no compound data nothing is estimated, so a column run
/// without an enthalpy model cannot be converted (its fault says why).
ImportResult import_sep(std::string_view bytes, std::string_view file_stem);

/// Builds the summary document of the flowsheet held by `bytes`.
ImportResult import_flowsheet(std::string_view bytes);

/// import_flowsheet(), or import_sep() for a ChemSep column file (UTF-16 too), on the file at
/// `path`.
ImportResult import_flowsheet_file(const std::filesystem::path& path);

} // namespace dwsim
