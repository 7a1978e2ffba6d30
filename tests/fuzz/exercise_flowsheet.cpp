// The DWSIM flowsheet import on fuzzed bytes: a refusal is one line that says
// why; an accepted flowsheet gives a summary document that the built-in
// toolkit opens and answers every request on.

#include "exercise.h"

#include "dwsim/import.h"

namespace fuzz {

std::string exercise_flowsheet(std::string_view data)
{
    const dwsim::ImportResult r = dwsim::import_flowsheet(data);
    if (!r.ok) {
        if (r.reason.empty() || r.reason.find('\n') != std::string::npos)
            return "a refused flowsheet's reason is not one line: \"" + r.reason + "\"\n";
        return {};
    }
    if (r.blocks.empty() && r.document.find("\"blocks\"") == std::string::npos)
        return "an accepted flowsheet gave no document\n";
    std::string problems = exercise_toolkit(r.document);
    if (!problems.empty())
        return "the summary document of an accepted flowsheet: " + problems;
    return {};
}

} // namespace fuzz
