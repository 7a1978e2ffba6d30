#include "support.h"

#include "cli/convert.h"
#include "conversion/session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace dwsim_test {

Outcome convert(std::vector<std::string> args)
{
    args.push_back("--data-dir");
    args.push_back(tsupport::utf8(tsupport::toolkit_data()));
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
    d.error = simdata::code(
        session.open(tsupport::utf8(input), tsupport::utf8(tsupport::toolkit_data())));
    if (d.error == 0)
        d.error = simdata::code(session.convert(block, output.string()).error);
    if (d.error != 0)
        d.reason = session.reason();
    return d;
}

fs::path fixture_path(const std::string& name)
{
    return tsupport::test_data() / "dwsim" / name;
}

} // namespace dwsim_test
