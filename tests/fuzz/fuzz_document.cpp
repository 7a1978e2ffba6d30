// libFuzzer target: the built-in toolkit's document reader and every request
// it answers, on the fuzzed bytes as a document held in memory.

#include "exercise.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string problems =
        fuzz::exercise_toolkit({reinterpret_cast<const char*>(data), size});
    if (!problems.empty()) {
        std::fputs(problems.c_str(), stderr);
        std::abort();
    }
    return 0;
}
