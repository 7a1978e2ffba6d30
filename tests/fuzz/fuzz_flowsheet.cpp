// libFuzzer target: the DWSIM flowsheet import (archive, XML, columns) on the
// fuzzed bytes, and the built-in toolkit on the document it builds.

#include "exercise.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string problems =
        fuzz::exercise_flowsheet({reinterpret_cast<const char*>(data), size});
    if (!problems.empty()) {
        std::fputs(problems.c_str(), stderr);
        std::abort();
    }
    return 0;
}
