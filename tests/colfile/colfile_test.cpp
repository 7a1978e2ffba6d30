// The column data file: whole files against golden copies, the line count for
// any column size, and the extension rule.

#include "colfile/colfile.h"

#include "sample_column.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using simdata::ASPSIMINFO;
using simdata::COLUMN;
using simdata::STREAM;
using simdata::UNITS;

using namespace sample;

namespace {

// --- Golden files -------------------------------------------------------------------------------

// One component with a one-character name, stored with the blank that field_text keeps.
COLUMN one_component_column()
{
    COLUMN col = sample_column(1, 2, {"MATERIAL"}, {"MATERIAL", "MATERIAL"});
    col.name = "T1";
    col.comp_names[0] = "A ";
    return col;
}

// The middle feed carries heat, not material: it counts but is not listed.
COLUMN mixed_streams_column()
{
    COLUMN col = sample_column(3, 4, {"MATERIAL", "HEAT", "MATERIAL"}, {"MATERIAL", "MATERIAL"});
    col.name = "RADFRAC1";
    col.comp_names = {"WATER", "METHANOL", "N2"};
    // Index 1 is the heat feed, so this id belongs to a stream that is counted but not listed,
    // whereas the renamed product below is a material stream.
    col.feeds[1].id = "Q-IN";
    col.products[1].id = "BOTTOMS";
    return col;
}

// Values on the edges of every conversion: where %g changes between fixed and
// exponent form, where rounding carries into a new digit, signs of zero.
COLUMN number_corners_column()
{
    COLUMN col = sample_column(4, 5, {"MATERIAL", "MATERIAL", "MATERIAL"}, {"MATERIAL"});
    col.name = "EDGES";
    col.comp_names = {"H2O", "CO2", "H2", "CH4"};
    const double temps[] = {99.95, 100.0, 999.0, 999.5, 1e-5};
    const double pres[] = {99999.5, 100000.0, 123456.7, 1e7, 0.0001};
    const double duties[] = {-0.0, 0.0, -1.23456789e-300, 9.87654321e300, -12345678.5};
    // The bound must match both the five stages asked of sample_column and the length of the three
    // arrays above.
    for (int k = 0; k < 5; ++k) {
        simdata::TRAY& t = col.trays[k];
        t.temp = temps[k];
        t.pres = pres[k];
        t.duty = duties[k];
    }
    col.trays[0].liq_flow = 0.0;
    col.trays[0].vap_flow = 123456789.5;
    col.trays[1].liq_flow = 0.00001;
    // %g takes exponent form below 1e-4, but judges this after rounding. At six significant
    // digits, for example, this value rounds up to 0.0001 and prints in fixed form, while 0.00001
    // above prints as 1e-05.
    col.trays[1].vap_flow = 0.000099999999995;
    col.trays[2].liq_enth = -285830000.0;
    col.trays[2].vap_enth = -241818000.25;
    col.trays[3].liq_entr = -0.0;
    // The smallest positive double, a subnormal.
    col.trays[3].vap_entr = 5e-324;
    // Assigning a whole list replaces its length too, so it must keep one fraction for each of the
    // four components, or the column is refused.
    col.trays[4].x = {0.0, 1.0, 1e-12, 0.999999995};
    col.trays[4].y = {-0.0, 1e-100, 0.123456785, 1.0000000049};

    col.feeds[0].temp = 99.95;
    col.feeds[0].pres = 100000.0;
    col.feeds[1].temp = 373.15;
    col.feeds[1].pres = 1234567.0;
    col.feeds[2].temp = 999.5;
    col.feeds[2].pres = 999999.5;
    split_flow(col.feeds[0], 0.0, 0.004);
    split_flow(col.feeds[1], 1.0, 0.004 * 2.0);
    split_flow(col.feeds[2], 1.0 / 3.0, 1e-7);
    col.feeds[0].liq_enth = -0.0;
    col.feeds[0].vap_enth = -1.5e-6;
    col.feeds[1].liq_entr = 1e20;
    col.feeds[2].x = {1.0, 0.0, 0.00001, 0.000099999995};
    col.products[0].temp = 1000.0;
    col.products[0].pres = 0.000012345;
    split_flow(col.products[0], 0.25, -0.0);
    // These add up to 0.9375, not 1, and the save is still expected to succeed.
    col.products[0].y = {0.5, 0.25, 0.125, 0.0625};
    // One entry per feed. Stages 100 and 999 lie beyond this column's five stages, so the case
    // also relies on stage numbers not being checked against the stage count.
    col.feed_stage = {1, 100, 5};
    col.product_stage = {999};
    return col;
}

// The name serves as test name, as folder of the golden copy and as name of the saved file, so it
// must be unique and hold only letters, digits and underscores. The functions are called when the
// test runs, not when the case is listed.
struct GoldenCase {
    const char* name;
    COLUMN (*column)();
    UNITS (*units)();
};

// GoogleTest finds this by argument-dependent lookup; without it, a failing case would be shown as
// raw bytes.
void PrintTo(const GoldenCase& c, std::ostream* os)
{
    *os << c.name;
}

UNITS one_character_units()
{
    UNITS u = sample_units();
    u.temp = "C "; // a one-character label as field_text stores it
    return u;
}

class GoldenFile : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenFile, MatchesByteForByte)
{
    const GoldenCase& gc = GetParam();
    const fs::path expected_path = tsupport::test_data() / "colfile" / gc.name / "expected.COL";
    tsupport::TempFolder dir("colfile");
    // The name has no extension, and save_file changes the string in place: "mixed_streams" comes
    // back as "mixed_streams.COL", which is the file read and copied below.
    std::string path = (dir.path() / gc.name).string();
    ASSERT_EQ(colfile::save_file(path, gc.column(), sample_info(), gc.units()), 0);
    const std::string actual = tsupport::read_file(path);
    if (actual != tsupport::read_file(expected_path)) {
        // The copy goes to the working directory, outside the temporary folder, and replaces one
        // kept by an earlier run.
        const fs::path keep = fs::current_path() / (std::string(gc.name) + ".actual.COL");
        fs::copy_file(path, keep, fs::copy_options::overwrite_existing);
        FAIL() << "differs from " << expected_path << "; written output kept in " << keep;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GoldenFile,
    ::testing::Values(GoldenCase{"one_component", one_component_column, one_character_units},
                      GoldenCase{"mixed_streams", mixed_streams_column, sample_units},
                      GoldenCase{"number_corners", number_corners_column, sample_units}),
    [](const ::testing::TestParamInfo<GoldenCase>& p) { return std::string(p.param.name); });

// --- Line count ---------------------------------------------------------------------------------

struct SizeCase {
    const char* name;
    int ncomp;
    int nstages;
    std::vector<std::string> feeds;
    std::vector<std::string> products;
    int material; // Fm + Pm, counted by hand
};

void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << c.name;
}

