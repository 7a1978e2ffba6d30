// Stream properties: the search rules over a stream's property list and the
// placement of its component flows.

#include "fixture.h"

#include <cmath>

using namespace testing_support;

namespace {

struct StreamLayer : Layer {
    simdata::STREAM stream;
    std::vector<std::string> names{"C3", "C4"};

    StreamLayer() { stream.id = "S1"; }
    std::vector<Entry>& list() { return tk.streams["S1"]; }
    simdata::i32 run() { return simdata::code(data.read_stream_properties(stream, names)); }
};

TEST(Streams, CompleteListFillsEveryField)
{
    StreamLayer s;
    s.list() = s.tk.stream_entries(1.0);
    ASSERT_EQ(s.run(), 0);
    EXPECT_EQ(s.stream.temp, 300.0);
    EXPECT_EQ(s.stream.pres, 101325.0);
    // A vapour fraction of 0.25 of a flow of 2.
    EXPECT_EQ(s.stream.liq_flow, 1.5);
    EXPECT_EQ(s.stream.vap_flow, 0.5);
    EXPECT_DOUBLE_EQ(s.stream.x[0], 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(s.stream.x[1], 2.0 / 3.0);
    EXPECT_EQ(s.stream.liq_enth, -1.5e8);
    EXPECT_EQ(s.stream.vap_enth, -1.2e8);
    EXPECT_EQ(s.stream.liq_entr, -3.0e5);
    EXPECT_EQ(s.stream.vap_entr, -2.5e5);
    EXPECT_EQ(s.tk.calls_of("TKSPRP").at(0).args[1], std::to_string(s.list().size()));
}

// Each row removes or spoils entries of a complete list.
struct Case {
    const char* name;
    void (*spoil)(std::vector<Entry>&);
    simdata::i32 expected;
};

void erase_named(std::vector<Entry>& l, const std::string& name, const std::string& phase)
{
    std::erase_if(l, [&](const Entry& e) { return e.name == name && e.phase == phase; });
}

class StreamFailure : public ::testing::TestWithParam<Case> {};

TEST_P(StreamFailure, ReturnsItsNumber)
{
    StreamLayer s;
    s.list() = s.tk.stream_entries(1.0);
    GetParam().spoil(s.list());
    EXPECT_EQ(s.run(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StreamFailure,
    ::testing::Values(
        Case{"temperature", [](auto& l) { erase_named(l, "TEMP", "TOTAL"); }, 30139},
        Case{"temperatureOfAPhaseOnly", [](auto& l) { l[0].phase = "LIQUID"; }, 30139},
        Case{"pressure", [](auto& l) { erase_named(l, "PRES", "TOTAL"); }, 30140},
        Case{"vapourFraction", [](auto& l) { erase_named(l, "VFRAC", "TOTAL"); }, 30142},
        Case{"vapourFractionBeforeFlow",
             [](auto& l) {
                 erase_named(l, "VFRAC", "TOTAL");
                 erase_named(l, "MOLEFLMX", "TOTAL");
             },
             30142},
        Case{"flow", [](auto& l) { erase_named(l, "MOLEFLMX", "TOTAL"); }, 30141},
        Case{"liquidRun", [](auto& l) { erase_named(l, "MOLEFLOW", "LIQUID"); }, 30145},
        Case{"vapourRun", [](auto& l) { erase_named(l, "MOLEFLOW", "VAPOR"); }, 30145},
        Case{"liquidEnthalpy", [](auto& l) { erase_named(l, "HMX", "LIQUID"); }, 30143},
        Case{"enthalpyOnAnotherBasis",
             [](auto& l) {
                 for (auto& e : l)
                     if (e.name == "HMX" && e.phase == "VAPOR")
                         e.basis = "MASS";
             },
             30143},
        Case{"liquidEntropy", [](auto& l) { erase_named(l, "SMX", "LIQUID"); }, 30144},
        Case{"vapourEntropy", [](auto& l) { erase_named(l, "SMX", "VAPOR"); }, 30144}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Streams, EntryCountLimit)
{
    StreamLayer s;
    s.list() = s.tk.stream_entries(1.0);
    while (s.list().size() < 1000)
        s.list().push_back({"OTHER", "TOTAL", "", "", 0.0});
    EXPECT_EQ(s.run(), 0);

    s.list().push_back({"OTHER", "TOTAL", "", "", 0.0});
    s.tk.calls.clear();
    EXPECT_EQ(s.run(), 30146);
    EXPECT_EQ(s.tk.routines(), (std::vector<std::string>{"TKNSPR"}));
}

TEST(Streams, NegativeEntryCountIsAMissingList)
{
    StreamLayer s;
    s.list() = s.tk.stream_entries(1.0);
    s.tk.nspr_count["S1"] = -5;
    EXPECT_EQ(s.run(), 30137);
}

TEST(Streams, FirstMatchWinsAndPrefixesMatch)
{
    StreamLayer s;
    auto l = s.tk.stream_entries(1.0);
    l.insert(l.begin(), {"TEMPX", "TOTALS", "", "", 11.0}); // longer fields that begin alike
    l.push_back({"TEMP", "TOTAL", "", "", 99.0});
    s.list() = l;
    ASSERT_EQ(s.run(), 0);
    EXPECT_EQ(s.stream.temp, 11.0);
}

TEST(Streams, ForeignComponentsArePassedOver)
{
    StreamLayer s;
    s.tk.components = {"C3", "H2O", "C4"};
    s.list() = s.tk.stream_entries(1.0); // liquid flows 1, 2, 3; the column lacks H2O
    ASSERT_EQ(s.run(), 0);
    EXPECT_DOUBLE_EQ(s.stream.x[0], 1.0 / 4.0);
    EXPECT_DOUBLE_EQ(s.stream.x[1], 3.0 / 4.0);
    EXPECT_DOUBLE_EQ(s.stream.y[0] + s.stream.y[1], 1.0);
}

TEST(Streams, OneCharacterComponentsMatch)
{
    StreamLayer s;
    s.names[0] = "A "; // as stored from an 8-wide field
    s.names[1] = "B ";
    s.tk.components = {"A", "B"};
    s.list() = s.tk.stream_entries(1.0);
    ASSERT_EQ(s.run(), 0);
    EXPECT_DOUBLE_EQ(s.stream.x[1], 2.0 / 3.0);
}

TEST(Streams, RunEndingBeforeEveryComponentIsPlacedFails)
{
    StreamLayer s;
    s.names.push_back("C5"); // the column has a third component the stream never lists
    s.list() = s.tk.stream_entries(1.0);
    EXPECT_EQ(s.run(), 30145);
}

TEST(Streams, PhaseWithoutFlowHasZeroFractionsNotNaN)
{
    StreamLayer s;
    auto l = s.tk.stream_entries(1.0);
    for (auto& e : l)
        if (e.name == "MOLEFLOW" && e.phase == "VAPOR")
            e.value = 0.0;
    s.list() = l;
    ASSERT_EQ(s.run(), 0);
    EXPECT_EQ(s.stream.y[0], 0.0);
    EXPECT_EQ(s.stream.y[1], 0.0);
    EXPECT_FALSE(std::isnan(s.stream.y[0]));
}

TEST(Streams, FractionsSumToOneWhateverTheFlows)
{
    for (double scale : {1e-300, 1e-9, 1.0, 1e9, 1e300}) {
        StreamLayer s;
        auto l = s.tk.stream_entries(1.0);
        for (auto& e : l)
            if (e.name == "MOLEFLOW")
                e.value *= scale / 3.0;
        s.list() = l;
        ASSERT_EQ(s.run(), 0) << scale;
        EXPECT_NEAR(s.stream.x[0] + s.stream.x[1], 1.0, 1e-15) << scale;
        EXPECT_NEAR(s.stream.y[0] + s.stream.y[1], 1.0, 1e-15) << scale;
    }
}

} // namespace
