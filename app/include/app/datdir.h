#pragma once

#include <string>

namespace app {

/// The directory of the toolkit's data files, for the whole run: "." at
/// start-up, settled by the first conversion and kept for the next ones.
extern std::string DATDIR;

} // namespace app
