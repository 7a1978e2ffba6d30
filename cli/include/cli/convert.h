#pragma once
// The command-line converter: lists the blocks of a simulation and converts
// columns to column data files without any window.

#include <iosfwd>
#include <string>
#include <vector>

namespace cli {

/// Exit statuses of the converter.
enum ExitStatus : int {
    kSuccess = 0,
    kFailure = 1, // a numbered error, or no data files found
    kUsage = 2,   // bad arguments or an unknown block
};

/// Runs the converter on `args` (UTF-8, without the program name), printing to
/// `out` and `err`; returns the exit status.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace cli
