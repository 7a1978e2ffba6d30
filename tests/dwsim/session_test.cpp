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
    ASSERT_EQ(s.open(fixture("chemsep-beside-v8.dwxmz"), data_dir()), simdata::Error::None)
        << s.reason();
    using Kind = conversion::Block::Kind;
    struct Expected {
        const char* id;
        const char* entry;
        Kind kind;
    };
    const Expected expected[] = {{"DC-03", "DC-03 (CHEMSEP)", Kind::column},
                                 {"FLASH-DR", "FLASH-DR (FLASH) \"Flash Drum\"", Kind::not_column},
                                 {"DC-02", "DC-02 (CHEMSEP) [no results]", Kind::unconvertible}};
    ASSERT_EQ(s.blocks().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(s.blocks()[i].id, expected[i].id);
        EXPECT_EQ(s.blocks()[i].entry(), expected[i].entry);
        EXPECT_EQ(s.blocks()[i].kind, expected[i].kind);
    }
    // A block is found by its identifier or by its full name.
    ASSERT_NE(s.find("Flash Drum"), nullptr);
    EXPECT_EQ(s.find("Flash Drum")->id, "FLASH-DR");
    EXPECT_EQ(s.find("FLASH"), nullptr);
    EXPECT_EQ(s.find(""), nullptr);

    tsupport::TempFolder scratch("dwsim");
    const std::string out = tsupport::utf8(scratch / "DC-02.COL");
    const conversion::Outcome failed = s.convert("DC-02", out);
    EXPECT_EQ(failed.kind, conversion::Outcome::Kind::failed);
    EXPECT_NE(failed.error, simdata::Error::None);
    EXPECT_NE(failed.reason.find("no results"), std::string::npos) << failed.reason;
    EXPECT_FALSE(fs::exists(out));
}

// The rules every front end follows: where the list opens, what is refused before a
// file is chosen, and the name offered for the file.
TEST(Session, RefusesWhatCannotConvertBeforeAnyFileIsChosen)
{
    Session s(Session::Mode::Builtin);
    const std::string flowsheet = fixture("chemsep-beside-v8.dwxmz");
    ASSERT_EQ(s.open(flowsheet, data_dir()), simdata::Error::None) << s.reason();
    ASSERT_NE(s.first_column(), nullptr);
    EXPECT_EQ(s.first_column()->id, "DC-03");

    EXPECT_FALSE(s.refusal(*s.find("DC-03")));
    const auto mixer = s.refusal(*s.find("FLASH-DR"));
    ASSERT_TRUE(mixer);
    EXPECT_EQ(mixer->kind, conversion::Outcome::Kind::not_a_column);
    EXPECT_EQ(mixer->block, "FLASH-DR");
    EXPECT_EQ(mixer->block_type, "FLASH");
    // A marked column is refused with the very message converting it ends with.
    const auto marked = s.refusal(*s.find("DC-02"));
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->kind, conversion::Outcome::Kind::failed);
    tsupport::TempFolder scratch("dwsim");
    const conversion::Outcome converted = s.convert("DC-02", tsupport::utf8(scratch / "x.COL"));
    EXPECT_EQ(marked->error, converted.error);
    EXPECT_EQ(marked->reason, converted.reason);
    EXPECT_TRUE(fs::is_empty(scratch.path()));

    // The file offered sits beside the simulation, named after the block.
    EXPECT_EQ(fs::path(s.suggested_path(*s.find("DC-03"))),
              fs::path(flowsheet).parent_path() / "DC-03.COL");

    // The one success value: the file written with its extension, and its warnings.
    const conversion::Outcome saved = s.convert("DC-03", tsupport::utf8(scratch / "DC-03"));
    ASSERT_TRUE(saved.saved()) << saved.reason;
    EXPECT_EQ(fs::path(saved.path), scratch.path() / "DC-03.COL");
    EXPECT_TRUE(fs::exists(saved.path));
    EXPECT_EQ(saved.warnings.size(), s.warnings("DC-03").size());
}

TEST(Session, SaysWhichColumnHadNumbersEstimated)
{
    Session s(Session::Mode::Builtin);
    ASSERT_EQ(s.open(fixture("chemsep-enthalpy-none-v8.dwxmz"), data_dir()), simdata::Error::None);
    EXPECT_TRUE(s.estimated("DC-04"));
    EXPECT_TRUE(s.estimated());
    // A summary document carries every number itself.
    ASSERT_EQ(s.open(example("debutaniser.json"), data_dir()), simdata::Error::None) << s.reason();
    EXPECT_FALSE(s.estimated());
}

TEST(Session, HoldsTheFlowsheetDocumentOnlyWhileTheFlowsheetIsOpen)
{
    Session s(Session::Mode::Builtin);
    ASSERT_EQ(s.open(fixture("column-v8.dwxmz"), data_dir()), simdata::Error::None);
    EXPECT_NE(s.document(), nullptr);
    // A summary document opened next has no document of a flowsheet, although the
    // flowsheet reader still holds the one it built.
    ASSERT_EQ(s.open(example("debutaniser.json"), data_dir()), simdata::Error::None) << s.reason();
    EXPECT_EQ(s.document(), nullptr);
    EXPECT_FALSE(s.blocks().empty());
    s.close();
    EXPECT_TRUE(s.blocks().empty());

    // A file that does not open leaves no blocks of the last one.
    ASSERT_EQ(s.open(fixture("column-v8.dwxmz"), data_dir()), simdata::Error::None);
    EXPECT_EQ(s.open(example("no-such-file.json"), data_dir()), simdata::Error::OpenSummary);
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
