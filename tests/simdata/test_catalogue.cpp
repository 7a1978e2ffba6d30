// Opening a simulation, its block catalogue, and closing it.

#include "fixture.h"

#include "simdata/text.h"

using namespace testing_support;
using simdata::SimData;

namespace {

// Builds the expected tail of a data file path with the platform's own separator, so the
// comparisons hold on each platform.
std::string sep(std::string_view name)
{
    return std::string(1, simdata::kPathSeparator) + std::string(name);
}

TEST(Catalogue, OpensInitialisesAndListsEveryBlockInOrder)
{
    Layer l;
    l.tk.blocks = {{"B1", "HEATX"}, {"COL", "PETROFRAC"}, {"M", "MIXER"}};
    simdata::i32 count = -1;
    std::vector<std::string> names, types;
    ASSERT_EQ(l.data.getblocks("C:/sim/run.bkp", ".", count, names, types), simdata::Error::None);

    // The order matters: the block count that sizes the TKBIDS buffers comes from TKINFO, which
    // follows a successful open and initialisation.
    EXPECT_EQ(l.tk.routines(), (std::vector<std::string>{"TKOPEN", "TKINIT", "TKINFO", "TKBIDS"}));
    EXPECT_EQ(l.tk.calls[0].args,
              (std::vector<std::string>{"3", "'C:/sim/run.bkp'/14", "'SEQUENTIAL'/10",
                                        "'FORMATTED'/9", "80", "'OLD'/3", "'READ'/4"}));
    EXPECT_EQ(l.tk.calls[1].args, (std::vector<std::string>{
                                      "'SI'/2", "2", "3", "4", "'." + sep("RCPROPNU.DAT") + "'/14",
                                      "5", "'." + sep("RCUNITS.DAT") + "'/13", "3.14156E+89"}));
    // Summary texts 20, 8, 80, 80 wide; room for 6 and 17 integers.
    EXPECT_EQ(l.tk.calls[2].args, (std::vector<std::string>{"20", "8", "80", "80", "6", "17"}));
    // Three blocks need 3 * 8 = 24 identifier characters and 3 * 12 = 36 type characters.
    EXPECT_EQ(l.tk.calls[3].args, (std::vector<std::string>{"3", "24", "36"}));

    EXPECT_EQ(count, 3);
    // A nine-character type does not disturb the next block's name.
    EXPECT_EQ(names, (std::vector<std::string>{"B1      ", "COL     ", "M       "}));
    EXPECT_EQ(types, (std::vector<std::string>{"HEATX       ", "PETROFRAC   ", "MIXER       "}));
    EXPECT_EQ(l.data.siminfo().runid, "RUN1");
    EXPECT_EQ(l.data.siminfo().date, "16-DEC-2026 10:52:28");
    EXPECT_EQ(l.data.siminfo().nstreams, 7);
    // A one-character name keeps one trailing blank in the record.
    EXPECT_EQ(l.data.siminfo().blocks[2].name, "M ");
}

TEST(Catalogue, DataFilePathsAreBuiltFromTheDirectoryUnchanged)
{
    Layer l;
    // The directory already ends in a separator and sep adds another, so the expected path has two
    // in a row: the directory is joined as given. The added lengths are the separator plus 12 or
    // 11 characters of file name.
    const std::string dir = std::string("/opt/aspen") + simdata::kPathSeparator;
    ASSERT_EQ(l.open("x", dir), 0);
    const auto args = l.tk.calls_of("TKINIT").at(0).args;
    EXPECT_EQ(args[4], "'" + dir + sep("RCPROPNU.DAT") + "'/" + std::to_string(dir.size() + 13));
    EXPECT_EQ(args[6], "'" + dir + sep("RCUNITS.DAT") + "'/" + std::to_string(dir.size() + 12));
}

// One failing step of opening. routines lists the calls expected up to and including the one that
// fails, which proves that nothing is asked afterwards. script is a plain function pointer, so its
// lambdas cannot capture.
struct Failure {
    const char* name;
    void (*script)(ScriptedToolkit&);
    simdata::i32 expected;
    std::vector<std::string> routines;
};

class CatalogueFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(CatalogueFailure, ReturnsItsNumberAndStops)
{
    Layer l;
    GetParam().script(l.tk);
    EXPECT_EQ(l.open(), GetParam().expected);
    EXPECT_EQ(l.tk.routines(), GetParam().routines);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CatalogueFailure,
    ::testing::Values(
        Failure{"open", [](ScriptedToolkit& t) { t.open_status = 7; }, 30111, {"TKOPEN"}},
        Failure{"init", [](ScriptedToolkit& t) { t.init_status = 1; }, 30112, {"TKOPEN", "TKINIT"}},
        Failure{"bids",
                [](ScriptedToolkit& t) { t.bids_status = 2; },
                30113,
                {"TKOPEN", "TKINIT", "TKINFO", "TKBIDS"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A default file record stands for one that was not opened; the refusal must come before the
// toolkit is reached, hence the empty call list.
TEST(Catalogue, InitialisationRefusesWhenNoFileWasOpened)
{
    Layer l;
    simdata::ASPSIMFILE file;
    EXPECT_EQ(l.data.init_toolkit(file, "."), simdata::Error::InitToolkit);
    EXPECT_TRUE(l.tk.calls.empty());
}

// The second open gets as far as TKINFO, which already announces one block, yet both former
// entries must survive because the list itself was refused.
TEST(Catalogue, FailedBlockListKeepsTheFormerCatalogue)
{
    Layer l;
    ASSERT_EQ(l.open(), 0);
    l.tk.blocks = {{"NEW", "FLASH2"}};
    l.tk.bids_status = 1;
    EXPECT_EQ(l.open(), 30113);
    EXPECT_EQ(l.data.siminfo().blocks[0].name, "B1");
    EXPECT_EQ(l.data.siminfo().blocks[1].name, "COL");
}

// 120 blocks need 960 identifier characters. The last name shows that the far end of the buffer is
// split correctly too.
TEST(Catalogue, ManyBlocksAreListedWhole)
{
    Layer l;
    l.tk.blocks.clear();
    for (int i = 0; i < 120; ++i)
        l.tk.blocks.emplace_back("B" + std::to_string(i), "MIXER");
    simdata::i32 count = 0;
    std::vector<std::string> names, types;
    ASSERT_EQ(l.data.getblocks("x", ".", count, names, types), simdata::Error::None);
    EXPECT_EQ(count, 120);
    ASSERT_EQ(names.size(), 120u);
    EXPECT_EQ(names[119], "B119    ");
}

// Closing takes the units as 3, 2, 4, 5, whereas TKINIT receives them as 2, 3, 4, 5. Units not yet
// assigned are passed as 0.
TEST(Catalogue, CloseHandsTheFourUnitsInItsOrder)
{
    Layer l;
    l.tk.open_status = 1;
    EXPECT_EQ(l.open(), 30111);
    l.data.tkclose();
    // After a failed open only the file unit is set.
    EXPECT_EQ(l.tk.calls.back().args, (std::vector<std::string>{"3", "0", "0", "0"}));
    l.tk.open_status = 0;
    ASSERT_EQ(l.open(), 0);
    l.data.tkclose();
    EXPECT_EQ(l.tk.calls.back().args, (std::vector<std::string>{"3", "2", "4", "5"}));
}

} // namespace
