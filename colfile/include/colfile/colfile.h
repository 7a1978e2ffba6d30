#pragma once
// The column data file (.COL) that the column-design program ZORVA reads.

#include "colfile/atomic_write.h"
#include "colfile/column.h"
#include "simdata/records.h"

#include <string>
#include <system_error>

namespace colfile {

/// save_file's result when a count of the column exceeds what its arrays hold;
/// nothing is written then. Its other results are atomic_write's.
inline constexpr int kCountsExceedArrays = 4;

/// Writes the column data file for `column`. Appends ".COL" to `path` when its
/// file name has no dot. The file appears complete or not at all: an existing
/// file at the path is replaced only after every byte was written.
/// Returns kWritten (0) on success, an AtomicWriteResult when creating,
/// writing or finishing the file failed, and kCountsExceedArrays, writing
/// nothing, when a count of `column` exceeds what its arrays hold.
int save_file(std::string& path, const simdata::COLUMN& column, const simdata::ASPSIMINFO& info,
              const simdata::UNITS& units);
/// save_file, which also gives the operating system's reason in `why` when
/// creating, writing or finishing the file failed.
int save_column_file(std::string& path, const simdata::COLUMN& column,
                     const simdata::ASPSIMINFO& info, const simdata::UNITS& units,
                     std::error_code& why);

/// The complete text of the column data file, CR LF line ends included.
/// Empty when a count of `column` exceeds what its arrays hold.
std::string format_file(const simdata::COLUMN& column, const simdata::ASPSIMINFO& info,
                        const simdata::UNITS& units);

/// Appends ".COL" when the file name (the part after the last "/", on Windows
/// also "\") holds no dot. A dot in a folder name does not count.
void add_extension(std::string& path);

} // namespace colfile
