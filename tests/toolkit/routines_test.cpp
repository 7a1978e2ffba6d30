// Every toolkit request answered from the small document.

#include "support.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace tktest;

// Puts the toolkit's requests to a small known document and compares the answers field by field,
// blank padding included. The Routines fixture opens that document afresh for each test, so a test
// that closes it does not disturb the others. The ExactNumbers tests build documents of their own
// and compare the doubles that come back with strtod. Refused runs one table of column requests
// against wrong blocks, a wrong column and a closed document, and Init tries what TKINIT accepts.
// Outputs often start as '#' or -1, so that a part the toolkit leaves unwritten shows up.
class Routines : public testing::Test {
  protected:
    // Members are destroyed in reverse order, so the folder outlives the toolkit that was opened
    // through it; keep it declared first.
    tsupport::TempFolder folder{"toolkit"};
    toolkit::BuiltinToolkit tk;

    // A fatal failure here keeps the test body from running, so the tests can take an open
    // document for granted.
    void SetUp() override { ASSERT_EQ(open_text(tk, folder, small_document), 0) << tk.reason(); }
};

TEST_F(Routines, SummaryTextsAreBlankPaddedToTheirWidths)
{
    std::vector<char> t1(20, '#'), runid(8, '#'), date(80, '#'), t4(80, '#');
    std::vector<i32> b(6, -1), d(17, -1);
    i32 a = -1, nblocks = -1, nstreams = -1, c = -1;
    tk.TKINFO(t1, runid, date, t4, a, b, nblocks, nstreams, c, d);
    EXPECT_EQ(std::string(t1.begin(), t1.end()), padded("SMALL TEST", 20));
    EXPECT_EQ(std::string(runid.begin(), runid.end()), "RUN1    ");
    EXPECT_EQ(std::string(date.begin(), date.end()), padded("16-DEC-2026 10:52:28", 80));
    EXPECT_EQ(std::string(t4.begin(), t4.end()), padded("A two-component column", 80));
    EXPECT_EQ(nblocks, 3);
    EXPECT_EQ(nstreams, 4);
}

TEST_F(Routines, BlockCatalogueInDocumentOrderWithBlanksBeyondIt)
{
    // Room for four blocks where the document has three: the fourth field of each array must come
    // back as blanks, not as the '#' it started with.
    std::vector<char> ids(4 * 8, '#'), types(4 * 12, '#');
    i32 status = -1;
    tk.TKBIDS(4, ids, types, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::string(ids.begin(), ids.end()), "B1      M1      P1              ");
    EXPECT_EQ(field(types, 0, 12), "RADFRAC     ");
    EXPECT_EQ(field(types, 2, 12), "PETROFRAC   ");
    EXPECT_EQ(field(types, 3, 12), std::string(12, ' '));
}

