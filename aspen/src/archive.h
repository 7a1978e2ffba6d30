#pragma once
// Zip archives as Aspen Plus compound files (.apwz) are: the listing, and one
// member read whole within limits.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace aspen::detail {

/// The largest member accepted, and the largest expansion of a member of more
/// than kRatioFloorBytes (backup text compresses about 5 to 10 times).
inline constexpr std::size_t kMaxMemberBytes = std::size_t{512} * 1024 * 1024;
inline constexpr std::size_t kMaxRatio = 200;
inline constexpr std::size_t kRatioFloorBytes = 1024 * 1024;

bool is_zip(std::string_view bytes);

/// `s` with ASCII letters in lower case.
std::string lower(std::string_view s);

/// The names of the archive's members; false when its directory cannot be read.
bool members(std::string_view bytes, std::vector<std::string>& names);

/// Member `name` of the archive, whole; false with `why` (a phrase to follow
/// "NAME is damaged: " or similar) when it cannot be read within the limits.
bool read_member(std::string_view bytes, std::string_view name, std::string& out, std::string& why);

} // namespace aspen::detail
