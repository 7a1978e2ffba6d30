#pragma once
// The column data file (.COL) that the column-design program ZORVA reads.

#include "colfile/atomic_write.h"
#include "simdata/errors.h"
#include "simdata/records.h"

#include <string>
#include <system_error>

namespace colfile {

/// save_file's result when a list of the column does not hold what its count
/// says (simdata::is_consistent); nothing is written then. Its other results
/// are atomic_write's.
inline constexpr int kInconsistentColumn = 4;

/// Writes the column data file for `column`. Appends ".COL" to `path` when its
/// file name has no dot. The file appears complete or not at all: an existing
/// file at the path is replaced only after every byte was written.
/// Returns kWritten (0) on success, an AtomicWriteResult when creating,
/// writing or finishing the file failed, and kInconsistentColumn, writing
/// nothing, when `column` is not consistent.
int save_file(std::string& path, const simdata::COLUMN& column, const simdata::ASPSIMINFO& info,
              const simdata::UNITS& units);
/// save_file, which also gives the operating system's reason in `why` when
/// creating, writing or finishing the file failed.
int save_column_file(std::string& path, const simdata::COLUMN& column,
                     const simdata::ASPSIMINFO& info, const simdata::UNITS& units,
                     std::error_code& why);

/// The complete text of the column data file, CR LF line ends included. The
/// lines the format fixes (the version line, the simulator data's version and
/// date, the unit conversions and the closing flags) are the writer's own.
/// Only material streams are listed, numbered by their positions among all
/// feeds (products). Empty when `column` is not consistent.
std::string format_file(const simdata::COLUMN& column, const simdata::ASPSIMINFO& info,
                        const simdata::UNITS& units);

/// Appends ".COL" when the file name (the part after the last "/", on Windows
/// also "\") holds no dot. A dot in a folder name does not count.
void add_extension(std::string& path);

} // namespace colfile
