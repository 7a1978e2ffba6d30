#pragma once
// Zip archives as Aspen Plus compound files (.apwz) are: the listing, and one
// member read whole within the limits of the zip reader (ziparchive).

#include "ziparchive/ziparchive.h"

#include <string>
#include <string_view>
#include <vector>

namespace aspen::detail {

using ziparchive::is_zip;

/// `s` with ASCII letters in lower case.
std::string lower(std::string_view s);

/// The names of the archive's members; false when its directory cannot be read.
bool members(std::string_view bytes, std::vector<std::string>& names);

/// Member `name` of the archive, whole; false with `why` (a phrase to follow
/// "NAME is damaged: " or similar) when it cannot be read within the limits.
bool read_member(std::string_view bytes, std::string_view name, std::string& out, std::string& why);

} // namespace aspen::detail
