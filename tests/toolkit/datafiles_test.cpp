// Where the built-in toolkit's data files are looked for.

#include "toolkit/datafiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

fs::path utf8(const std::string& s)
{
    return fs::path(std::u8string(s.begin(), s.end()));
}

TEST(DataFiles, BesideTheProgramComesFirstAndTheBuildTreeHoldsBothFiles)
{
    const auto dirs = toolkit::builtin_data_dirs();
    ASSERT_GE(dirs.size(), 3u);
#ifdef __linux__
    // This test program runs from the build tree, so ../share/tessaline
    // beside it is the first candidate.
    const fs::path exe_dir = fs::read_symlink("/proc/self/exe").parent_path();
    EXPECT_EQ(utf8(dirs[0]), (exe_dir / ".." / "share" / "tessaline").lexically_normal());
    EXPECT_EQ(utf8(dirs[1]), exe_dir);
#endif

    const std::string found = toolkit::find_builtin_data_dir();
    ASSERT_FALSE(found.empty());
    EXPECT_TRUE(fs::is_regular_file(utf8(found) / "RCUNITS.DAT"));
    EXPECT_TRUE(fs::is_regular_file(utf8(found) / "RCPROPNU.DAT"));
}

} // namespace
