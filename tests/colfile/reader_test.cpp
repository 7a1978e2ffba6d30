// Reading column data files: every file the writer made reads back to the same
// numbers and writes out to the same bytes; damaged files are refused with the
// line that is wrong.

#include "colfile/colfile.h"
#include "colfile/reader.h"
#include "colfile/tables.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using colfile::ColumnData;
using colfile::read_column_file;
using simdata::STREAM;
using simdata::TRAY;

namespace {

// The file `data` writes to.
std::string written(const ColumnData& data)
{
    // The conversions in `data` are not handed to the writer, so a change to them alone leaves the
    // text as it was. A column whose lists disagree with its counts comes back as an empty string,
    // which the FormatFile cases below rely on.
    return colfile::format_file(data.column, data.info, data.units);
}

// Binary mode keeps each CR LF pair as it is, which the byte comparisons need on a platform that
// would translate line ends. A file that cannot be opened reads as an empty string.
std::string slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every column data file kept with the tests: golden conversions and writer cases.
std::vector<fs::path> column_files()
{
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(tsupport::test_data())) {
        std::string ext = e.path().extension().string();
        // The extension is compared in upper case, so files ending in `.col` and `.COL` are both
        // taken.
        std::transform(ext.begin(), ext.end(), ext.begin(), ::toupper);
        if (e.is_regular_file() && ext == ".COL")
            out.push_back(e.path());
    }
    // Directory iteration has no fixed order; sorting keeps the order of the parameterised tests
    // the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

// Splits at LF and drops one CR before it, so both kinds of line end give the same lines. The end
// of the last line adds no empty entry: "a\r\n\r\nb\r\n" gives "a", "" and "b".
std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        lines.push_back(l);
    }
    return lines;
}

// The numbers after the key of a line, read with strtod field by field.
std::vector<double> numbers_of(const std::string& line)
{
    // A line such as "CSM_HeatDuty =   2,   5.5" gives 2 and 5.5. Without an '=' the search
    // returns npos, and npos + 1 is 0, so the whole line is read. Text that is not a number counts
    // as 0 and an empty line gives no entries, so callers match the key before they index the
    // result.
    std::vector<double> out;
    std::string rest = line.substr(line.find('=') + 1);
    std::istringstream in(rest);
    for (std::string field; std::getline(in, field, ',');)
        out.push_back(std::strtod(field.c_str(), nullptr));
    return out;
}

// Compares the bytes instead of using ==, because == takes 0 and -0 as equal and a NaN as
// different from itself. A lost minus sign on a zero therefore fails the test.
bool same_bits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The parameter is the path of one kept file, and both RoundTrip tests run once for each path.
class RoundTrip : public testing::TestWithParam<fs::path> {};

