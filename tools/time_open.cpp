// Prints how long the built-in toolkit takes to open a summary document:
// the best and the median of a number of opens.
//
//   time-open <document> [repeats]

#include "toolkit/builtin.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: time-open <document> [repeats]\n");
        return 2;
    }
    const std::string path = argv[1];
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50;
    std::vector<double> ms;
    toolkit::BuiltinToolkit tk;
    for (int i = 0; i < repeats; ++i) {
        simdata::i32 status = -1;
        const auto t0 = std::chrono::steady_clock::now();
        tk.TKOPEN(3, path, "SEQUENTIAL", "FORMATTED", 80, "OLD", "READ", status);
        const auto t1 = std::chrono::steady_clock::now();
        if (status != 0) {
            std::fprintf(stderr, "time-open: %s\n", tk.reason().c_str());
            return 1;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        tk.TKCLOS(3, 2, 4, 5);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%s: %.2f MB, %d opens, best %.2f ms, median %.2f ms\n", path.c_str(),
                double(std::filesystem::file_size(path)) / 1e6, repeats, ms.front(),
                ms[ms.size() / 2]);
    return 0;
}