class LineCount : public ::testing::TestWithParam<SizeCase> {};

// Every LF must follow a CR and every CR must precede an LF, so counting the LFs counts the CRLF
// pairs.
TEST_P(LineCount, FollowsTheCountsAndEndsEveryLineWithCrLf)
{
    const SizeCase& sc = GetParam();
    const COLUMN col = sample_column(sc.ncomp, sc.nstages, sc.feeds, sc.products);
    const std::string text = colfile::format_file(col, sample_info(), sample_units());

    std::size_t lines = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at byte " << i;
            ++lines;
        } else if (text[i] == '\r') {
            ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare CR at byte " << i;
        }
    }
    const std::size_t C = sc.ncomp, N = sc.nstages, M = sc.material;
    // Streams that are not material add no lines. For "mixed", with C = 5, N = 12 and M = 5, this
    // is 64 + 5 + 60 + 60 + 55 = 244; for "empty" only the fixed 64 remain.
    EXPECT_EQ(lines, 64 + C + 5 * N + N * C + M * (6 + C));
    // A refused column gives an empty text, for which size() - 4 would wrap round and substr would
    // throw.
    ASSERT_GE(text.size(), 4u);
    EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n") << "the last line must be blank";

    // Counted afresh because the case's own number covers feeds and products together.
    int material_feeds = 0;
    // With a start of 0, rfind can match only at the beginning, so this is a prefix test:
    // "MATERIALS" counts, "Material" and "MATERIA" do not.
    for (const auto& t : sc.feeds)
        material_feeds += t.rfind("MATERIAL", 0) == 0 ? 1 : 0;
    if (material_feeds == 0) {
        // Both feed headings remain without any material feed, one directly after the other, with
        // a single blank line before the products.
        EXPECT_NE(text.find("[### Feed Information]\r\n"
                            "[### Feed Compositions (Molar Fraction)]\r\n\r\n"
                            "[### Product Information]\r\n"),
                  std::string::npos);
    }
}

// Ten feeds and twenty products, all material, make up the 30 streams of the "largest" case.
const std::vector<std::string> kTenFeeds(10, "MATERIAL");
const std::vector<std::string> kTwentyProducts(20, "MATERIAL");

// Setting one count to zero drops its terms from the sum: "no_components" expects 64 + 25 + 2 * 6
// = 101 lines.
INSTANTIATE_TEST_SUITE_P(
    Sizes, LineCount,
    ::testing::Values(
        SizeCase{"empty", 0, 0, {}, {}, 0},
        SizeCase{"no_components", 0, 5, {"MATERIAL"}, {"MATERIAL"}, 2},
        SizeCase{"no_stages", 4, 0, {"MATERIAL"}, {}, 1},
        SizeCase{"no_material_streams", 3, 6, {"HEAT", "WORK"}, {"HEAT"}, 0},
        SizeCase{"mixed",
                 5,
                 12,
                 {"HEAT", "MATERIAL", "WORK", "MATERIAL"},
                 {"MATERIAL", "HEAT", "MATERIAL", "MATERIAL"},
                 5},
        // Only the first eight characters decide, case-sensitively.
        SizeCase{"type_spelling", 2, 3, {"MATERIALS", "Material", "MATERIA"}, {"MATERIAL"}, 2},
        SizeCase{"largest", 100, 300, kTenFeeds, kTwentyProducts, 30}),
    [](const ::testing::TestParamInfo<SizeCase>& p) { return std::string(p.param.name); });

