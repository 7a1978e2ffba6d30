// Every fixture flowsheet against its golden column data files, the summary
// document it exports, and the differences between DWSIM versions.

#include "support.h"

#include "dwsim/import.h"
#include "dwsim_fixture.h"
#include "toolkit/document.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <cstdlib>
#include <map>

namespace dwsim_test {
namespace {

struct Fixture {
    const char* file;
    std::vector<dwsim::BlockName> blocks;
};

std::ostream& operator<<(std::ostream& os, const Fixture& f)
{
    return os << f.file;
}

class Fixtures : public ::testing::TestWithParam<Fixture> {};

bool is_column(const std::string& type)
{
    return type != "SHORTCUT" && type != "HEATER" && type != "FLASH";
}

/// The columns of the fixtures that cannot be converted, with their marks.
std::string fault_of(const dwsim::ImportResult& r, const std::string& id)
{
    for (const auto& f : r.faults)
        if (f.id == id)
            return f.mark;
    return {};
}

// The flowsheet's blocks, and each column, converted from the flowsheet and from
// its exported summary document, gives its golden file. Set DWSIM_UPDATE_GOLDEN=1 to rewrite them.
TEST_P(Fixtures, ConvertToTheirGoldenFiles)
{
    const Fixture& f = GetParam();
    tsupport::TempFolder s("dwsim");
    const auto r = dwsim::import_flowsheet_file(fixture_path(f.file));
    ASSERT_TRUE(r.ok) << r.reason;
    ASSERT_EQ(r.blocks.size(), f.blocks.size());
    for (std::size_t i = 0; i < f.blocks.size(); ++i) {
        EXPECT_EQ(r.blocks[i].id, f.blocks[i].id);
        EXPECT_EQ(r.blocks[i].type, f.blocks[i].type);
        EXPECT_EQ(r.blocks[i].name, f.blocks[i].name);
    }
    const fs::path doc = s.path() / "summary.json";
    tsupport::write_file(doc, toolkit::write_document(r.document));
    const std::string stem = fs::path(f.file).stem().string();
    for (const auto& b : f.blocks) {
        // The column beside, never solved, is listed and refused alone.
        EXPECT_EQ(fault_of(r, b.id), b.id == "DC-02" ? "no results" : "") << b.id;
        if (!is_column(b.type) || !fault_of(r, b.id).empty())
            continue;
        const fs::path out = s.path() / (b.id + ".COL");
        const Outcome run = convert({doc.string(), "--block", b.id, "--output", out.string()});
        ASSERT_EQ(run.status, 0) << run.err;
        const fs::path golden = fixture_path(stem + "-" + b.id + ".COL");
        if (std::getenv("DWSIM_UPDATE_GOLDEN"))
            tsupport::write_file(golden, tsupport::read_file(out));
        EXPECT_EQ(tsupport::read_file(out), tsupport::read_file(golden)) << golden;
        // The flowsheet itself, through the routing toolkit: the same bytes.
        const fs::path direct = s.path() / (b.id + "-direct.COL");
        const Direct d = convert_direct(fixture_path(f.file), b.id, direct);
        ASSERT_EQ(d.error, 0) << d.reason;
        EXPECT_EQ(tsupport::read_file(direct), tsupport::read_file(golden)) << golden;
    }
}

INSTANTIATE_TEST_SUITE_P(
    All, Fixtures,
    ::testing::Values(Fixture{"column-v4.dwxml", {{"COLUMN12", "DISTILLATION", "Column 12"}}},
                      Fixture{"column-v6.dwxmz", {{"DEBUTANI", "DISTILLATION", "Debutanizer"}}},
                      Fixture{"column-v8.dwxmz",
                              {{"COLUNA-D", "DISTILLATION", "Coluna de Destila\xC3\xA7\xC3\xA3o"}}},
                      Fixture{"absorber-v8.dwxmz", {{"CO2-ABSO", "ABSORBER", "CO2 Absorber"}}},
                      Fixture{"chemsep-v8.dwxmz", {{"DC-03", "CHEMSEP", "DC-03"}}},
                      Fixture{"chemsep-beside-v8.dwxmz",
                              {{"DC-03", "CHEMSEP", "DC-03"},
                               {"FLASH-DR", "FLASH", "Flash Drum"},
                               {"DC-02", "CHEMSEP", "DC-02"}}},
                      Fixture{"chemsep-enthalpy-none-v8.dwxmz", {{"DC-04", "CHEMSEP", "DC-04"}}},
                      Fixture{"chemsep-partial-v8.dwxmz", {{"DC-05", "CHEMSEP", "DC-05"}}},
                      Fixture{"chemsep-unknown-db-v8.dwxmz", {{"DC-06", "CHEMSEP", "DC-06"}}},
                      Fixture{"xylene-splitter.sep", {{"XYLENE-S", "CHEMSEP", "Xylene Splitter"}}},
                      Fixture{"sidedraw-v8.dwxmz",
                              {{"ALCOHOL3", "DISTILLATION", "Alcohol Column 3"}}},
                      Fixture{"shortcut-v8.dwxmz",
                              {{"T-100", "DISTILLATION", "T-100"},
                               {"SHORTCUT", "SHORTCUT", "Shortcut Column"},
                               {"HEATER-1", "HEATER", "Heater 1"}}}));

// --- versions ---------------------------------------------------------------

const rapidjson::Value& column_of(const rapidjson::Document& d)
{
    return d["blocks"][0]["column"];
}

double profile(const rapidjson::Document& d, const char* id, int stage)
{
    return column_of(d)["profiles"][id]["values"][stage - 1].GetDouble();
}

struct VersionCase {
    fixture::Version version;
    bool liquid_pressure_term; // DWSIM adds P v to ideal liquids from 5.6 on
};

class Versions : public ::testing::TestWithParam<VersionCase> {};

// One column saved as each version saves it: feed stages by stage id (4.x) or
// by localised stage name (6.x, 8.x), absent phases without enthalpies (left
// out in 4.x, NaN later), results rounded from 5.x on, the liquid's P v term.
TEST_P(Versions, ReadTheSameColumn)
{
    fixture::Spec spec;
    spec.version = GetParam().version;
    spec.compounds = {3, 4, 1};
    spec.stages = 10;
    spec.feed_stage = 6;
    const auto r = dwsim::import_flowsheet(fixture::flowsheet_xml(spec));
    ASSERT_TRUE(r.ok) << r.reason;
    rapidjson::Document d;
    d.Parse(toolkit::write_document(r.document).c_str());
    ASSERT_FALSE(d.HasParseError());

    const auto& inlets = d["blocks"][0]["inlets"];
    EXPECT_STREQ(inlets[0]["port"].GetString(), "F(IN");
    EXPECT_EQ(inlets[0]["stage"].GetInt(), 6);
    // The distillate has no vapour: its vapour enthalpy is estimated, and said so.
    const auto distillate =
        std::find_if(r.warnings.begin(), r.warnings.end(), [](const simdata::Warning& w) {
            return w.text == "stream \"Distillate\": vapour enthalpy and entropy estimated "
                             "(phase absent)";
        });
    ASSERT_NE(distillate, r.warnings.end());
    EXPECT_TRUE(distillate->estimated);
    EXPECT_EQ(distillate->block, r.blocks[0].id);

    // The same stage from the 8.x shape: vapour values agree, liquids differ
    // by the P v term where the version leaves it out.
    fixture::Spec v8 = spec;
    v8.version = fixture::Version::V8;
    const auto r8 = dwsim::import_flowsheet(fixture::flowsheet_xml(v8));
    rapidjson::Document d8;
    d8.Parse(toolkit::write_document(r8.document).c_str());
    EXPECT_EQ(profile(d, "B_TEMP", 4), profile(d8, "B_TEMP", 4)); // full precision in all
    EXPECT_NEAR(profile(d, "VAP_ENTH", 4), profile(d8, "VAP_ENTH", 4),
                1e-6 * std::fabs(profile(d8, "VAP_ENTH", 4)));
    const double pv = profile(d8, "LIQ_ENTH", 4) - profile(d, "LIQ_ENTH", 4);
    if (GetParam().liquid_pressure_term)
        EXPECT_NEAR(pv, 0, 1e-6 * std::fabs(profile(d8, "LIQ_ENTH", 4)));
    else
        EXPECT_GT(pv, 1000.0); // J/kmol: P v of a liquid near 1 bar is a few kJ/kmol
    // 4.x keeps the results' full precision; later versions round them to 6 digits.
    const double x = column_of(d)["compositions"]["X"]["values"][1][2].GetDouble();
    char six[32];
    std::snprintf(six, sizeof six, "%.6g", x);
    EXPECT_EQ(x == std::strtod(six, nullptr), GetParam().version != fixture::Version::V4) << x;
}

INSTANTIATE_TEST_SUITE_P(All, Versions,
                         ::testing::Values(VersionCase{fixture::Version::V4, false},
                                           VersionCase{fixture::Version::V6, true},
                                           VersionCase{fixture::Version::V8, true}));

// The estimate of the stages' enthalpies is told by the warning's kind: once for a native
// column, once for a ChemSep unit run without an enthalpy model, never for one run with it.
TEST(Warnings, StageEnthalpyEstimateHasItsKind)
{
    const auto kinds = [](const fixture::Spec& spec) {
        const auto r = dwsim::import_flowsheet(fixture::flowsheet_xml(spec));
        EXPECT_TRUE(r.ok) << r.reason;
        std::vector<std::string> texts;
        for (const simdata::Warning& w : r.warnings)
            if (w.kind == simdata::WarningKind::stage_enthalpies_estimated)
                texts.push_back(w.text);
        return texts;
    };
    fixture::Spec native;
    EXPECT_EQ(kinds(native), std::vector<std::string>{"column \"Column 12\": stage enthalpies "
                                                      "estimated with an ideal model"});
    fixture::Spec chemsep;
    chemsep.kind = fixture::Kind::ChemSep;
    EXPECT_TRUE(kinds(chemsep).empty());
    chemsep.chemsep_enthalpies = false;
    const std::vector<std::string> without_model = kinds(chemsep);
    ASSERT_EQ(without_model.size(), 1u);
    EXPECT_NE(without_model[0].find("stage enthalpies estimated with an ideal model (ChemSep ran "
                                    "without an enthalpy model)"),
              std::string::npos);
}

// Units and signs: mol/s to kmol/s, kW to W with heat added positive, side
// draws inside the stage flows, kJ/kmol to J/kmol for the streams.
TEST(Mapping, UnitsSignsAndSideDraws)
{
    fixture::Spec spec;
    spec.kind = fixture::Kind::SideDraw;
    spec.compounds = {5, 3, 4, 1};
    spec.stages = 15;
    spec.feed_stage = 8;
    spec.side_stage = 11;
    const std::string xml = fixture::flowsheet_xml(spec);
    const auto r = dwsim::import_flowsheet(xml);
    ASSERT_TRUE(r.ok) << r.reason;
    rapidjson::Document d;
    d.Parse(toolkit::write_document(r.document).c_str());
    auto saved = [&](const std::string& element) {
        const auto b = xml.find("<" + element + ">"), e = xml.find("</" + element + ">");
        return xml.substr(b + element.size() + 2, e - b - element.size() - 2);
    };
    const double qc = std::stod(saved("CondenserDuty")), qr = std::stod(saved("ReboilerDuty"));
    ASSERT_GT(qc, 0); // heat removed, as DWSIM stores it
    ASSERT_LT(qr, 0);
    EXPECT_EQ(profile(d, "DUTY", 1), -qc * 1000);
    EXPECT_EQ(profile(d, "DUTY", 15), -qr * 1000);
    // The side draw leaves stage 11 as liquid: inside LIQ_FLOW, and an outlet there.
    const auto& outlets = d["blocks"][0]["outlets"];
    bool side = false;
    for (const auto& o : outlets.GetArray())
        if (o.HasMember("port") && std::string(o["port"].GetString()) == "SP(O") {
            side = true;
            EXPECT_EQ(o["stage"].GetInt(), 11);
        }
    EXPECT_TRUE(side);
    EXPECT_GT(profile(d, "LIQ_FLOW", 11), profile(d, "LIQ_FLOW", 10));
    // Stage 1 of a total condenser: the distillate is its liquid side stream.
    const auto& streams = d["streams"];
    double distillate = 0;
    for (const auto& s : streams.GetArray())
        if (std::string(s["id"].GetString()) == "DISTILLA")
            distillate = s["properties"][4]["value"].GetDouble();
    EXPECT_GT(distillate, 0);
    EXPECT_NEAR(profile(d, "LIQ_FLOW", 1), 3 * distillate, 1e-9);
}

// Numbers in the document read back as exactly the doubles of the file.
TEST(Document, NumbersRoundTrip)
{
    fixture::Spec spec;
    spec.version = fixture::Version::V4;
    const std::string xml = fixture::flowsheet_xml(spec);
    const auto r = dwsim::import_flowsheet(xml);
    ASSERT_TRUE(r.ok) << r.reason;
    rapidjson::Document d;
    d.Parse<rapidjson::kParseFullPrecisionFlag>(toolkit::write_document(r.document).c_str());
    ASSERT_FALSE(d.HasParseError());
    // Stage 4's temperature as saved (Stage/T, 15 digits).
    std::size_t at = xml.find("<Stages>");
    for (int k = 0; k < 4; ++k)
        at = xml.find("<T>", at + 1);
    const double saved = std::strtod(xml.c_str() + at + 3, nullptr);
    EXPECT_EQ(column_of(d)["profiles"]["B_TEMP"]["values"][3].GetDouble(), saved);
    EXPECT_NE(saved, std::round(saved));
}

} // namespace
} // namespace dwsim_test

