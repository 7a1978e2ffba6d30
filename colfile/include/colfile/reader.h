#pragma once
// Reading column data files (.COL): the inverse of format_file. Every number
// comes back as the nearest double to the text in the file, so a file read and
// written again is the same byte for byte.

#include "colfile/column.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace colfile {

/// Why a file could not be read. `line` is 1-based; 0 when the file could not
/// be opened at all.
struct ReadError {
    int line = 0;
    std::string what;
    /// "line N: what", or `what` alone for line 0.
    std::string message() const;
};

/// Either the column or the error that stopped the reading.
struct ReadResult {
    std::optional<ColumnData> column;
    ReadError error;
    explicit operator bool() const { return column.has_value(); }
};

/// Reads the text of a column data file. Lines may end in CR LF or LF.
ReadResult read_column_file(std::string_view text);

/// Reads the column data file at `path`.
ReadResult read_column_file(const std::filesystem::path& path);

/// True when the file at `path` begins like a column data file (its first line
/// names the format), whatever its extension.
bool is_column_file(const std::filesystem::path& path);

} // namespace colfile