TEST_P(RoundTrip, ReadsEveryNumberAsPrintedAndWritesTheSameBytes)
{
    const std::string text = slurp(GetParam());
    const auto result = read_column_file(GetParam());
    // The column may be used only after a successful read, so a failure has to end the test here.
    ASSERT_TRUE(result) << result.error.message();
    const simdata::COLUMN& col = result.column->column;
    EXPECT_EQ(written(*result.column), text);

    // LF line ends read to the same column.
    std::string lf = text;
    // Taking out the CRs makes the LF form of the same file. The text written from it is still
    // compared with the original `text`, since the writer puts in CR LF whatever line ends were
    // read.
    lf.erase(std::remove(lf.begin(), lf.end(), '\r'), lf.end());
    const auto from_lf = read_column_file(std::string_view(lf));
    ASSERT_TRUE(from_lf) << from_lf.error.message();
    EXPECT_EQ(written(*from_lf.column), text);

    // Each stage and stream value is the nearest double to its printed text.
    struct StageKey {
        // Pointers to members let one loop check all the paired values: `a` names the field for
        // the third number on the line and `b` the one for the fourth.
        const char* key;
        double TRAY::*a;
        double TRAY::*b;
    };
    const StageKey stage_keys[] = {
        {"CSM_StgByStgTempPress", &TRAY::temp, &TRAY::pres},
        {"CSM_StgByStgLFlowVFlow", &TRAY::liq_flow, &TRAY::vap_flow},
        {"CSM_StgByStgLVEnthalpy", &TRAY::liq_enth, &TRAY::vap_enth},
        {"CSM_StgByStgLVEntropy", &TRAY::liq_entr, &TRAY::vap_entr},
    };
    struct StreamKey {
        const char* key;
        double STREAM::*a;
        double STREAM::*b;
    };
    const StreamKey stream_keys[] = {
        {"TempPress", &STREAM::temp, &STREAM::pres},
        {"LFlowVFlow", &STREAM::liq_flow, &STREAM::vap_flow},
        {"LVEnthalpy", &STREAM::liq_enth, &STREAM::vap_enth},
        {"LVEntropy", &STREAM::liq_entr, &STREAM::vap_entr},
    };
    int checked = 0;
    for (const std::string& line : split_lines(text)) {
        // The key ends at the first blank or '='. A line with neither is taken whole as its key,
        // and then matches none of the names below unless it equals one.
        const std::string key = line.substr(0, line.find_first_of(" ="));
        const std::vector<double> v = numbers_of(line);
        // Stage numbers start at 1 in the file, so stage 1 is trays[0]. A number of 0 wraps round
        // to a huge index, and `at` throws for it just as it does for a stage beyond the last.
        const auto stage = [&](double k) -> const TRAY& { return col.trays.at(size_t(k) - 1); };
        for (const StageKey& sk : stage_keys)
            if (key == sk.key) {
                // The first two numbers are both stage numbers, so the values begin at v[2]. In
                // "2,   2,   331.5,   1.0202e+05" the temperature of stage 2 is 331.5 and its
                // pressure 102020.
                EXPECT_TRUE(same_bits(stage(v[0]).*sk.a, v[2])) << line;
                EXPECT_TRUE(same_bits(stage(v[0]).*sk.b, v[3])) << line;
                ++checked;
            }
        if (key == "CSM_HeatDuty") {
            // A heat duty line gives its stage only once, so its value is v[1] and not v[2].
            EXPECT_TRUE(same_bits(stage(v[0]).duty, v[1])) << line;
            ++checked;
        }
        if (key == "CSM_StageComposition") {
            // Here the second number is the component, also counted from 1: "2,   1,   x,   y" is
            // compared with x[0] and y[0] of trays[1].
            EXPECT_TRUE(same_bits(stage(v[0]).x.at(size_t(v[1]) - 1), v[2])) << line;
            EXPECT_TRUE(same_bits(stage(v[0]).y.at(size_t(v[1]) - 1), v[3])) << line;
            ++checked;
        }
        // Feeds and products have the same line layout under different prefixes, so one loop body
        // serves both. The references point into `col`, and nothing is copied.
        struct Kind {
            const char* prefix;
            const std::vector<STREAM>& streams;
            const std::vector<simdata::i32>& stages;
        };
        for (const Kind& kind : {Kind{"CSM_Feed", col.feeds, col.feed_stage},
                                 Kind{"CSM_Prod", col.products, col.product_stage}}) {
            // A stream's number is its position among all.
            const auto at = [&] { return size_t(v.at(0)) - 1; };
            for (const StreamKey& sk : stream_keys)
                if (key == std::string(kind.prefix) + sk.key) {
                    const STREAM& s = kind.streams.at(at());
                    // Only material streams have lines in the file. A line that lands on another
                    // kind of stream would mean that the reader shifted the numbering.
                    EXPECT_TRUE(simdata::is_material(s)) << line;
                    // The second number is the stage the stream is connected to, which the record
                    // keeps outside the stream, in a list parallel to the streams.
                    EXPECT_EQ(kind.stages.at(at()), int(v[1])) << line;
                    EXPECT_TRUE(same_bits(s.*sk.a, v[2])) << line;
                    EXPECT_TRUE(same_bits(s.*sk.b, v[3])) << line;
                    ++checked;
                }
            // A composition line has the component where the other stream lines have the stage, so
            // no stage can be checked here.
            if (key == std::string(kind.prefix) + "Compn") {
                const STREAM& s = kind.streams.at(at());
                EXPECT_TRUE(same_bits(s.x.at(size_t(v[1]) - 1), v[2])) << line;
                EXPECT_TRUE(same_bits(s.y.at(size_t(v[1]) - 1), v[3])) << line;
                ++checked;
            }
        }
    }
    // Without this check a file whose keys matched nothing would pass with no value compared.
    EXPECT_GT(checked, 0) << "no value lines recognised";
}