namespace dwsim_test {
namespace {

bool has_warning(const dwsim::ImportResult& r, const std::string& part)
{
    return std::any_of(r.warnings.begin(), r.warnings.end(), [&](const simdata::Warning& w) {
        return w.text.find(part) != std::string::npos;
    });
}

/// The `n`-th (0-based) `<MolarFlow>` value after `anchor` replaced by `value`.
std::string with_molar_flow(std::string xml, const std::string& anchor, int n,
                            const std::string& value)
{
    std::size_t at = xml.find(anchor);
    for (int i = 0; i <= n; ++i)
        at = xml.find("<MolarFlow>", at + 1);
    const auto end = xml.find("</MolarFlow>", at);
    return xml.replace(at + 11, end - at - 11, value);
}

// What the file saved is checked and said, and the conversion still succeeds.
// A component identifier cut or numbered from its compound's name is said
// once for the whole file, with the name it stands for; names that fit whole
// ("Water 2" is WATER-2) are not.
TEST(Checks, NameTheCompoundOfEveryShortenedIdentifier)
{
    fixture::Spec spec;
    spec.compounds = {0, 1, 5}; // Carbon dioxide, Water, Acetone
    spec.extra_compounds = 2;   // Carbon dioxide 2, Water 2
    const auto r = dwsim::import_flowsheet(fixture::flowsheet_xml(spec));
    ASSERT_TRUE(r.ok) << r.reason;
    const auto column = std::find_if(r.document.blocks.begin(), r.document.blocks.end(),
                                     [](const toolkit::Block& b) { return b.column.has_value(); });
    ASSERT_NE(column, r.document.blocks.end());
    const auto& ids = column->column->components;
    ASSERT_EQ(ids.size(), 5u);
    std::map<std::string, std::string> said; // compound -> identifier
    for (const simdata::Warning& w : r.warnings) {
        const std::string prefix = "component ", middle = " stands for \"";
        if (w.text.rfind(prefix, 0) != 0)
            continue;
        const auto m = w.text.find(middle);
        ASSERT_NE(m, std::string::npos) << w.text;
        EXPECT_TRUE(w.block.empty()) << w.text;
        EXPECT_FALSE(w.estimated);
        said[w.text.substr(m + middle.size(), w.text.size() - m - middle.size() - 1)] =
            w.text.substr(prefix.size(), m - prefix.size());
    }
    const std::map<std::string, std::string> expected = {
        {"Carbon dioxide", std::string(ids[0].trimmed())},
        {"Carbon dioxide 2", std::string(ids[3].trimmed())}};
    EXPECT_EQ(said, expected);
    EXPECT_NE(ids[0], ids[3]);
}

TEST(Checks, WarnAboutBalancesAndStaleSplits)
{
    fixture::Spec spec;
    const std::string xml = fixture::flowsheet_xml(spec);
    const auto clean = dwsim::import_flowsheet(xml);
    ASSERT_TRUE(clean.ok) << clean.reason;
    EXPECT_FALSE(has_warning(clean, "balance"));
    EXPECT_FALSE(has_warning(clean, "stale"));

    // The distillate (the third object) with its first compound 1 % high, in the
    // mixture and its liquid alike.
    const std::string id_anchor = "<Name>MAT-5eed0003";
    const auto b = xml.find(id_anchor);
    ASSERT_NE(b, std::string::npos);
    const auto v = xml.find("<MolarFlow>", b) + 11;
    const double saved = std::strtod(xml.c_str() + v, nullptr);
    char more[32];
    std::snprintf(more, sizeof more, "%.15g", saved * 1.01);
    std::string unbalanced = with_molar_flow(xml, id_anchor, 0, more); // mixture
    // The liquid phase's first compound: mixture, 2 more, then the liquid's.
    unbalanced = with_molar_flow(unbalanced, id_anchor, 3, more);
    const auto r = dwsim::import_flowsheet(unbalanced);
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_TRUE(has_warning(r, "column \"Column 12\": the saved streams do not close the "
                               "balance of Methanol"));
    EXPECT_FALSE(has_warning(r, "stale"));

    // Only the liquid phase changed: a split that no longer matches.
    const auto stale = dwsim::import_flowsheet(with_molar_flow(xml, id_anchor, 3, more));
    ASSERT_TRUE(stale.ok) << stale.reason;
    EXPECT_TRUE(has_warning(stale, "stream \"Distillate\": its liquid and vapour component flows "
                                   "disagree with its overall flows"));
}

} // namespace
} // namespace dwsim_test