TEST(FormatFile, RefusesCountsTheListsDoNotHold)
{
    COLUMN col = sample_column(2, 3, {"MATERIAL"}, {"MATERIAL"});
    // The tray list still has its three entries, so the count and the list now disagree.
    col.nstages = 4;
    tsupport::TempFolder dir("colfile");
    std::string path = (dir.path() / "col").string();
    EXPECT_EQ(colfile::save_file(path, col, sample_info(), sample_units()),
              colfile::kInconsistentColumn);
    EXPECT_FALSE(fs::exists(path));

    // Each list against its count, one fault at a time.
    const std::pair<const char*, void (*)(COLUMN&)> faults[] = {
        {"more feeds counted", [](COLUMN& c) { c.nfeeds = 2; }},
        {"fewer products counted", [](COLUMN& c) { c.nproducts = 0; }},
        {"a feed stage missing", [](COLUMN& c) { c.feed_stage.clear(); }},
        {"a component name missing", [](COLUMN& c) { c.comp_names.pop_back(); }},
        {"a tray short of a fraction", [](COLUMN& c) { c.trays[1].y.pop_back(); }},
        {"a material stream short of a fraction", [](COLUMN& c) { c.products[0].x.pop_back(); }},
        {"a negative count",
         [](COLUMN& c) {
             // No list has length -1, so the count must be refused even with no trays left.
             c.nstages = -1;
             c.trays.clear();
         }},
    };
    for (const auto& [what, fault] : faults) {
        // A fresh column each time keeps one fault from hiding the next.
        col = sample_column(2, 3, {"MATERIAL"}, {"MATERIAL"});
        fault(col);
        // format_file reports a refusal as an empty text, which cannot be mistaken for a column:
        // even one with all counts zero has 64 lines.
        EXPECT_TRUE(colfile::format_file(col, sample_info(), sample_units()).empty()) << what;
    }
    // A stream that is not a material one needs no fractions.
    col = sample_column(2, 3, {"HEAT"}, {"MATERIAL"});
    col.feeds[0].x.clear();
    col.feeds[0].y.clear();
    EXPECT_FALSE(colfile::format_file(col, sample_info(), sample_units()).empty());
}

// --- Extension ----------------------------------------------------------------------------------

struct ExtensionCase {
    // Both names are relative to the test's temporary folder; the second is what the path must
    // read after the save.
    const char* given;
    const char* written;
};

void PrintTo(const ExtensionCase& c, std::ostream* os)
{
    *os << c.given;
}

class Extension : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(Extension, IsAppendedWhenTheFileNameHasNoDot)
{
    tsupport::TempFolder dir("colfile");
    // A folder with a dot in its name shows that only the last path component decides. Both
    // folders must exist beforehand, because saving does not create them.
    fs::create_directory(dir.path() / "dir.x");
    fs::create_directory(dir.path() / "dir");
    // Joined as plain text, so that the given spelling reaches save_file unchanged.
    const std::string base = dir.path().string() + "/";
    std::string path = base + GetParam().given;
    const COLUMN col = sample_column(1, 1, {}, {});
    ASSERT_EQ(colfile::save_file(path, col, sample_info(), sample_units()), 0);
    EXPECT_EQ(path, base + GetParam().written);
    // The path holds UTF-8. On Windows, an fs::path made from a plain char string would be read in
    // the native narrow encoding and "S\xC3\xA4ule" looked up under another name; u8string states
    // the encoding.
    EXPECT_TRUE(fs::exists(fs::path(std::u8string(path.begin(), path.end()))));
}

#ifdef _WIN32
// Here the backslash separates folders, so the dot belongs to the folder and the file name "col1"
// has none.
const ExtensionCase kBackslashCase{"dir.x\\col1", "dir.x\\col1.COL"};
#else
// A backslash is an ordinary character of a POSIX file name.
const ExtensionCase kBackslashCase{"dir.x\\col1", "dir.x\\col1"};
#endif

// A trailing dot, as in "col.", counts as a dot too. Without a naming function GoogleTest numbers
// these cases from 0; texts such as "a.txt" would not be valid test names.
INSTANTIATE_TEST_SUITE_P(Rules, Extension,
                         ::testing::Values(ExtensionCase{"col1", "col1.COL"},
                                           ExtensionCase{"a.txt", "a.txt"},
                                           ExtensionCase{"dir.x/col1", "dir.x/col1.COL"},
                                           ExtensionCase{"dir/col.1", "dir/col.1"},
                                           ExtensionCase{"dir.x/col.", "dir.x/col."},
                                           ExtensionCase{"S\xC3\xA4ule", "S\xC3\xA4ule.COL"},
                                           kBackslashCase));

} // namespace
