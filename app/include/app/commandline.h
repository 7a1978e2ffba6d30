#pragma once
// The desktop program's own command-line options, answered before any window
// system is needed.

#include <optional>

namespace app {

/// Handles --version and --help: prints the answer and returns the exit
/// status. Returns nothing when the program should start as usual; options it
/// does not know are left to Qt.
std::optional<int> command_line(int argc, char* argv[]);

} // namespace app