// The tables show each number exactly as its line in the file prints it.
TEST_P(RoundTrip, TablesShowEveryNumberAsTheFilePrintsIt)
{
    const std::string text = slurp(GetParam());
    const auto result = read_column_file(std::string_view(text));
    ASSERT_TRUE(result) << result.error.message();
    const colfile::Table stages = colfile::stage_table(*result.column);
    const colfile::Table streams = colfile::stream_table(*result.column);
    // The component count is the distance between the liquid and the vapour fraction of one
    // component in a table row.
    const std::size_t C = result.column->column.comp_names.size();

    // The fields after a line's key, without their padding.
    const auto fields = [](const std::string& line) {
        std::vector<std::string> out;
        std::istringstream in(line.substr(line.find('=') + 1));
        for (std::string f; std::getline(in, f, ',');) {
            // Blanks inside the field stay; only those at its ends go. For a field of blanks
            // alone, the first erase empties it and the second gets npos + 1, which is 0, and has
            // nothing left to remove.
            f.erase(0, f.find_first_not_of(' '));
            f.erase(f.find_last_not_of(' ') + 1);
            out.push_back(f);
        }
        return out;
    };
    // The column of the first header that begins with `name`.
    const auto column = [](const colfile::Table& t, const std::string& name) {
        // A header carries its unit after the name, as in "Liquid flow (KMOL/SEC)", so only its
        // beginning is compared and the test need not know the units of the file.
        const auto it = std::find_if(t.header.begin(), t.header.end(),
                                     [&](const std::string& h) { return h.rfind(name, 0) == 0; });
        // ASSERT macros return without a value, so a lambda that returns an index has to use
        // EXPECT.
        EXPECT_NE(it, t.header.end()) << name;
        return std::size_t(it - t.header.begin());
    };
    // The stream table's row for feed or product `number`.
    const auto stream_row = [&](const std::string& kind, int number) -> const auto&
    {
        // The first cell of a row holds the kind and the second the stream's number. Rows are
        // searched by these two, because non-material streams leave gaps in the numbers and a
        // row's position need not match.
        for (const auto& row : streams.rows)
            if (row[0] == kind && row[1] == std::to_string(number))
                return row;
        ADD_FAILURE() << kind << " " << number << " is not in the table";
        // The failure is already recorded by now; the first row is returned only because the
        // lambda must give back a reference to some row.
        return streams.rows.front();
    };
    struct Pair {
        const char* key;
        const char* first;
        const char* second;
    };
    // These keys are complete up to the '=', while the stream keys below lack the "CSM_Feed" or
    // "CSM_Prod" in front, which the loop cuts off before it compares.
    const Pair stage_pairs[] = {
        {"CSM_StgByStgTempPress =", "Temperature", "Pressure"},
        {"CSM_StgByStgLFlowVFlow =", "Liquid flow", "Vapour flow"},
        {"CSM_StgByStgLVEnthalpy =", "Liquid enthalpy", "Vapour enthalpy"},
        {"CSM_StgByStgLVEntropy =", "Liquid entropy", "Vapour entropy"},
    };
    const Pair stream_pairs[] = {
        {"TempPress ", "Temperature", "Pressure"},
        {"LFlowVFlow ", "Liquid flow", "Vapour flow"},
        {"LVEnthalpy ", "Liquid enthalpy", "Vapour enthalpy"},
        {"LVEntropy ", "Liquid entropy", "Vapour entropy"},
    };
    int compared = 0;
    // Cells are compared as text, not as numbers, so a cell "0.10" for a printed "0.1" fails
    // although both have the same value.
    const auto same = [&](const std::string& cell, const std::string& printed,
                          const std::string& line) {
        EXPECT_EQ(cell, printed) << line;
        ++compared;
    };
    for (const std::string& line : split_lines(text)) {
        const auto f = fields(line);
        if (line.rfind("CSM_HeatDuty =", 0) == 0)
            same(stages.rows.at(std::stoul(f[0]) - 1)[column(stages, "Duty")], f[1], line);
        if (line.rfind("CSM_StageComposition =", 0) == 0) {
            const auto& row = stages.rows.at(std::stoul(f[0]) - 1);
            // All x columns come first, then all y columns, in component order. With three
            // components, component 2 has c = 1, so its x is at first_x + 1 and its y at first_x +
            // 4.
            const std::size_t c = std::stoul(f[1]) - 1, first_x = column(stages, "x ");
            same(row.at(first_x + c), f[2], line);
            same(row.at(first_x + C + c), f[3], line);
        }
        for (const Pair& p : stage_pairs)
            if (line.rfind(p.key, 0) == 0) {
                const auto& row = stages.rows.at(std::stoul(f[0]) - 1);
                same(row[column(stages, p.first)], f[2], line);
                same(row[column(stages, p.second)], f[3], line);
            }
        for (const auto& [prefix, kind] :
             {std::pair{"CSM_Feed", "Feed"}, {"CSM_Prod", "Product"}}) {
            if (line.rfind(prefix, 0) != 0)
                continue;
            // Cutting off the prefix turns "CSM_FeedTempPress =" into "TempPress =". The blank
            // that closes each key in the table makes the match cover the whole name.
            const std::string rest = line.substr(std::strlen(prefix));
            if (rest.rfind("Compn ", 0) == 0) {
                const auto& row = stream_row(kind, std::stoi(f[0]));
                const std::size_t c = std::stoul(f[1]) - 1, first_x = column(streams, "x ");
                same(row.at(first_x + c), f[2], line);
                same(row.at(first_x + C + c), f[3], line);
            }
            for (const Pair& p : stream_pairs)
                if (rest.rfind(p.key, 0) == 0) {
                    const auto& row = stream_row(kind, std::stoi(f[0]));
                    same(row[column(streams, p.first)], f[2], line);
                    same(row[column(streams, p.second)], f[3], line);
                }
        }
    }
    EXPECT_GT(compared, 0) << "no numbered line was found";
}

