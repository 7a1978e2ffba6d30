#pragma once
// What a conversion's user should know about the numbers it carried: the
// quantities estimated instead of read, and the checks the data failed. Both
// programs show these same lines: the converter as its "warning:" lines, the
// desktop program in its success message and status line.

#include <string>
#include <string_view>
#include <vector>

namespace simdata {

/// What a warning reports, where a reader decides something by it.
enum class WarningKind {
    other,
    stage_enthalpies_estimated, ///< the stages' enthalpies come from an ideal model
};

struct Warning {
    std::string
        block;        ///< the block it concerns (its name in the block list); empty: the whole file
    std::string text; ///< one line
    bool estimated = false; ///< a quantity was estimated, not taken from the file
    WarningKind kind = WarningKind::other;
};

/// The warnings that concern `block`, its own and the whole file's, in their
/// order, each text once; every block's when `block` is empty.
std::vector<Warning> warnings_of(const std::vector<Warning>& all, std::string_view block);

} // namespace simdata
