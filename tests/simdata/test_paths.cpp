// Where the toolkit's data files are looked for, and the text helpers every
// layer uses for folder names.

#include "simdata/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using simdata::kPathSeparator;

std::string sep(std::string_view name)
{
    return std::string(1, kPathSeparator) + std::string(name);
}

class DataFolder : public ::testing::Test {
  protected:
    fs::path root;

    void SetUp() override
    {
        root = fs::temp_directory_path() /
               ("tessaline-paths-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    std::string folder(const fs::path& rel, bool units, bool properties)
    {
        const fs::path dir = root / rel;
        fs::create_directories(dir);
        if (units)
            std::ofstream(dir / "RCUNITS.DAT") << "u";
        if (properties)
            std::ofstream(dir / "RCPROPNU.DAT") << "p";
        return simdata::utf8_from_path(dir);
    }
};

TEST(Paths, TrailingBlanksGoLeadingOnesStay)
{
    const struct {
        std::string_view in, out;
    } rows[] = {{"", ""}, {"   ", ""}, {"a b  ", "a b"}, {"  a", "  a"}, {"a\t ", "a\t"}};
    for (const auto& r : rows)
        EXPECT_EQ(simdata::without_trailing_blanks(r.in), r.out) << '"' << r.in << '"';
}

TEST(Paths, Utf8TextAndPathRoundTrip)
{
    const std::string text = "donn\xc3\xa9"
                             "es" +
                             sep("colonne-\xc3\xa9.COL");
    const fs::path p = simdata::path_from_utf8(text);
    EXPECT_EQ(p.filename().u8string().size(), 14u); // the accent is two bytes of UTF-8
    EXPECT_EQ(simdata::utf8_from_path(p), text);
}

TEST_F(DataFolder, BothFilesMustBeThere)
{
    const struct {
        const char* name;
        bool units, properties, holds;
    } rows[] = {{"both", true, true, true},
                {"units_only", true, false, false},
                {"properties_only", false, true, false},
                {"neither", false, false, false}};
    for (const auto& r : rows)
        EXPECT_EQ(simdata::holds_data_files(folder(r.name, r.units, r.properties)), r.holds)
            << r.name;

    const std::string both = folder("both", true, true);
    EXPECT_TRUE(simdata::holds_data_files(both + "   ")) << "trailing blanks";
    EXPECT_TRUE(simdata::holds_data_files(both + kPathSeparator)) << "doubled separator";
    // A folder named like a data file is not one.
    const std::string fake = folder("fake", false, true);
    fs::create_directories(root / "fake" / "RCUNITS.DAT");
    EXPECT_FALSE(simdata::holds_data_files(fake));
}

TEST_F(DataFolder, CandidatesInOrderAndTheFirstThatHoldsWins)
{
    const fs::path bin = root / "inst" / "bin";
    fs::create_directories(bin);
    const std::vector<std::string> c = simdata::data_dir_candidates("  ", "/opt/sim  ", bin);
    ASSERT_GE(c.size(), 3u);
    EXPECT_EQ(c[0], ".") << "an all-blank directory is the current one";
    EXPECT_EQ(c[1], "/opt/sim" + sep("TOOLKIT"));
    EXPECT_EQ(fs::path(c[2]), (root / "inst" / "share" / "tessaline").lexically_normal());
    EXPECT_EQ(simdata::data_dir_candidates("keep  ", "", bin)[0], "keep  ");
    EXPECT_EQ(simdata::data_dir_candidates(".", "", bin)[1], sep("TOOLKIT"));
    EXPECT_EQ(simdata::data_dir_candidates(".", "", fs::path()).size(), 2u)
        << "no program folder, no installed candidates";

    // Installed files are found when neither earlier place holds them...
    const std::string installed = folder("inst/share/tessaline", true, true);
    const std::string asptop = simdata::utf8_from_path(root / "sim");
    auto found = simdata::first_data_dir(
        simdata::data_dir_candidates(folder("empty", false, false), asptop, bin));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(fs::path(*found), fs::path(installed));
    // ...and ASPTOP's TOOLKIT folder comes before them.
    const std::string toolkit = folder("sim/TOOLKIT", true, true);
    found = simdata::first_data_dir(
        simdata::data_dir_candidates(folder("empty", false, false), asptop, bin));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(fs::path(*found), fs::path(toolkit));
    // Nothing anywhere: no folder.
    EXPECT_FALSE(simdata::first_data_dir({simdata::utf8_from_path(root / "none")}).has_value());
}

TEST(Paths, TheRunningProgramsFolderIsKnown)
{
    const fs::path dir = simdata::executable_dir();
    ASSERT_FALSE(dir.empty());
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_EQ(simdata::installed_data_dirs(dir).at(1),
              simdata::utf8_from_path(dir.lexically_normal()));
}

} // namespace