// GoogleTest takes only letters, digits and underscores in these names and refuses duplicates, so
// other characters become underscores. The folder name is needed because many files can share a
// stem: colfile/one_component/expected.COL becomes "one_component_expected". Two files that come
// out with the same name would need renaming.
INSTANTIATE_TEST_SUITE_P(Kept, RoundTrip, testing::ValuesIn(column_files()), [](const auto& p) {
    std::string name = p.param.parent_path().filename().string() + "_" + p.param.stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

TEST(ReadColumnFile, TextValuesKeepTheirBlanksAndTheCountsOfTheWholeSimulation)
{
    const auto r = read_column_file(tsupport::test_data() / "colfile/one_component/expected.COL");
    ASSERT_TRUE(r) << r.error.message();
    const ColumnData& data = *r.column;
    const simdata::COLUMN& col = data.column;
    EXPECT_EQ(data.info.runid, "DEMO1");
    EXPECT_EQ(data.info.date, "Tue Jun 11 09:15:02 2024");
    // The block and stream counts describe the whole simulation, so they are larger than what this
    // single column could account for with its few streams.
    EXPECT_EQ(data.info.nblocks, 7);
    EXPECT_EQ(data.info.nstreams, 15);
    EXPECT_EQ(col.name, "T1");
    EXPECT_EQ(col.ncomponents, 1);
    ASSERT_EQ(col.comp_names.size(), 1u);
    // The closing blank belongs to the value. A reader that trimmed it would also make the written
    // file differ from the one read.
    EXPECT_EQ(col.comp_names[0], "A ");
    EXPECT_EQ(data.units.temp, "C ");
    EXPECT_EQ(data.units.heat, "WATT");
    EXPECT_EQ(data.conversions.flow, 1000.0);
    // Conversions are read as plain numbers from lines that also carry a unit in a trailing
    // remark, such as "; (C)".
    EXPECT_EQ(data.conversions.temp_offset, -273.15);
    EXPECT_EQ(col.nproducts, 2);
    ASSERT_EQ(col.products.size(), 2u);
    EXPECT_EQ(col.products[1].id, "P2");
    EXPECT_EQ(col.product_stage[1], 2);
    EXPECT_TRUE(simdata::is_consistent(col));
}

// The file counts three feeds but has lines only for numbers 1 and 3. The reader must still make
// an entry for number 2, or F3 would move to feeds[1] and lose its number when written again.
TEST(ReadColumnFile, NonMaterialStreamsLeaveGapsInTheNumbers)
{
    const auto r = read_column_file(tsupport::test_data() / "colfile/mixed_streams/expected.COL");
    ASSERT_TRUE(r) << r.error.message();
    const simdata::COLUMN& col = r.column->column;
    EXPECT_EQ(col.nfeeds, 3);
    ASSERT_EQ(col.feeds.size(), 3u);
    EXPECT_EQ(col.feeds[0].type, "MATERIAL");
    EXPECT_FALSE(simdata::is_material(col.feeds[1])); // the file does not list it
    EXPECT_TRUE(col.feeds[1].id.empty());
    EXPECT_EQ(col.feeds[2].type, "MATERIAL");
    EXPECT_EQ(col.feeds[2].id, "F3");
}

// The writer takes the column as the file holds it: a column an extraction
// would refuse (more components than it takes) is written whole, and a column
// whose lists disagree with its counts is refused.
TEST(FormatFile, WritesAnyConsistentColumnAndRefusesTheRest)
{
    const auto r = read_column_file(tsupport::test_data() / "colfile/mixed_streams/expected.COL");
    ASSERT_TRUE(r) << r.error.message();
    const ColumnData& base = *r.column;

    ColumnData wide = base;
    simdata::COLUMN& col = wide.column;
    // Brings the column to 101 components whatever the base file has, provided that it has fewer
    // than that.
    const std::size_t extra = 101 - col.comp_names.size();
    for (std::size_t c = 0; c < extra; ++c)
        col.comp_names.push_back("X" + std::to_string(c));
    col.ncomponents = 101;
    // Each fraction list has to grow by as many entries as there are new names, or the writer
    // would refuse the column as inconsistent. The added fractions are zero.
    const auto widen = [extra](std::vector<double>& v) { v.resize(v.size() + extra, 0.0); };
    for (auto& s : col.trays) {
        widen(s.x);
        widen(s.y);
    }
    // Only material streams need fractions for the new components. The others stay as they were
    // read, and the write below must succeed all the same.
    for (auto* list : {&col.feeds, &col.products})
        for (auto& s : *list)
            if (simdata::is_material(s)) {
                widen(s.x);
                widen(s.y);
            }
    const std::string text = written(wide);
    ASSERT_FALSE(text.empty());
    const auto again = read_column_file(std::string_view(text));
    ASSERT_TRUE(again) << again.error.message();
    EXPECT_EQ(again.column->column.comp_names.size(), 101u);
    EXPECT_EQ(written(*again.column), text);

    // `apply` is a plain function pointer, so the lambdas in the table must not capture anything.
    struct Fault {
        const char* name;
        void (*apply)(simdata::COLUMN&);
    };
    const Fault faults[] = {
        {"a stage short of a vapour fraction", [](simdata::COLUMN& c) { c.trays[1].y.pop_back(); }},
        {"a feed with a liquid fraction too many",
         [](simdata::COLUMN& c) { c.feeds[0].x.push_back(0); }},
        {"a product beyond the count", [](simdata::COLUMN& c) { c.nproducts -= 1; }},
    };
    for (const Fault& f : faults) {
        // Each fault starts from a fresh copy of the sound column, so a refusal comes from that
        // one fault and not from an earlier one.
        ColumnData damaged = base;
        f.apply(damaged.column);
        EXPECT_EQ(written(damaged), "") << f.name;
    }
}

TEST(ReadColumnFile, AMissingFileIsReportedWithoutALine)
{
    const auto r = read_column_file(tsupport::test_data() / "no-such-file.COL");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error.line, 0);
    EXPECT_NE(r.error.message().find("cannot open"), std::string::npos);
}

// --- Damaged files ------------------------------------------------------------------------------

// A line of the one-component file by what it says: the `nth` line that
// begins with `key`, or the line `below` lines under it. A null key is the
// damaged line itself.
struct Line {
    // The key is compared with the beginning of a line only. {"CSM_HeatDuty", 2, 1} is the line
    // just under the second heat duty line, whatever that line says.
    const char* key = nullptr;
    int nth = 1;
    int below = 0;
};

// An edit of the one-component file: replace the line `at` by `text`, delete
// it (`text` null), or cut the file after it (`cut`). The error is expected
// at the line `error` of the file as it was before the edit.
struct Damage {
    // An `error` of {} has a null key and so means the edited line itself. `says` is a piece of
    // text that the error message must contain, not the whole message.
    const char* name;
    Line at;
    const char* text; // nullptr: delete the line
    bool cut;
    Line error;
    const char* says;
};

// GoogleTest finds this operator through the type's namespace and prints the case by name; without
// it a failure would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Damage& d)
{
    return os << d.name;
}

// The 1-based number of `line` among `lines`; 0 when no line begins with its key.
int number_of(const std::vector<std::string>& lines, const Line& line, int damaged)
{
    // `damaged` matters only for a null key: with damaged = 40 and below = 1 the result is 41. The
    // lookup of the edited line itself passes 0, so a case that forgets its key gives 0 and is
    // caught by the caller.
    if (line.key == nullptr)
        return damaged + line.below;
    int seen = 0;
    // The order of the two conditions matters: `seen` may go up only for lines that begin with the
    // key, or `nth` would count other lines too.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].starts_with(line.key) && ++seen == line.nth)
            return static_cast<int>(i) + 1 + line.below;
    return 0;
}

// Each parameter is one row of kDamages, applied to a new copy of the same sound file.
class Damaged : public testing::TestWithParam<Damage> {};

TEST_P(Damaged, IsRefusedAtItsLine)
{
    const Damage& d = GetParam();
    std::vector<std::string> lines =
        split_lines(slurp(tsupport::test_data() / "colfile/one_component/expected.COL"));
    const int damaged = number_of(lines, d.at, 0);
    ASSERT_GT(damaged, 0) << "the case's line is not in the file";
    // Both numbers are worked out before the edit, because a deletion moves the later lines up and
    // could remove the very line the key looks for.
    const int error_line = number_of(lines, d.error, damaged);
    ASSERT_GT(error_line, 0) << "the case's error line is not in the file";
    const auto at = lines.begin() + (damaged - 1);
    // `cut` is tested first, since a cut case also has a null `text` and would otherwise only lose
    // one line. The edited line itself stays; for a cut the expected error is one line further on,
    // at the first line no longer there.
    if (d.cut)
        lines.erase(at + 1, lines.end());
    else if (d.text)
        *at = d.text;
    else
        lines.erase(at);
    std::string text;
    // The lines were split without their ends, so CR LF is put back to match the form the writer
    // makes.
    for (const std::string& l : lines)
        text += l + "\r\n";
    const auto r = read_column_file(std::string_view(text));
    ASSERT_FALSE(r) << d.name;
    EXPECT_EQ(r.error.line, error_line) << r.error.message();
    EXPECT_NE(r.error.message().find(d.says), std::string::npos) << r.error.message();
}

// The error belongs where the reader can first tell that something is wrong, which is not always
// the edited line. With the stage count changed from 2 to 1, the edited line still reads well and
// the second CSM_HeatDuty line is one too many; with 3, the error is on the line after the second.
// A deleted line is reported at its old number, where the next line now stands. In "bad_number"
// the decimal comma of 331,5 splits one value in two, giving five fields instead of four.
const Damage kDamages[] = {
    {"not_a_column_file", {" 4.0 [BRAXE"}, "[General]", false, {}, "not a column data file"},
    {"missing_counters", {"[COUNTERS]"}, "[COUNTER]", false, {}, "expected \"[COUNTERS]\""},
    {"missing_key", {"CSM_NumStages"}, "CSM_NumStage = 2", false, {}, "missing key CSM_NumStages"},
    {"bad_count", {"CSM_NumStages"}, "CSM_NumStages = two", false, {}, "bad number \"two\""},
    {"negative_count", {"CSM_NumComponents"}, "CSM_NumComponents = -1", false, {}, "negative"},
    {"huge_count",
     {"CSM_NumStages"},
     "CSM_NumStages = 2000000000",
     false,
     {},
     "the file has only 98 lines"},
    {"blocks_without_slash",
     {"Proj_Descript=    3"},
     "Proj_Descript=    3, Number of blocks/streams : 7 15",
     false,
     {},
     "n / m"},
    {"bad_number",
     {"CSM_StgByStgTempPress", 2},
     "CSM_StgByStgTempPress =   2,   2,         331,5,    1.0202e+05",
     false,
     {},
     "needs 4 values"},
    {"bad_value",
     {"CSM_StgByStgLFlowVFlow"},
     "CSM_StgByStgLFlowVFlow =   1,   1,        0.01x3,        0.0156",
     false,
     {},
     "bad number \"0.01x3\""},
    {"empty_value", {"CSM_HeatDuty", 2}, "CSM_HeatDuty =   2,", false, {}, "bad number \"\""},
    {"conversion_not_a_number",
     {"CSM_TempConv"},
     "CSM_TempConv    =       one,      ; (C)",
     false,
     {},
     "bad number \"one\""},
    {"stage_out_of_order",
     {"CSM_StgByStgLFlowVFlow", 2},
     "CSM_StgByStgLFlowVFlow =   3,   3,        0.0124,        0.0157",
     false,
     {},
     "for stage 3, expected 2"},
    {"second_stage_number_differs",
     {"CSM_StgByStgLVEntropy", 2},
     "CSM_StgByStgLVEntropy =   2,   1,        -149990,         -39990",
     false,
     {},
     "for stage 1, expected 2"},
    {"more_stages_than_counted",
     {"CSM_NumStages"},
     "CSM_NumStages = 1",
     false,
     {"CSM_HeatDuty", 2},
     "more CSM_HeatDuty lines"},
    {"fewer_stages_than_counted",
     {"CSM_NumStages"},
     "CSM_NumStages = 3",
     false,
     {"CSM_HeatDuty", 2, 1},
     "only 2 CSM_HeatDuty"},
    {"more_components_than_named",
     {"CSM_NumComponents"},
     "CSM_NumComponents = 2",
     false,
     {"CSM_CompName", 1, 1},
     "only 1 CSM_CompName"},
    {"composition_line_missing",
     {"CSM_StageComposition", 2},
     nullptr,
     false,
     {},
     "only 1 CSM_StageComposition"},
    {"composition_of_wrong_stage",
     {"CSM_StageComposition", 2},
     "CSM_StageComposition =   1,   1,   0.033333333,          0.05",
     false,
     {},
     "for stage 1 component 1, expected stage 2"},
    {"feed_beyond_its_count",
     {"CSM_NumFeeds"},
     "CSM_NumFeeds = 0",
     false,
     {"CSM_FeedName"},
     "beyond CSM_NumFeeds = 0"},
    {"feed_line_of_another_feed",
     {"CSM_FeedLFlowVFlow"},
     "CSM_FeedLFlowVFlow =     2,   2,         0.003,         0.001",
     false,
     {},
     "inside the lines of feed 1"},
    {"feed_stage_changes",
     {"CSM_FeedLVEnthalpy"},
     "CSM_FeedLVEnthalpy =     1,   3,      -2.85e+08,      -2.41e+08",
     false,
     {},
     "gives stage 3"},
    {"feed_line_missing",
     {"CSM_FeedLVEnthalpy"},
     nullptr,
     false,
     {},
     "missing key CSM_FeedLVEnthalpy"},
    {"products_out_of_order",
     {"CSM_ProdName", 2},
     "CSM_ProdName       =     1, P2",
     false,
     {},
     "does not follow 1"},
    {"product_composition_of_wrong_product",
     {"CSM_ProdCompn", 2},
     "CSM_ProdCompn =   1,  1,         1.011,         0.989",
     false,
     {},
     "expected product 2 component 1"},
    {"product_composition_heading_missing",
     {"[###        Product ", 2},
     nullptr,
     false,
     {},
     "more CSM_ProdCompn lines"},
    {"missing_blank_line", {"CSM_CompName", 1, 1}, nullptr, false, {}, "expected a blank line"},
    {"wrong_section_heading", {"[### Unit Names]"}, "[### Units]", false, {}, "[### Unit Names]"},
    {"text_after_the_end",
     {"CSM_FFDataPres", 1, 1},
     "CSM_Extra = 1",
     false,
     {},
     "unexpected text after the end"},
    {"truncated_in_the_stages",
     {"CSM_StgByStgTempPress", 2, 1},
     nullptr,
     true,
     {nullptr, 1, 1},
     "the file ends where"},
    {"truncated_in_the_feeds",
     {"CSM_FeedTempPress"},
     nullptr,
     true,
     {nullptr, 1, 1},
     "the key CSM_FeedLFlowVFlow"},
    {"truncated_before_the_flags",
     {"[### Miscellaneous"},
     nullptr,
     true,
     {nullptr, 1, 1},
     "CSM_FlashCondition"},
};

// The case names serve as test names, so they have to be unique and may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, Damaged, testing::ValuesIn(kDamages),
                         [](const auto& p) { return std::string(p.param.name); });

