// Prints how long converting a column of a DWSIM flowsheet takes, from the
// file to the column data file, through the conversion session every program
// uses: the best and the median of a number of conversions, and
// the process's peak resident memory.
//
//   time-dwsim <flowsheet> <block> <data folder> [repeats]

#include "conversion/session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#if defined(__unix__)
#include <sys/resource.h>
#endif

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: time-dwsim <flowsheet> <block> <data folder> [repeats]\n");
        return 2;
    }
    const std::string path = argv[1], block = argv[2], data_dir = argv[3];
    const int repeats = argc > 4 ? std::max(1, std::atoi(argv[4])) : 20;
    const std::string out = (std::filesystem::temp_directory_path() / "time-dwsim.COL").string();
    std::vector<double> ms;
    for (int i = 0; i < repeats; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        conversion::Session session(conversion::Session::Mode::Builtin);
        simdata::Error e = session.open(path, data_dir);
        if (e == simdata::Error::None)
            e = session.convert(block, out).error;
        if (e != simdata::Error::None) {
            std::fprintf(stderr, "time-dwsim: error %d: %s\n", simdata::code(e),
                         session.reason().c_str());
            return 1;
        }
        session.close();
        const auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::filesystem::remove(out);
    std::sort(ms.begin(), ms.end());
    long peak_kb = 0;
#if defined(__unix__)
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    peak_kb = u.ru_maxrss;
#endif
    std::printf("%s: %.2f MB, %d conversions, best %.2f ms, median %.2f ms, peak RSS %.1f MB\n",
                path.c_str(), double(std::filesystem::file_size(path)) / 1e6, repeats, ms.front(),
                ms[ms.size() / 2], double(peak_kb) / 1024);
    return 0;
}
