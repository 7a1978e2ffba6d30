#pragma once
// Shared helpers of the DWSIM tests: the fixtures and the converter run in
// process. Folders and files come from the test-support library.

#include "test_support.h"

#include <filesystem>
#include <string>
#include <vector>

namespace dwsim_test {

namespace fs = std::filesystem;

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
