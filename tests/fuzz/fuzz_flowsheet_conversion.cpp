// libFuzzer target: a whole conversion of the fuzzed bytes as a DWSIM
// flowsheet (zipped or plain), every block, written into a scratch folder.

#include "exercise.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

std::filesystem::path scratch()
{
    // A memory file system where there is one: every successful conversion
    // flushes its file to the disk.
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path dir = base / ("tessaline-fuzz-flowsheet-" + std::to_string(::getpid()));
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all("/dev/shm/tessaline-fuzz-" + std::to_string(::getpid()), ignored);
        fs::remove_all(fs::temp_directory_path(ignored) /
                           ("tessaline-fuzz-flowsheet-" + std::to_string(::getpid())),
                       ignored);
    });
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path dir = scratch();
    const std::string problems =
        fuzz::exercise_flowsheet_conversion({reinterpret_cast<const char*>(data), size}, dir);
    if (!problems.empty()) {
        std::fputs(problems.c_str(), stderr);
        std::abort();
    }
    return 0;
}
