// Extracting a column: configuration, unit labels, tray profiles, and the
// driver that runs them and writes the file.

#include "fixture.h"

#include <cmath>

using namespace testing_support;

namespace {

// Follows one successful conversion from the first request to the records the writer receives. The
// default script supplies one feed, two products, three stages and two components, and the
// expected list follows from those counts.
TEST(Extraction, RunsEveryRequestInOrderAndWritesOnce)
{
    Layer l;
    ASSERT_EQ(l.open(), 0);
    l.tk.calls.clear();
    ASSERT_EQ(l.convert("COL"), 0);

    const std::vector<std::string> expected = {
        // configuration
        "TKCNTN", "TKCNCT", "TKPORT", "TKNICS", "TKPROF", "TKPROP",
        // unit labels
        "TKPRO1", "TKPRO1", "TKPRO1", "TKPRO1", "TKPRO1", "TKNCOL", "TKTREP", "TKNTPR", "TKTPRP",
        // tray profiles
        "TKPRO1", "TKPRO1", "TKPRO1", "TKPRO1", "TKPRO1", "TKPRO1", "TKPRO1", "TKTREP", "TKNTPR",
        "TKTPRP", "TKTPRP", "TKPRO2", "TKPRO2",
        // streams: the feed, then the products
        "TKNSPR", "TKSPRP", "TKNSPR", "TKSPRP", "TKNSPR", "TKSPRP"};
    EXPECT_EQ(l.tk.routines(), expected);
    EXPECT_EQ(l.writes, 1);

    // Every request names the block with its own length, and column 1.
    for (const auto& call : l.tk.calls) {
        // The stream requests carry a stream identifier as their first argument, so they are left
        // out of the block name check.
        if (call.routine != "TKNSPR" && call.routine != "TKSPRP") {
            EXPECT_EQ(call.args[0], "'COL'/3") << call.routine;
        }
    }
    for (const auto& call : l.tk.calls_of("TKPROF"))
        EXPECT_EQ(call.args[1], "1");

    // The unit profiles, then the tray profiles, with the lengths of their identifiers.
    std::vector<std::string> pro1;
    // Twelve requests in all: five for the unit labels, then seven for the trays. The two DUTY
    // entries side by side mark the border, since the units end with it and the trays begin with
    // it.
    for (const auto& call : l.tk.calls_of("TKPRO1"))
        pro1.push_back(call.args[1]);
    EXPECT_EQ(pro1, (std::vector<std::string>{"'FEED_FLOW'/9", "'B_TEMP'/6", "'B_PRES'/6",
                                              "'LIQ_ENTH'/8", "'DUTY'/4", "'DUTY'/4", "'B_TEMP'/6",
                                              "'B_PRES'/6", "'LIQ_FLOW'/8", "'VAP_FLOW'/8",
                                              "'LIQ_ENTH'/8", "'VAP_ENTH'/8"}));

    // The entropy requests: the unit request passes the set's description at full
    // width; the tray requests name SMX, the phase and MOLE with their own lengths.
    const auto tprp = l.tk.calls_of("TKTPRP");
    // The first request belongs to the units, the second and third to the liquid and vapour
    // entropies of the trays.
    ASSERT_EQ(tprp.size(), 3u);
    EXPECT_EQ(tprp[0].args[3], "'SMX         '/12");
    EXPECT_EQ(tprp[0].args[5], "'LIQUID  '/8");
    EXPECT_EQ(tprp[0].args[8], "'MOLE'/4");
    EXPECT_EQ(tprp[1].args[3], "'SMX'/3");
    EXPECT_EQ(tprp[1].args[4], "'        '/8");
    EXPECT_EQ(tprp[1].args[5], "'LIQUID'/6");
    EXPECT_EQ(tprp[1].args[8], "'MOLE'/4");
    EXPECT_EQ(tprp[2].args[5], "'VAPOR'/5");
    EXPECT_EQ(tprp[1].args[9], "1"); // the stage list from the description request

    // The vapour composition request is handed the identifiers the liquid one returned.
    const auto pro2 = l.tk.calls_of("TKPRO2");
    // Argument 7 holds the identifier buffer as it was before the toolkit answered, so C3 and C4
    // in the second request can only have come from the first answer.
    EXPECT_EQ(pro2[0].args[1], "'X'/1");
    EXPECT_EQ(pro2[1].args[1], "'Y'/1");
    EXPECT_EQ(pro2[1].args[7], "C3      C4      ");

    // Records as the writer saw them.
    ASSERT_TRUE(l.written);
    // The writer's copy is inspected because the layer's own column gives up its trays before the
    // conversion returns.
    const simdata::COLUMN& c = *l.written;
    EXPECT_EQ(c.name, "COL");
    EXPECT_EQ(c.nstages, 3);
    EXPECT_EQ(l.trays_seen, 3u);
    EXPECT_EQ(c.comp_names[0], "C3");
    // Scripted values carry their origin: 202 is the temperature profile, base 200, at stage index
    // 2, and 800 is the duty at stage index 0.
    EXPECT_EQ(c.trays[2].temp, 202.0);
    EXPECT_EQ(c.trays[0].duty, 800.0);
    EXPECT_EQ(c.trays[1].liq_entr, -1000.0);
    EXPECT_EQ(c.trays[1].vap_entr, -2000.0);
    // x is 0.1 * 2 + 0.01 * 1 for the second component on the second stage; y below is 0.2 * 1 +
    // 0.01 * 2 for the first component on the third.
    EXPECT_DOUBLE_EQ(c.trays[1].x[1], 0.21);
    EXPECT_DOUBLE_EQ(c.trays[2].y[0], 0.22);
    EXPECT_EQ(l.data.units().flow, "KMOL/SEC");
    EXPECT_EQ(l.data.units().heat, "WATT");
    EXPECT_EQ(l.data.units().entr, "J/KMOL-K");

    // The stage block does not outlive the call.
    EXPECT_TRUE(l.data.column().trays.empty());
}

// Uses 300 stages and 100 components, the largest counts accepted, and checks the last element,
// index 299 * 100 + 99 = 29999, where a wrong stride or a short block would show.
TEST(Extraction, LargestColumnGetsItsStageBlock)
{
    Layer l;
    l.tk.nstages = 300;
    l.tk.components.clear();
    for (int i = 0; i < 100; ++i)
        l.tk.components.push_back("C" + std::to_string(i));
    // Rebuilds the profiles, compositions and streams for the new sizes; it must come after both
    // the stage count and the component list are set.
    l.tk.fill_column();
    ASSERT_EQ(l.open(), 0);
    ASSERT_EQ(l.convert(), 0);
    EXPECT_EQ(l.trays_seen, 300u);
    EXPECT_EQ(l.written->comp_names[99], "C99");
    EXPECT_EQ(l.written->trays[299].x[99], l.tk.compositions["X"][299 * 100 + 99]);
}

// One row per way a column can fail, each with the number it must give.
struct Case {
    const char* name;
    void (*script)(ScriptedToolkit&);
    simdata::i32 expected;
};

class ExtractionFailure : public ::testing::TestWithParam<Case> {};

// The script runs before opening, but the rows change only answers about the column, so opening
// must still succeed. Whatever step fails, the writer stays uncalled and no trays remain in the
// layer's column.
TEST_P(ExtractionFailure, ReturnsItsNumberWritesNothingAndReleasesTheStages)
{
    Layer l;
    GetParam().script(l.tk);
    ASSERT_EQ(l.open(), 0);
    EXPECT_EQ(l.convert(), GetParam().expected);
    EXPECT_EQ(l.writes, 0);
    EXPECT_TRUE(l.data.column().trays.empty());
}

// Removes one profile so that TKPRO1 refuses it. A profile asked for twice fails at the unit
// labels, which come first, so B_TEMP gives 30122 and not the tray error.
void drop(ScriptedToolkit& t, const char* id)
{
    t.profiles.erase(id);
}

// The rows follow the order of extraction: configuration, units, trays, streams. For the entropy
// rows that rename a phase, the unit request repeats the set's own description and succeeds; the
// tray request then asks for LIQUID or VAPOR, finds no such set and gives 30134.
INSTANTIATE_TEST_SUITE_P(
    Table, ExtractionFailure,
    ::testing::Values(
        Case{"cntn", [](ScriptedToolkit& t) { t.cntn_status = 1; }, 30149},
        Case{"cnct", [](ScriptedToolkit& t) { t.cnct_status = 1; }, 30150},
        Case{"port", [](ScriptedToolkit& t) { t.port_status = 1; }, 30151},
        Case{"pumparounds", [](ScriptedToolkit& t) { t.npumparounds = 1; }, 30152},
        Case{"pumparoundsBeforeLimits",
             [](ScriptedToolkit& t) {
                 // All three conditions are broken at once, and the pumparound number must win, so
                 // that check precedes the limits.
                 t.npumparounds = 2;
                 t.nstages = 301;
                 t.ncomponents = 101;
             },
             30152},
        Case{"components101stages301",
             [](ScriptedToolkit& t) {
                 // Both limits are exceeded by one; the component number is expected, which fixes
                 // the order of the two checks.
                 t.ncomponents = 101;
                 t.nstages = 301;
             },
             30147},
        Case{"components100stages301",
             [](ScriptedToolkit& t) {
                 // Components sit exactly on their limit here, so the stage limit alone is left to
                 // fail.
                 t.ncomponents = 100;
                 t.nstages = 301;
             },
             30148},
        Case{"negativeStages", [](ScriptedToolkit& t) { t.nstages = -4; }, 30153},
        Case{"profileCatalogue", [](ScriptedToolkit& t) { t.prop_status = 1; }, 30153},
        Case{"unitFlow", [](ScriptedToolkit& t) { drop(t, "FEED_FLOW"); }, 30121},
        Case{"unitTemp", [](ScriptedToolkit& t) { drop(t, "B_TEMP"); }, 30122},
        Case{"unitPres", [](ScriptedToolkit& t) { drop(t, "B_PRES"); }, 30123},
        Case{"unitEnth", [](ScriptedToolkit& t) { drop(t, "LIQ_ENTH"); }, 30124},
        Case{"unitDuty", [](ScriptedToolkit& t) { drop(t, "DUTY"); }, 30125},
        Case{"unitEntropyNoSets", [](ScriptedToolkit& t) { t.sets.clear(); }, 30126},
        Case{"unitEntropyOtherBasis",
             [](ScriptedToolkit& t) {
                 // With no molar set left, the search for an entropy unit runs through all sets
                 // without a match, as it does when there are none.
                 for (auto& s : t.sets)
                     s.basis = "MASS";
             },
             30126},
        Case{"trayLiquidFlow", [](ScriptedToolkit& t) { drop(t, "LIQ_FLOW"); }, 30130},
        Case{"trayVapourFlow", [](ScriptedToolkit& t) { drop(t, "VAP_FLOW"); }, 30131},
        Case{"trayVapourEnthalpy", [](ScriptedToolkit& t) { drop(t, "VAP_ENTH"); }, 30133},
        Case{"trayLiquidEntropy", [](ScriptedToolkit& t) { t.sets[0].phase = "LIQ"; }, 30134},
        Case{"trayVapourEntropy", [](ScriptedToolkit& t) { t.sets[1].phase = "VAP"; }, 30134},
        Case{"trayReportShorterThanColumn", [](ScriptedToolkit& t) { t.npoints = 2; }, 30134},
        Case{"trayLiquidComposition", [](ScriptedToolkit& t) { t.compositions.erase("X"); }, 30135},
        Case{"trayVapourComposition", [](ScriptedToolkit& t) { t.compositions.erase("Y"); }, 30136},
        Case{"feedWithoutList", [](ScriptedToolkit& t) { t.streams.erase("FEED"); }, 30137},
        Case{"productWithoutList", [](ScriptedToolkit& t) { t.streams.erase("BOT"); }, 30137},
        Case{"streamLabels", [](ScriptedToolkit& t) { t.sprp_fail.insert("DIST"); }, 30138}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Extraction, FailingWriterIsReportedAsTheSaveError)
{
    // The trays are released on this path as well, although the writer was reached and called
    // once.
    Layer l;
    l.writer_result = simdata::Error::SaveOutput;
    ASSERT_EQ(l.open(), 0);
    EXPECT_EQ(l.convert(), 30115);
    EXPECT_EQ(l.writes, 1);
    EXPECT_TRUE(l.data.column().trays.empty());
}

// The units and tray failures that need the stages they leave behind.
TEST(Extraction, TrayDuty)
{
    // The duty requests of the unit set and of the trays are told apart by order:
    // the unit set asks for DUTY last, the trays first.
    Layer l;
    ASSERT_EQ(l.open(), 0);
    l.tk.profiles.erase("DUTY");
    EXPECT_EQ(l.convert(), 30125);
    // Puts the erased profile back; without it the second conversion would stop at the same unit
    // request.
    l.tk.fill_column();
    ASSERT_EQ(l.convert(), 0);
    // After a successful conversion this record still has its counts but no trays.
    // read_stage_profiles can therefore be called directly, which reaches tray errors that a full
    // conversion hides behind the unit errors for the same profiles.
    auto& col = l.data.column();
    l.tk.profiles.erase("DUTY");
    EXPECT_EQ(l.data.read_stage_profiles(col), simdata::Error::TrayHeatDuty);
    l.tk.fill_column();
    l.tk.profiles.erase("B_TEMP");
    EXPECT_EQ(l.data.read_stage_profiles(col), simdata::Error::TrayTemperature);
    l.tk.fill_column();
    l.tk.profiles.erase("B_PRES");
    EXPECT_EQ(l.data.read_stage_profiles(col), simdata::Error::TrayPressure);
    l.tk.fill_column();
    l.tk.profiles.erase("LIQ_ENTH");
    EXPECT_EQ(l.data.read_stage_profiles(col), simdata::Error::TrayLiquidEnthalpy);
}

// Duty, temperature and pressure are read before the liquid flow, so they hold scripted values,
// 802 and 302 at stage index 2. The failed profile and those after it stay at zero.
TEST(Extraction, MissingLiquidFlowLeavesTheEarlierProfilesOnly)
{
    Layer l;
    ASSERT_EQ(l.open(), 0);
    ASSERT_EQ(l.convert(), 0);
    auto& col = l.data.column();
    l.tk.profiles.erase("LIQ_FLOW");
    EXPECT_EQ(l.data.read_stage_profiles(col), simdata::Error::TrayLiquidFlow);
    EXPECT_EQ(col.trays[2].duty, 802.0);
    EXPECT_EQ(col.trays[2].pres, 302.0);
    EXPECT_EQ(col.trays[2].liq_flow, 0.0);
    EXPECT_EQ(col.trays[2].liq_enth, 0.0);
}

// Zero counts must not shorten the conversation: there are still 5 + 7 profile requests, 1 + 2
// entropy requests and 2 composition requests. Refilling makes the scripted data empty too, so the
// answers agree with the counts.
TEST(Extraction, NoStagesOrComponentsStillAsksEverything)
{
    Layer l;
    l.tk.nstages = 0;
    l.tk.components.clear();
    l.tk.fill_column();
    l.tk.inlets.clear();
    l.tk.outlets.clear();
    ASSERT_EQ(l.open(), 0);
    l.tk.calls.clear();
    ASSERT_EQ(l.convert(), 0);
    EXPECT_EQ(l.tk.calls_of("TKPRO1").size(), 12u);
    EXPECT_EQ(l.tk.calls_of("TKTPRP").size(), 3u);
    EXPECT_EQ(l.tk.calls_of("TKPRO2").size(), 2u);
    EXPECT_EQ(l.trays_seen, 0u);
}

// An outlet whose port label is blank is dropped and later ones move up. Q goes, so B becomes
// product 1 and must bring its type and its stage 3 with it.
TEST(Extraction, BlanklyLabelledOutletsArePackedAway)
{
    Layer l;
    l.tk.outlets = {
        {"D", "MATERIAL", "LD(O", 1, 11}, {"Q", "HEAT", "", 2, 12}, {"B", "MATERIAL", "B", 3, 13}};
    l.tk.fill_column();
    ASSERT_EQ(l.open(), 0);
    ASSERT_EQ(l.convert(), 0);
    const auto& c = *l.written;
    EXPECT_EQ(c.nproducts, 2);
    EXPECT_EQ(c.products[0].id, "D ");
    EXPECT_EQ(c.products[1].id, "B ");
    EXPECT_EQ(c.products[1].type, "MATERIAL");
    EXPECT_EQ(c.product_stage[1], 3);              // a one-character label "B" keeps its outlet
    EXPECT_EQ(l.tk.calls_of("TKNSPR").size(), 3u); // the feed and the two products
}

// The label " X" counts as blank although it has a letter, because its first character is a blank.
TEST(Extraction, NoLabelledOutletLeavesNoProducts)
{
    Layer l;
    l.tk.outlets = {{"D", "MATERIAL", "", 1, 1}, {"B", "MATERIAL", " X", 3, 3}};
    l.tk.fill_column();
    ASSERT_EQ(l.open(), 0);
    ASSERT_EQ(l.convert(), 0);
    EXPECT_EQ(l.written->nproducts, 0);
}

// The heat feed stays at index 1, so feed numbering matches the toolkit's, but no TKNSPR request
// is made for QIN.
TEST(Extraction, NonMaterialFeedsAreKeptButNotAsked)
{
    Layer l;
    l.tk.inlets = {
        {"F1", "MATERIAL", "F", 2, 1}, {"QIN", "HEAT", "Q", 3, 1}, {"F2", "MATERIAL", "F", 3, 1}};
    l.tk.fill_column();
    ASSERT_EQ(l.open(), 0);
    ASSERT_EQ(l.convert(), 0);
    EXPECT_EQ(l.written->nfeeds, 3);
    EXPECT_EQ(l.written->feeds[1].type, "HEAT");
    std::vector<std::string> asked;
    for (const auto& call : l.tk.calls_of("TKNSPR"))
        asked.push_back(call.args[0]);
    EXPECT_EQ(asked, (std::vector<std::string>{"'F1'/2", "'F2'/2", "'DIST'/4", "'BOT'/3"}));
}

// Checks that the lists take their size from the reported counts. The last elements, feed 13 at
// stage 14 and product 24 at stage 25, show that none was cut off.
TEST(Extraction, MoreStreamsAndPropertiesThanTheUsualCapacitiesFit)
{
    Layer l;
    l.tk.inlets.clear();
    l.tk.outlets.clear();
    for (int i = 0; i < 14; ++i)
        l.tk.inlets.push_back({"F" + std::to_string(i), "MATERIAL", "F", i + 1, i});
    for (int i = 0; i < 25; ++i)
        l.tk.outlets.push_back({"P" + std::to_string(i), "MATERIAL", "P", i + 1, i});
    l.tk.nprofprops = 400;
    l.tk.fill_column();
    ASSERT_EQ(l.open(), 0);
    ASSERT_EQ(l.convert(), 0);
    const auto& c = *l.written;
    EXPECT_EQ(c.nfeeds, 14);
    EXPECT_EQ(c.nproducts, 25);
    EXPECT_EQ(c.feed_stage[13], 14);
    EXPECT_EQ(c.product_stage[24], 25);
    // The whole profile property catalogue is asked for, with room for every entry.
    const auto prop = l.tk.calls_of("TKPROP").back().args;
    // 400 codes go with 400 names of 12 characters, hence 4800.
    EXPECT_EQ(prop[2], "400");
    EXPECT_EQ(prop[3], "400");
    EXPECT_EQ(prop[4], "4800");
}

// Counterpart of the table's 301 and 101. Only the counts are changed, without refilling, so the
// configuration step is called by itself and the profiles are not read.
TEST(Extraction, AcceptsTheLimitsExactly)
{
    Layer l;
    l.tk.nstages = 300;
    l.tk.ncomponents = 100;
    ASSERT_EQ(l.open(), 0);
    EXPECT_EQ(l.data.read_column_info(l.data.column()), simdata::Error::None);
}

// The search must pass over TEMP for its property and the mass set for its basis, then stop at the
// vapour set in third place. The label LATER would show that it had gone on to the end.
TEST(Units, EntropyComesFromTheFirstMoleSmxSet)
{
    Layer l;
    TraySet liq = l.tk.sets[0], vap = l.tk.sets[1], mass = liq, other = liq, later = liq;
    mass.basis = "MASS";
    mass.text16 = "J/KG-K";
    other.prop = "TEMP";
    vap.text16 = "J/KMOL-K VAP"; // the phase plays no part in the choice
    later.text16 = "LATER";
    l.tk.sets = {other, mass, vap, liq, later};
    ASSERT_EQ(l.open(), 0);
    ASSERT_EQ(l.convert(), 0);
    EXPECT_EQ(l.data.units().entr, "J/KMOL-K VAP");
    // Sets 1 to 3 were described for the units, set 1 again for the trays.
    const auto described = l.tk.calls_of("TKNTPR");
    // Three descriptions were needed to reach the match, and a fourth supplies the stage list for
    // the trays.
    ASSERT_EQ(described.size(), 4u);
    EXPECT_EQ(described[2].args[2], "3");
    EXPECT_EQ(described[3].args[2], "1");
}

// The units are filled one at a time, and the values OLD reveal which entries were not reached
// when the enthalpy label is refused.
TEST(Units, FailureKeepsTheEntriesBefore)
{
    Layer l;
    ASSERT_EQ(l.open(), 0);
    simdata::UNITS units;
    units.enth = "OLD";
    units.heat = "OLD";
    l.tk.labels["B_PRES"] = "P"; // a one-character label keeps one blank
    l.tk.profiles.erase("LIQ_ENTH");
    // The units are read for a column, so its configuration has to be read first.
    ASSERT_EQ(l.data.read_column_info(l.data.column()), simdata::Error::None);
    EXPECT_EQ(l.data.read_units(l.data.column(), units), simdata::Error::UnitLiquidEnthalpy);
    EXPECT_EQ(units.flow, "KMOL/SEC");
    EXPECT_EQ(units.pres, "P ");
    EXPECT_EQ(units.enth, "OLD");
    EXPECT_EQ(units.heat, "OLD");
}

// A one-character name keeps one trailing blank and a two-character name keeps none.
TEST(Trays, ComponentNamesKeepTheLiquidOrder)
{
    Layer l;
    l.tk.components = {"A", "BB"};
    l.tk.fill_column();
    ASSERT_EQ(l.open(), 0);
    ASSERT_EQ(l.convert(), 0);
    EXPECT_EQ(l.written->comp_names[0], "A ");
    EXPECT_EQ(l.written->comp_names[1], "BB");
}

// The same layer converts twice without reopening, first with three products and then with two.
// The sizes are checked as well as the count, since a leftover third element would otherwise go
// unnoticed.
TEST(Records, ListsShrinkWithTheCounts)
{
    Layer l;
    l.tk.outlets.push_back({"SIDE", "MATERIAL", "S", 2, 4});
    l.tk.fill_column();
    ASSERT_EQ(l.open(), 0);
    ASSERT_EQ(l.convert(), 0);
    EXPECT_EQ(l.written->nproducts, 3);
    l.tk.outlets.pop_back();
    l.tk.fill_column();
    ASSERT_EQ(l.convert(), 0);
    EXPECT_EQ(l.written->nproducts, 2);
    EXPECT_EQ(l.written->products.size(), 2u);
    EXPECT_EQ(l.written->product_stage.size(), 2u);
}

} // namespace
