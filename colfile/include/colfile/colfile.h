#pragma once
// The column data file (.COL) that the column-design program ZORVA reads.

#include "simdata/records.h"

#include <string>

namespace colfile {

/// Writes the column data file for `column`. Appends ".COL" to `path` when its
/// file name has no dot. The file appears complete or not at all: an existing
/// file at the path is replaced only after every byte was written.
/// Returns 0 on success, -1 when the file could not be created, another
/// non-zero value when writing or finishing it failed.
int save_file(std::string& path, const simdata::COLUMN& column, const simdata::ASPSIMINFO& info,
              const simdata::UNITS& units);

} // namespace colfile