TEST_F(Routines, ConnectionsAndPortsPairUpPositionByPosition)
{
    i32 nin = -1, nout = -1, status = -1;
    tk.TKCNTN("B1", nin, nout, status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(nin, 2);
    ASSERT_EQ(nout, 2);

    // Two connections a side at 8 characters each; the counts from TKCNTN above decide these
    // sizes.
    std::vector<char> in_ids(16), in_types(16), out_ids(16), out_types(16);
    tk.TKCNCT("B1", nin, nout, in_ids, in_types, out_ids, out_types, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::string(in_ids.begin(), in_ids.end()), "FEED    QREB    ");
    // MATERIAL fills its 8 characters, so nothing separates it from HEAT. The fields can be told
    // apart by width alone, not by looking for blanks.
    EXPECT_EQ(std::string(in_types.begin(), in_types.end()), "MATERIALHEAT    ");
    EXPECT_EQ(std::string(out_ids.begin(), out_ids.end()), "DIST    BOT     ");

    // Port names are 4 characters wide. On the inlet side F(IN fills the first field and the
    // second, for QREB, is blank; on the outlet side LD is padded and B(OU is not.
    std::vector<char> in_ports(8), out_ports(8);
    std::vector<i32> in_stages(2), in_infos(2), out_stages(2), out_infos(2);
    tk.TKPORT("B1", nin, nout, in_ports, in_stages, in_infos, out_ports, out_stages, out_infos,
              status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::string(in_ports.begin(), in_ports.end()), "F(IN    ");
    EXPECT_EQ(std::string(out_ports.begin(), out_ports.end()), "LD  B(OU");
    // Entry i here belongs to entry i of the identifiers: FEED enters on stage 2 and QREB on stage
    // 3.
    EXPECT_EQ(in_stages, (std::vector<i32>{2, 3}));
    EXPECT_EQ(in_infos, (std::vector<i32>{1, 4}));
    EXPECT_EQ(out_stages, (std::vector<i32>{1, 3}));
    EXPECT_EQ(out_infos, (std::vector<i32>{2, 3}));

    // The block is named as the caller passes it: its own length, or padded.
    tk.TKCNTN(padded("B1", 8), nin, nout, status);
    EXPECT_EQ(status, 0);
    // Case counts in block names: b1 is not B1.
    tk.TKCNTN("b1", nin, nout, status);
    EXPECT_NE(status, 0);
}

TEST_F(Routines, ColumnCountsAndCatalogue)
{
    i32 ns = -1, nc = -1, np = -1, ncol = -1, npa = -1;
    tk.TKPROF("B1", 1, ns, nc, np);
    EXPECT_EQ(ns, 3);
    EXPECT_EQ(nc, 2);
    EXPECT_EQ(np, 2);
    tk.TKNCOL("B1", ncol);
    EXPECT_EQ(ncol, 1);
    tk.TKNICS("P1", npa);
    EXPECT_EQ(npa, 2);
    // A block without a column still gets an answer, 0, in place of the 2 left over from P1.
    tk.TKNICS("M1", npa);
    EXPECT_EQ(npa, 0);

    // Sized by the profile count that TKPROF gave: 2 codes, and 2 names of 12 characters make 24.
    std::vector<i32> codes(2);
    std::vector<char> names(24);
    i32 status = -1;
    tk.TKPROP("B1", 1, 2, codes, names, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(codes, (std::vector<i32>{1, 7}));
    EXPECT_EQ(std::string(names.begin(), names.end()), "B_TEMP      DUTY        ");
}

TEST_F(Routines, StageProfileByIdentifierTrailingBlanksIgnoredCaseKept)
{
    std::vector<double> v(3, -1);
    std::vector<char> t12(12, '#'), t16(16, '#');
    i32 status = -1;
    tk.TKPRO1("B1", padded("B_TEMP", 12), 1, 3, v, t12, t16, status);
    EXPECT_EQ(status, 0) << tk.reason();
    EXPECT_EQ(v, (std::vector<double>{300.0, 310.0, 320.0}));
    EXPECT_EQ(std::string(t12.begin(), t12.end()), "TEMPERATURE ");
    EXPECT_EQ(std::string(t16.begin(), t16.end()), padded("K", 16));

    tk.TKPRO1("B1", "DUTY", 1, 3, v, t12, t16, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(v, (std::vector<double>{-1000.0, 0.0, 1200.5}));

    // Near misses, each for a different reason: wrong case, a profile this column lacks, a name
    // cut short and a leading blank. Only trailing blanks are forgiven.
    for (std::string_view missing : {"b_temp", "LIQ_FLOW", "B_TEM", " B_TEMP"}) {
        // Reset for each name, so that a request which leaves the status alone is caught instead
        // of passing on the previous refusal.
        status = 0;
        tk.TKPRO1("B1", missing, 1, 3, v, t12, t16, status);
        EXPECT_NE(status, 0) << missing;
    }
    EXPECT_NE(tk.reason().find("B_TEMP"), std::string::npos) << tk.reason();
}

TEST_F(Routines, CompositionIsStageMajor)
{
    std::vector<char> ids(16, '#'), t12(12), t16(16, '#');
    std::vector<double> v(6, -1);
    i32 status = -1;
    tk.TKPRO2("B1", "Y", 1, 2, ids, 3, v, t12, t16, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::string(ids.begin(), ids.end()), "C1      C2      ");
    // Stage s and component c, both from 0, lie at v[s * 2 + c]: 0.95 and 0.05 are C1 and C2 on
    // the first stage, 0.7 and 0.3 on the second.
    EXPECT_EQ(v, (std::vector<double>{0.95, 0.05, 0.7, 0.3, 0.4, 0.6}));
    EXPECT_EQ(std::string(t12.begin(), t12.end()), "MOLE-FRAC   ");
    EXPECT_EQ(std::string(t16.begin(), t16.end()), std::string(16, ' '));

    tk.TKPRO2("B1", "Z", 1, 2, ids, 3, v, t12, t16, status);
    EXPECT_NE(status, 0);
}

TEST_F(Routines, CompositionWithFewerComponentsThanTheColumnKeepsTheCallersStride)
{
    std::vector<char> ids(8);
    std::vector<char> t12(12), t16(16);
    std::vector<double> v(3, -1);
    i32 status = -1;
    // One component is asked for of the column's two, so the values must lie 1 apart. Stepping by
    // the column's own 2 would put them at 0, 2 and 4, past the end of the 3 elements the caller
    // gave.
    tk.TKPRO2("B1", "X", 1, 1, ids, 3, v, t12, t16, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(v, (std::vector<double>{0.9, 0.5, 0.2}));
}

TEST_F(Routines, TrayReportDescriptionsAndFirstMatchingSet)
{
    i32 npoints = -1, nsets = -1;
    tk.TKTREP("B1", 1, npoints, nsets);
    EXPECT_EQ(npoints, 3);
    EXPECT_EQ(nsets, 4);

    std::vector<i32> stages(3);
    std::vector<char> prop(12), q8(8), phase(8), comp(8, '#'), q4(4, '#'), basis(4), t12(12),
        t16(16);
    std::vector<double> v(3);
    i32 status = -1;
    // Sets are numbered from 1, and the request returns the set's description together with its
    // values. That description is what TKTPRP takes further down to find a set again.
    tk.TKNTPR("B1", 1, 2, npoints, stages, prop, q8, phase, comp, q4, basis, v, t12, t16, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(stages, (std::vector<i32>{1, 2, 3}));
    EXPECT_EQ(std::string(prop.begin(), prop.end()), "SMX         ");
    EXPECT_EQ(std::string(phase.begin(), phase.end()), "LIQUID  ");
    // A qualifier the set does not have comes back as blanks over its full width, which is why
    // comp and q4 start out as '#'.
    EXPECT_EQ(std::string(comp.begin(), comp.end()), "        ");
    EXPECT_EQ(std::string(q4.begin(), q4.end()), "    ");
    EXPECT_EQ(std::string(basis.begin(), basis.end()), "MOLE");
    EXPECT_EQ(v, (std::vector<double>{-10, -20, -30}));
    EXPECT_EQ(std::string(t16.begin(), t16.end()), padded("J/KMOL-K", 16));

    // The report has 4 sets, so 0 and 5 lie just outside on either side.
    for (i32 set : {0, 5, -1}) {
        status = 0;
        tk.TKNTPR("B1", 1, set, npoints, stages, prop, q8, phase, comp, q4, basis, v, t12, t16,
                  status);
        EXPECT_NE(status, 0) << set;
    }

    // Asked with full-width padded descriptions, as the description request
    // returned them: the first LIQUID/MOLE set wins over the later duplicate.
    tk.TKTPRP("B1", 1, npoints, stages, padded("SMX", 12), std::string(8, ' '), padded("LIQUID", 8),
              std::string(8, ' '), std::string(4, ' '), "MOLE", v, t12, t16, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(v, (std::vector<double>{-10, -20, -30}));
    // The same property and phase on another basis is another set, with its own values.
    tk.TKTPRP("B1", 1, npoints, stages, "SMX", "", "LIQUID", "", "", "MASS", v, t12, t16, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(v, (std::vector<double>{-1, -2, -3}));
    // The whole description has to match: SMX, LIQUID and MASS each occur above, but no set joins
    // SMX and MASS with VAPOR.
    tk.TKTPRP("B1", 1, npoints, stages, "SMX", "", "VAPOR", "", "", "MASS", v, t12, t16, status);
    EXPECT_NE(status, 0);
    // Naming a component where the set's own is blank is a mismatch; the extra qualifier is not
    // ignored.
    tk.TKTPRP("B1", 1, npoints, stages, "SMX", "", "LIQUID", "C1", "", "MOLE", v, t12, t16, status);
    EXPECT_NE(status, 0);
}

TEST_F(Routines, StreamPropertyListAndItsComponentArray)
{
    i32 n = -1, status = -1;
    tk.TKNSPR("FEED", n, status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(n, 7);

    const auto N = static_cast<std::size_t>(n);
    std::vector<char> names(N * 12, '#'), q8(N * 8, '#'), phases(N * 8, '#'), comps(N * 8, '#'),
        q4(N * 4, '#'), bases(N * 4, '#'), t12(N * 12, '#'), t16(N * 16, '#');
    std::vector<double> v(N, -1);
    tk.TKSPRP("FEED", n, names, q8, phases, comps, q4, bases, v, t12, t16, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(field(names, 0, 12), "TEMP        ");
    // A repeated name is not merged: both TEMP entries come back, with 350.5 first and 999.0
    // second.
    EXPECT_EQ(field(names, 1, 12), "TEMP        ");
    EXPECT_EQ(v[0], 350.5);
    EXPECT_EQ(v[1], 999.0);
    EXPECT_EQ(field(phases, 4, 8), "VAPOR   ");
    EXPECT_EQ(field(bases, 6, 4), "MASS");
    EXPECT_EQ(field(bases, 0, 4), "    ");
    EXPECT_EQ(field(q8, 6, 8), "Q8      ");
    EXPECT_EQ(field(q4, 6, 4), "Q4  ");
    EXPECT_EQ(field(t12, 0, 12), "TEMPERATURE ");
    EXPECT_EQ(field(t16, 6, 16), padded("J/KG", 16));
    EXPECT_EQ(field(t16, 1, 16), std::string(16, ' '));
    // Distinct components in order of first appearance, then blanks: not the
    // component of each entry.
    EXPECT_EQ(std::string(comps.begin(), comps.end()),
              "C1      C2      " + std::string(5 * 8, ' '));

    // QREB exists but has no properties, which is a success with a count of 0. An unknown stream
    // has to be told apart from it by the status.
    tk.TKNSPR("QREB", n, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(n, 0);
    tk.TKNSPR("NOPE", n, status);
    EXPECT_NE(status, 0);
    // A count of 0 asks for no data at all, and the unknown stream must still be refused.
    tk.TKSPRP("NOPE", 0, names, q8, phases, comps, q4, bases, v, t12, t16, status);
    EXPECT_NE(status, 0);
}

// Makes each literal a property of the single stream S, so that one TKSPRP request brings all of
// them back in order. For example, 9007199254740993 is 2 to the 53rd plus 1, which no double
// holds, so it has to read as 9007199254740992.
TEST(ExactNumbers, DecimalsReadAsTheNearestDouble)
{
    tsupport::TempFolder folder{"toolkit"};
    toolkit::BuiltinToolkit tk;
    const char* texts[] = {
        "0.1", "0.30000000000000004", "2.2250738585072011e-308", "-101325.00000000001",
        "1.7976931348623157e308", "9007199254740993", "0.1234567890123456789012345",
        // Numbers the JSON parser's own conversion got
        // wrong, read by the fast path and by the parse tree.
        "12345678901234567890123456789e279", "0.05e309", "0.0000000001e309", "1e-400"};
    std::string doc = R"({"summary_format":1,"run_id":"","date":"","blocks":[],
                          "streams":[{"id":"S","type":"MATERIAL","properties":[)";
    // The pointer comparison is true for the first literal alone, which gets no comma before it.
    for (const char* t : texts)
        doc += std::string(t == texts[0] ? "" : ",") + R"({"name":"P","value":)" + t + "}";
    doc += "]}]}";
    ASSERT_EQ(open_text(tk, folder, doc), 0) << tk.reason();

    const std::size_t n = std::size(texts);
    // The text outputs are never looked at, so requests of equal width share a buffer and
    // overwrite one another; only v matters.
    std::vector<char> a12(n * 12), a8(n * 8), a4(n * 4), a16(n * 16);
    std::vector<double> v(n);
    i32 status = -1;
    tk.TKSPRP("S", i32(n), a12, a8, a8, a8, a4, a4, v, a12, a16, status);
    ASSERT_EQ(status, 0);
    for (std::size_t i = 0; i < n; ++i)
        EXPECT_EQ(v[i], std::strtod(texts[i], nullptr)) << texts[i];
}

// Decimals in every form a writer uses, most of them within the reach of a
// single multiplication or division by a power of ten, some just past it (17
// to 20 digits, exponents past 22): each must read as strtod reads it.
TEST(ExactNumbers, EveryFormReadsAsStrtodReadsIt)
{
    // A fixed seed gives the same engine sequence on each run, so a failure can be repeated. The
    // distributions may still draw differently with another standard library.
    std::mt19937_64 rng(1217);
    std::uniform_int_distribution<int> length(1, 20);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> exponent(-40, 40);
    // 0 is a bare integer, 1 has a decimal point, 2 and 3 add an exponent with e or E. A single
    // digit gets no point in any form, so form 2 can give 7e-5.
    std::uniform_int_distribution<int> form(0, 3);
    std::vector<std::string> texts;
    for (int k = 0; k < 20000; ++k) {
        std::string t = k % 2 ? "-" : "";
        const int n = length(rng);
        std::string digits;
        for (int i = 0; i < n; ++i)
            digits += static_cast<char>('0' + digit(rng));
        if (digits.size() > 1 && digits[0] == '0')
            digits[0] = '1'; // no leading zero before more digits
        const int f = form(rng);
        if (f == 0 || digits.size() == 1) {
            t += digits;
        } else {
            // Leaves at least one digit on each side of the point, as JSON requires: five digits
            // allow positions 1 to 4, and 12345 split at 2 becomes 12.345. A single digit must not
            // get here, since the remainder would then be taken by zero.
            const std::size_t point = 1 + rng() % (digits.size() - 1);
            t += digits.substr(0, point) + "." + digits.substr(point);
        }
        // With at most 20 digits and exponents from -40 to 40, no number comes near overflow,
        // which would make the reader refuse the whole document.
        if (f >= 2)
            t += (f == 2 ? "e" : "E") + std::to_string(exponent(rng));
        texts.push_back(t);
    }

    tsupport::TempFolder folder{"toolkit"};
    toolkit::BuiltinToolkit tk;
    std::string doc = R"({"summary_format":1,"run_id":"","date":"","blocks":[],
                          "streams":[{"id":"S","type":"MATERIAL","properties":[)";
    for (std::size_t i = 0; i < texts.size(); ++i)
        doc += std::string(i == 0 ? "" : ",") + R"({"name":"P","value":)" + texts[i] + "}";
    doc += "]}]}";
    ASSERT_EQ(open_text(tk, folder, doc), 0) << tk.reason();

    const std::size_t n = texts.size();
    std::vector<char> a12(n * 12), a8(n * 8), a4(n * 4), a16(n * 16);
    std::vector<double> v(n);
    i32 status = -1;
    tk.TKSPRP("S", i32(n), a12, a8, a8, a8, a4, a4, v, a12, a16, status);
    ASSERT_EQ(status, 0);
    int wrong = 0;
    // Stops after ten mismatches, so that a general fault does not print thousands of lines.
    for (std::size_t i = 0; i < n && wrong < 10; ++i) {
        // An integer keeps no sign of zero, as a parse tree keeps it.
        const double expected = texts[i] == "-0" ? 0.0 : std::strtod(texts[i].c_str(), nullptr);
        // Compares bits because == takes -0.0 and 0.0 as equal. A text such as -0e5 has to keep
        // its sign, and a plain comparison would not notice its loss.
        if (std::bit_cast<std::uint64_t>(v[i]) != std::bit_cast<std::uint64_t>(expected)) {
            ADD_FAILURE() << texts[i] << " read as " << v[i];
            ++wrong;
        }
    }
}

// Requests that name a block the document lacks, or a block without column
// profiles, or a column other than 1: each must come back refused.
struct Refusal {
    const char* name;
    // True when the request was refused. TKPROF and TKTREP return no status, so for them refusal
    // means that all counts are 0; for the others it means a nonzero status.
    std::function<bool(toolkit::BuiltinToolkit&, std::string_view block, i32 column)> refused;
};

// Lets GoogleTest print a failing case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const Refusal& r)
{
    return os << r.name;
}

// Apart from block and column, each entry passes arguments that suit column 1 of B1, so a refusal
// can come only from the block, the column or the closed document.
const Refusal refusals[] = {
    {"TKPROF",
     [](auto& tk, auto b, i32 col) {
         // Starting from -1 makes the zeros below something the request wrote, not something it
         // left untouched.
         i32 ns = -1, nc = -1, np = -1;
         tk.TKPROF(b, col, ns, nc, np);
         return ns == 0 && nc == 0 && np == 0;
     }},
    {"TKTREP",
     [](auto& tk, auto b, i32 col) {
         i32 np = -1, nsets = -1;
         tk.TKTREP(b, col, np, nsets);
         return np == 0 && nsets == 0;
     }},
    {"TKPROP",
     [](auto& tk, auto b, i32 col) {
         std::vector<i32> codes(2);
         std::vector<char> names(24);
         // Starts as success, so the refusal has to be written by the request; the entries below
         // do the same.
         i32 status = 0;
         tk.TKPROP(b, col, 2, codes, names, status);
         return status != 0;
     }},
    {"TKPRO1",
     [](auto& tk, auto b, i32 col) {
         std::vector<double> v(3);
         std::vector<char> t12(12), t16(16);
         i32 status = 0;
         tk.TKPRO1(b, "B_TEMP", col, 3, v, t12, t16, status);
         return status != 0;
     }},
    {"TKPRO2",
     [](auto& tk, auto b, i32 col) {
         // 3 stages of 2 components each, the full composition of B1.
         std::vector<double> v(6);
         std::vector<char> ids(16), t12(12), t16(16);
         i32 status = 0;
         tk.TKPRO2(b, "X", col, 2, ids, 3, v, t12, t16, status);
         return status != 0;
     }},
    {"TKNTPR",
     [](auto& tk, auto b, i32 col) {
         std::vector<i32> st(3);
         std::vector<double> v(3);
         std::vector<char> p(12), q8(8), ph(8), c(8), q4(4), bs(4), t12(12), t16(16);
         i32 status = 0;
         tk.TKNTPR(b, col, 1, 3, st, p, q8, ph, c, q4, bs, v, t12, t16, status);
         return status != 0;
     }},
    {"TKTPRP",
     [](auto& tk, auto b, i32 col) {
         std::vector<i32> st{1, 2, 3};
         std::vector<double> v(3);
         std::vector<char> t12(12), t16(16);
         i32 status = 0;
         tk.TKTPRP(b, col, 3, st, "SMX", "", "LIQUID", "", "", "MOLE", v, t12, t16, status);
         return status != 0;
     }},
};

class Refused : public testing::TestWithParam<Refusal> {};

// B1 with column 1 has to answer first: it shows that the entry's arguments are good, without
// which the refusals after it would prove nothing. Closing comes last because the document is gone
// from then on.
TEST_P(Refused, ForUnknownBlockBlockWithoutColumnAndColumnTwo)
{
    tsupport::TempFolder folder{"toolkit"};
    toolkit::BuiltinToolkit tk;
    ASSERT_EQ(open_text(tk, folder, small_document), 0);
    EXPECT_FALSE(GetParam().refused(tk, "B1", 1)) << "the column itself answers";
    EXPECT_TRUE(GetParam().refused(tk, "NOPE", 1));
    EXPECT_TRUE(GetParam().refused(tk, "M1", 1));
    EXPECT_TRUE(GetParam().refused(tk, "B1", 2));
    tk.TKCLOS(3, 2, 4, 5);
    EXPECT_TRUE(GetParam().refused(tk, "B1", 1)) << "after the document was closed";
}

INSTANTIATE_TEST_SUITE_P(ColumnRequests, Refused, testing::ValuesIn(refusals),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Routines, BlockRequestsWithoutStatusAnswerZeroForUnknownBlocks)
{
    i32 nin = -1, nout = -1, status = 0, npa = -1, ncol = -1;
    tk.TKCNTN("NOPE", nin, nout, status);
    EXPECT_NE(status, 0);
    EXPECT_EQ(nin, 0);
    EXPECT_EQ(nout, 0);
    tk.TKNICS("NOPE", npa);
    EXPECT_EQ(npa, 0);
    tk.TKNCOL("NOPE", ncol);
    EXPECT_EQ(ncol, 0);
    // M1 is in the document but has no column, and gets the same 0 as an unknown block. From this
    // request alone a caller cannot tell the two apart.
    tk.TKNCOL("M1", ncol);
    EXPECT_EQ(ncol, 0);
}

TEST_F(Routines, CloseForgetsTheDocument)
{
    tk.TKCLOS(3, 2, 4, 5);
    i32 nin = -1, nout = -1, status = 0;
    tk.TKCNTN("B1", nin, nout, status);
    EXPECT_NE(status, 0);
    // The title buffer starts as '#', because after closing it must be overwritten with blanks and
    // not merely left alone.
    std::vector<char> t(20, '#'), r(8), d(80), t4(80);
    std::vector<i32> b(6), dd(17);
    i32 a, nb = -1, ns = -1, c;
    tk.TKINFO(t, r, d, t4, a, b, nb, ns, c, dd);
    // TKINFO reports no status, so a count of 0 blocks is how a caller sees that no document is
    // open.
    EXPECT_EQ(nb, 0);
    EXPECT_EQ(std::string(t.begin(), t.end()), std::string(20, ' '));
}

// TKINIT: the unit set, an open document and two readable data files.
struct InitCase {
    const char* name;
    bool open;
    std::string_view unit_set;
    std::string propnu; // relative to the scratch folder
    std::string units;
    // Whether TKINIT must answer with status 0.
    bool accepted;
};

std::ostream& operator<<(std::ostream& os, const InitCase& c)
{
    return os << c.name;
}

// The first case is the accepted one, and each of the others changes a single thing in it, so a
// refusal points to that one cause.
const InitCase init_cases[] = {
    {"shipped_files", true, "SI", "data/RCPROPNU.DAT", "data/RCUNITS.DAT", true},
    {"english_units", true, "ENG", "data/RCPROPNU.DAT", "data/RCUNITS.DAT", false},
    {"lower_case_si", true, "si", "data/RCPROPNU.DAT", "data/RCUNITS.DAT", false},
    {"no_document", false, "SI", "data/RCPROPNU.DAT", "data/RCUNITS.DAT", false},
    {"propnu_missing", true, "SI", "data/NONE.DAT", "data/RCUNITS.DAT", false},
    {"units_missing", true, "SI", "data/RCPROPNU.DAT", "data/NONE.DAT", false},
    {"units_is_folder", true, "SI", "data/RCPROPNU.DAT", "data", false},
};

class Init : public testing::TestWithParam<InitCase> {};

TEST_P(Init, NeedsSiAnOpenDocumentAndReadableDataFiles)
{
    const InitCase& c = GetParam();
    tsupport::TempFolder folder{"toolkit"};
    std::filesystem::create_directory(folder.path() / "data");
    // Both files are copied for every case, so a case that names NONE.DAT lacks just that one
    // file.
    for (const char* f : {"RCPROPNU.DAT", "RCUNITS.DAT"})
        std::filesystem::copy_file(tsupport::toolkit_data_source() / f, folder.path() / "data" / f);
    toolkit::BuiltinToolkit tk;
    if (c.open) {
        ASSERT_EQ(open_text(tk, folder, small_document), 0);
    }
    // Builds the path as UTF-8 bytes and pads it with blanks to 269 characters, the way a
    // fixed-width caller passes it. The toolkit has to drop the trailing blanks before it can open
    // the file.
    const auto in = [&](const std::string& rel) {
        const std::u8string u = (folder.path() / rel).u8string();
        return padded(std::string(u.begin(), u.end()), 269);
    };
    const std::string propnu = in(c.propnu), units = in(c.units);
    // Neither 0 nor a status the tests expect, so an accepted case passes only if TKINIT itself
    // writes 0.
    i32 status = -7;
    tk.TKINIT(c.unit_set, 2, 3, 4, propnu, 5, units, simdata::kMissingValue, status);
    EXPECT_EQ(status == 0, c.accepted) << tk.reason();
}

INSTANTIATE_TEST_SUITE_P(DataFiles, Init, testing::ValuesIn(init_cases),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