// --- Recognising a column data file by its first line ---------------------------------------

struct Recognition {
    const char* name;
    const char* file; // written into a temporary folder; nullptr: nothing there
    std::string content;
    bool is_column;
};

std::ostream& operator<<(std::ostream& os, const Recognition& r)
{
    return os << r.name;
}

class Recognised : public testing::TestWithParam<Recognition> {};

// The path starts as one that does not exist and is replaced only if the case has a file to write.
// An absent file must therefore give a plain false, not an exception.
TEST_P(Recognised, ByTheFirstLineWhateverTheExtension)
{
    const Recognition& c = GetParam();
    tsupport::TempFolder folder{"recognise"};
    fs::path path = folder.path() / "absent.COL";
    if (c.file != nullptr)
        path = folder.write(c.file, c.content);
    EXPECT_EQ(colfile::is_column_file(path), c.is_column);
}

// This must stay above kRecognitions, whose rows are built from it: objects in one source file are
// initialised in the order they are defined.
const std::string kFirstLine = " 4.0 [BRAXE COL Data File Version Number 02/02/1998  10:52:28]";

// Only the content of the first line decides. T1.txt with that line is accepted and T1.COL with it
// on the second line is not. The line needs no line end, so a file that stops right after it still
// counts.
const Recognition kRecognitions[] = {
    {"written_by_the_program", "T1.COL", kFirstLine + "\r\n\r\n[COUNTERS]\r\n", true},
    {"another_extension", "T1.txt", kFirstLine + "\r\n", true},
    {"unix_line_ends", "T1.COL", kFirstLine + "\n\n[COUNTERS]\n", true},
    {"first_line_only", "T1.COL", kFirstLine, true},
    {"name_on_the_second_line", "T1.COL", "\r\n" + kFirstLine + "\r\n", false},
    {"summary_document", "T1.json", "{\"summary_format\": 1}\n", false},
    {"empty_file", "T1.COL", "", false},
    {"no_such_file", nullptr, "", false},
};

