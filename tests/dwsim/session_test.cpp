// The conversion session every front end uses: its block list, which blocks
// are columns, what was estimated, and the flowsheet's document only while a
// flowsheet is open.

#include "support.h"

#include "conversion/formats.h"
#include "conversion/session.h"

#include <gtest/gtest.h>

namespace dwsim_test {
namespace {

using conversion::Session;

std::string data_dir()
{
    return tsupport::utf8(tsupport::toolkit_data());
}
std::string fixture(const char* name)
{
    return tsupport::utf8(fixture_path(name));
}
std::string example(const char* name)
{
    return tsupport::utf8(tsupport::examples() / name);
}

TEST(Session, ListsEveryUnitWithItsEntryAndWhetherItConverts)
{
    Session s(Session::Mode::Builtin);
    ASSERT_EQ(s.open(fixture("chemsep-beside-v8.dwxmz"), data_dir()), 0) << s.reason();
    struct Expected {
        const char* id;
        const char* entry;
        bool column;
    };
    const Expected expected[] = {{"DC-03", "DC-03 (CHEMSEP)", true},
                                 {"FLASH-DR", "FLASH-DR (FLASH) \"Flash Drum\"", false},
                                 {"DC-02", "DC-02 (CHEMSEP) [no results]", true}};
    ASSERT_EQ(s.blocks().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(s.blocks()[i].id, expected[i].id);
        EXPECT_EQ(s.blocks()[i].entry(), expected[i].entry);
        EXPECT_EQ(s.blocks()[i].column, expected[i].column);
    }
    // A block is found by its identifier or by its full name.
    ASSERT_NE(s.find("Flash Drum"), nullptr);
    EXPECT_EQ(s.find("Flash Drum")->id, "FLASH-DR");
    EXPECT_EQ(s.find("FLASH"), nullptr);
    EXPECT_EQ(s.find(""), nullptr);

    tsupport::TempFolder scratch("dwsim");
    std::string out = tsupport::utf8(scratch / "DC-02.COL");
    EXPECT_NE(s.convert("DC-02", out), 0);
    EXPECT_NE(s.reason().find("no results"), std::string::npos) << s.reason();
    EXPECT_FALSE(fs::exists(out));
}

TEST(Session, SaysWhichColumnHadNumbersEstimated)
{
    Session s(Session::Mode::Builtin);
    ASSERT_EQ(s.open(fixture("chemsep-enthalpy-none-v8.dwxmz"), data_dir()), 0);
    EXPECT_TRUE(s.estimated("DC-04"));
    EXPECT_TRUE(s.estimated());
    // A summary document carries every number itself.
    ASSERT_EQ(s.open(example("debutaniser.json"), data_dir()), 0) << s.reason();
    EXPECT_FALSE(s.estimated());
}

TEST(Session, HoldsTheFlowsheetDocumentOnlyWhileTheFlowsheetIsOpen)
{
    Session s(Session::Mode::Builtin);
    ASSERT_EQ(s.open(fixture("column-v8.dwxmz"), data_dir()), 0);
    EXPECT_NE(s.document(), nullptr);
    // A summary document opened next has no document of a flowsheet, although the
    // flowsheet reader still holds the one it built.
    ASSERT_EQ(s.open(example("debutaniser.json"), data_dir()), 0) << s.reason();
    EXPECT_EQ(s.document(), nullptr);
    EXPECT_FALSE(s.blocks().empty());
    s.close();
    EXPECT_TRUE(s.blocks().empty());

    // A file that does not open leaves no blocks of the last one.
    ASSERT_EQ(s.open(fixture("column-v8.dwxmz"), data_dir()), 0);
    EXPECT_EQ(s.open(example("no-such-file.json"), data_dir()), 30111);
    EXPECT_TRUE(s.blocks().empty());
    EXPECT_EQ(s.document(), nullptr);
}

// Each file goes to the first format that recognises it by its content: an Aspen Plus
// compound file, a zip archive, to its reader before the flowsheet reader, which takes
// every other archive.
TEST(Formats, EachFileGoesToTheFirstFormatThatRecognisesIt)
{
    struct Case {
        fs::path file;
        std::string_view format; // empty: none
    };
    const fs::path aspen = tsupport::test_data() / "aspen";
    const Case cases[] = {
        {tsupport::examples() / "debutaniser.json", "summary document"},
        {aspen / "compound.apwz", "Aspen Plus"},
        {aspen / "column-v36.sum", "Aspen Plus"},
        {fixture_path("column-v8.dwxmz"), "DWSIM"},
        {fixture_path("column-v4.dwxml"), "DWSIM"},
        {fixture_path("xylene-splitter.sep"), "ChemSep"},
        {aspen / "renamed-text.bkp", ""},
        {aspen / "no-such-file.bkp", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(tsupport::utf8(c.file.filename()));
        const conversion::FileFormat* format = conversion::format_of(c.file);
        EXPECT_EQ(format ? format->name : std::string_view(), c.format);
    }
}

} // namespace
} // namespace dwsim_test
