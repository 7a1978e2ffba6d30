#pragma once
// Paths and the folder of the toolkit's data files: the one place that knows
// the platform's separator, how a UTF-8 text becomes a file system path and
// where RCUNITS.DAT and RCPROPNU.DAT are looked for.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace simdata {

/// The separator between a folder text and a file name.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

/// The toolkit's two data files.
inline constexpr std::string_view kUnitsFile = "RCUNITS.DAT";
inline constexpr std::string_view kPropertiesFile = "RCPROPNU.DAT";

/// `text` without its trailing blanks (leading blanks kept); all blank gives "".
std::string without_trailing_blanks(std::string_view text);

/// A UTF-8 text as a file system path, on every platform.
std::filesystem::path path_from_utf8(std::string_view utf8);

/// The file at `path` opened for reading bytes, or null; through the wide
/// name on Windows, so that any character of the path works.
std::FILE* open_for_reading(const std::filesystem::path& path);

/// A file system path as UTF-8 text.
std::string utf8_from_path(const std::filesystem::path& path);

/// True when both data files exist as files (a folder of that name does not
/// count) in the folder `dir` names: the text without its trailing blanks, the
/// separator and the file name (a text that ends in a separator gives a
/// doubled one). Both files are always asked about.
bool holds_data_files(std::string_view dir);

/// The folder of the running program; empty where the system cannot say.
std::filesystem::path executable_dir();

/// Where an installation keeps the data files, relative to the folder of its
/// program `exe_dir`: ../share/tessaline, then the program's own folder (on
/// Windows also its share/tessaline). Empty when `exe_dir` is.
std::vector<std::string> installed_data_dirs(const std::filesystem::path& exe_dir);

/// The folders where the data files are looked for, in order: `current` (an
/// all-blank text stands for "."), the value of ASPTOP without its trailing
/// blanks followed by the separator and "TOOLKIT" (an unset ASPTOP reads as
/// empty), then installed_data_dirs(exe_dir). The second entry is always the
/// ASPTOP candidate.
std::vector<std::string> data_dir_candidates(std::string_view current, std::string_view asptop,
                                             const std::filesystem::path& exe_dir);

/// The value of ASPTOP, the simulator's installation folder, as UTF-8 (read
/// through the wide environment on Windows); empty when unset or empty. The
/// one place that reads it: the data file search and the vendor library's.
std::string asptop();

/// data_dir_candidates with this process's ASPTOP and program folder.
std::vector<std::string> data_dir_candidates(std::string_view current);

/// The first of `candidates` that holds both data files, if any does.
std::optional<std::string> first_data_dir(const std::vector<std::string>& candidates);

} // namespace simdata
