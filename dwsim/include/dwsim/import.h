#pragma once
// Reads a DWSIM flowsheet (.dwxmz archive or .dwxml text) and builds the open
// summary document that the built-in toolkit reads: every unit operation as a
// block, every rigorous column with its stage profiles, the column's streams.

#include "simdata/warnings.h"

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

struct ImportResult {
    bool ok = false;
    std::string reason;                     ///< one line, when !ok
    std::string document;                   ///< the summary document (JSON), when ok
    std::vector<simdata::Warning> warnings; ///< estimated quantities and failed checks, by block
    std::vector<BlockName> blocks;          ///< in the document's order
};

/// True when `bytes` (the start of a file or all of it) look like a flowsheet:
/// a zip archive whose XML member's root is DWSIM_Simulation_Data, or such an
/// XML text (a byte-order mark tolerated).
bool is_flowsheet(std::string_view bytes);

/// Whether the file at `path` is for this reader: any zip archive (no other
/// reader takes archives, and a damaged one is refused with the archive's own
/// reason), or XML whose root is DWSIM_Simulation_Data. Reads 4 KiB at most;
/// false when the file cannot be read.
bool is_flowsheet_file(const std::filesystem::path& path);

/// Builds the summary document of the flowsheet held by `bytes`.
ImportResult import_flowsheet(std::string_view bytes);

/// import_flowsheet() on the file at `path`.
ImportResult import_flowsheet_file(const std::filesystem::path& path);

} // namespace dwsim