INSTANTIATE_TEST_SUITE_P(Files, Recognised, testing::ValuesIn(kRecognitions),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Recognised, NotAFolder)
{
    tsupport::TempFolder folder{"recognise"};
    // The folder has the name of a column file, so a check by extension alone would accept it.
    fs::create_directory(folder.path() / "T1.COL");
    EXPECT_FALSE(colfile::is_column_file(folder.path() / "T1.COL"));
}

TEST(ReadColumnFile, TheClosingBlankLineMayBeMissing)
{
    std::string text = slurp(tsupport::test_data() / "colfile/one_component/expected.COL");
    // Takes off the two bytes of the last CR LF, which are the whole closing blank line. The line
    // before keeps its own line end, so no other content is lost.
    text.resize(text.size() - 2);
    const auto r = read_column_file(std::string_view(text));
    EXPECT_TRUE(r) << r.error.message();
}

} // namespace

// --- Tables -------------------------------------------------------------------------------------

TEST(Tables, CellsThatWouldBreakTheCsvAreQuoted)
{
    colfile::Table t;
    t.header = {"Name", "Note"};
    t.rows = {{"A,B", "say \"hi\""}, {"plain", "two\nlines"}};
    // A comma, a quote or a line break in a cell puts the cell in quotes, and a quote inside is
    // doubled: say "hi" becomes "say ""hi""". Plain cells stay bare, and each row ends in a single
    // LF.
    EXPECT_EQ(colfile::to_csv(t), "Name,Note\n\"A,B\",\"say \"\"hi\"\"\"\nplain,\"two\nlines\"\n");
}

TEST(Tables, AStreamWithoutFlowHasNoVapourFraction)
{
    const auto r = read_column_file(tsupport::test_data() / "colfile/number_corners/expected.COL");
    ASSERT_TRUE(r) << r.error.message();
    const colfile::Table t = colfile::stream_table(*r.column);
    // This looks for the full header text, unit included, unlike the search by beginning in the
    // round trip test.
    const auto col_of = [&](const std::string& name) {
        return std::size_t(std::find(t.header.begin(), t.header.end(), name) - t.header.begin());
    };
    ASSERT_EQ(t.rows.size(), 4u);
    EXPECT_EQ(t.rows[0][col_of("Vapour fraction")], "0"); // all liquid
    EXPECT_EQ(t.rows[1][col_of("Vapour fraction")], "1"); // all vapour
    // With both flows zero the fraction would be 0 divided by 0, so the cell is left empty. The
    // flow cell next to it still shows the sign of its zero as the file prints it.
    EXPECT_EQ(t.rows[3][col_of("Vapour fraction")], "");  // -0 + -0
    EXPECT_EQ(t.rows[3][col_of("Liquid flow (KMOL/SEC)")], "-0");
    EXPECT_EQ(t.rows[3][col_of("Kind")], "Product");
}
