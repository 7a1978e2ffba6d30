#pragma once
// Zip archives written in memory, for the .dwxmz fixtures and the tests of damaged archives.
// The product only ever reads archives (dwsim/src/archive.cpp), so the writer stays with the
// tools.

#include <string>
#include <utility>
#include <vector>

namespace fixture {

/// A zip archive of `members` (name, bytes), deflated, with fixed dates.
std::string zip(const std::vector<std::pair<std::string, std::string>>& members);

} // namespace fixture
