#pragma once
// Shared helpers of the DWSIM tests: scratch folders, files, and the
// converter run in process.

#include <filesystem>
#include <string>
#include <vector>

namespace dwsim_test {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p);
void spit(const fs::path& p, const std::string& bytes);

/// A fresh folder for the running test, removed when it goes out of scope.
struct Scratch {
    fs::path dir;
    Scratch();
    ~Scratch();
};

struct Outcome {
    int status = -1;
    std::string out, err;
};

/// tessaline-convert with `args` (the data folder of the build is added).
Outcome convert(std::vector<std::string> args);

/// Converts `block` of the file at `input` in process through the routing
/// toolkit with the flowsheet reader registered; the error number (0 on
/// success) and, on failure, the toolkit's reason.
struct Direct {
    int error = 0;
    std::string reason;
};
Direct convert_direct(const fs::path& input, const std::string& block, const fs::path& output);

/// The committed fixture `name` under tests/data/dwsim.
fs::path fixture_path(const std::string& name);

} // namespace dwsim_test
