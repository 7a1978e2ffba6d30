#include "simdata/warnings.h"

#include <algorithm>

namespace simdata {

std::vector<Warning> warnings_of(const std::vector<Warning>& all, std::string_view block)
{
    std::vector<Warning> out;
    for (const Warning& w : all) {
        if (!block.empty() && !w.block.empty() && w.block != block)
            continue;
        if (std::none_of(out.begin(), out.end(),
                         [&](const Warning& seen) { return seen.text == w.text; }))
            out.push_back(w);
    }
    return out;
}

} // namespace simdata
