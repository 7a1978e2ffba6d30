#include "support.h"

#include "cli/convert.h"
#include "conversion/session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace dwsim_test {

std::string slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void spit(const fs::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

Scratch::Scratch()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name)
        if (c == '/')
            c = '-';
    dir = fs::temp_directory_path() / ("tessaline-dwsim-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
}

Scratch::~Scratch()
{
    std::error_code ec;
    fs::remove_all(dir, ec);
}

Outcome convert(std::vector<std::string> args)
{
    args.push_back("--data-dir");
    args.push_back(DATA_DIR);
#ifdef _WIN32
    // A leading '/' reads as a Windows-style option there: name the drive.
    for (std::string& a : args)
        if (a.starts_with('/'))
            a = fs::absolute(fs::path(a)).string();
#endif
    std::ostringstream out, err;
    Outcome r;
    r.status = cli::run(args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

Direct convert_direct(const fs::path& input, const std::string& block, const fs::path& output)
{
    conversion::Session session(conversion::Session::Mode::Builtin);
    Direct d;
    d.error = session.open(input.string(), DATA_DIR);
    if (d.error == 0) {
        std::string path = output.string();
        d.error = session.convert(block, path);
    }
    if (d.error != 0)
        d.reason = session.reason();
    return d;
}

fs::path fixture_path(const std::string& name)
{
    return fs::path(DWSIM_DATA) / name;
}

} // namespace dwsim_test
