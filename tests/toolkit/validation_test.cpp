// What the built-in toolkit refuses when it opens a document, and what it
// says about it.

#include "support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace {

using namespace tktest;

// A broken document, made from the small one by one textual edit.
struct Broken {
    const char* name;
    std::string_view find; // must occur in the small document
    std::string_view replace;
    std::string_view reason; // expected within the reason
};

std::ostream& operator<<(std::ostream& os, const Broken& b)
{
    return os << b.name;
}

std::string repeated(std::string_view text, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += text;
    return out;
}

const std::string escaped_key = "\"B_TEMP" + std::string(70, '\x7F') + R"(": { "desc")";
const std::string escaped_key_reason = "blocks[0].column.profiles.B_TEMP" + repeated("\\x7F", 14) +
                                       "...: \"B_TEMP" + repeated("\\x7F", 14) +
                                       "...\" has 76 characters, at most 12 allowed";

constexpr std::string_view kLastStream = R"({ "id": "QREB", "type": "HEAT", "properties": [] })";

const Broken broken_cases[] = {
    {"format_two", R"("summary_format": 1)", R"("summary_format": 2, "future": true)",
     "summary_format: 2 is not a format this version reads"},
    {"format_as_text", R"("summary_format": 1)", R"("summary_format": "1")",
     "summary_format: expected an integer"},
    {"format_missing", R"("summary_format": 1,)", "",
     "document: missing member \"summary_format\""},
    {"run_id_too_wide", R"("run_id": "RUN1")", R"("run_id": "RUNNUMBER")",
     "run_id: \"RUNNUMBER\" has 9 characters, at most 8 allowed"},
    {"date_missing", R"("date": "16-DEC-2026 10:52:28",)", "", "document: missing member \"date\""},
    {"date_twice", R"("date": "16-DEC-2026 10:52:28",)", R"("date": "A", "date": "B",)",
     "date: member given twice"},
    {"unknown_root_member", R"("title": "SMALL TEST",)", R"("titel": "SMALL TEST",)",
     "titel: unknown member"},
    {"title_not_text", R"("title": "SMALL TEST",)", R"("title": 12,)", "title: expected a text"},
    {"inlets_not_array", R"("inlets": [], "outlets": [])", R"("inlets": {}, "outlets": [])",
     "blocks[2].inlets: expected an array"},
    // A stream no port names: a port naming a stream that is not there is
    // refused before the rules are looked at.
    {"stream_id_duplicate", kLastStream,
     R"({ "id": "QREB", "type": "HEAT", "properties": [] }, { "id": "DIST  ", "type": "W", "properties": [] })",
     "streams[4].id: duplicate identifier \"DIST\" (also streams[1])"},
    {"stream_id_blank", kLastStream,
     R"({ "id": "QREB", "type": "HEAT", "properties": [] }, { "id": "  ", "type": "W", "properties": [] })",
     "streams[4].id: blank identifier"},
    {"stream_id_control", kLastStream,
     R"({ "id": "QREB", "type": "HEAT", "properties": [] }, { "id": "Q\u0000", "type": "W", "properties": [] })",
     "streams[4].id: control character in text"},
    {"property_value_text", R"("value": 350.5)", R"("value": "350.5")",
     "streams[0].properties[0].value: expected a number"},
    {"property_value_nan", R"("value": 350.5)", R"("value": NaN)",
     "streams[0].properties[0].value: non-finite number"},
    {"property_value_infinite", R"("value": 999.0)", R"("value": -Infinity)",
     "streams[0].properties[1].value: non-finite number"},
    {"property_name_missing", R"({ "name": "TEMP", "phase": "TOTAL", "value": 999.0 })",
     R"({ "phase": "TOTAL", "value": 999.0 })",
     "streams[0].properties[1]: missing member \"name\""},
    {"property_name_too_wide", R"("name": "HMX")", R"("name": "HMXHMXHMXHMXH")",
     "streams[0].properties[6].name: \"HMXHMXHMXHMXH\" has 13 characters, at most 12 allowed"},
    {"property_units_too_wide", R"("units": "J/KG" })", R"("units": "J/KG-J/KG-J/KG-J/K" })",
     "streams[0].properties[6].units: \"J/KG-J/KG-J/KG-J/K\" has 18 characters, at most 16"},
    {"property_qualifier4_too_wide", R"("qualifier4": "Q4")", R"("qualifier4": "Q4Q4Q")",
     "streams[0].properties[6].qualifier4: \"Q4Q4Q\" has 5 characters, at most 4"},
    {"unknown_stream", R"({ "stream": "QREB", "stage": 3, "info": 4 })",
     R"({ "stream": "QREB2", "stage": 3, "info": 4 })",
     "blocks[0].inlets[1].stream: unknown stream \"QREB2\""},
    {"port_too_wide", R"("port": "F(IN")", R"x("port": "F(IN)")x",
     "blocks[0].inlets[0].port: \"F(IN)\" has 5 characters, at most 4 allowed"},
    {"port_stage_real", R"("stage": 2,)", R"("stage": 2.5,)",
     "blocks[0].inlets[0].stage: expected an integer"},
    {"block_type_too_wide", R"("type": "RADFRAC")", R"("type": "RADFRACRADFRA")",
     "blocks[0].type: \"RADFRACRADFRA\" has 13 characters, at most 12 allowed"},
    {"block_id_duplicate", R"("id": "P1")", R"("id": "B1")",
     "blocks[2].id: duplicate identifier \"B1\" (also blocks[0])"},
    {"block_outlets_missing", R"(, "outlets": [ { "stream": "BOT", "port": "P" } ])", "",
     "blocks[1]: missing member \"outlets\""},
    {"block_name_not_text", R"("id": "P1")", R"("id": "P1", "name": ["P1"])",
     "blocks[2].name: expected a text"},
    {"block_name_two_lines", R"("id": "P1")", R"("id": "P1", "name": "Column\nT-101")",
     "blocks[2].name: control character in text"},
    {"pumparounds_negative", R"("pumparounds": 2)", R"("pumparounds": -1)",
     "blocks[2].pumparounds: negative count -1"},
    {"stages_negative", R"("stages": 0)", R"("stages": -3)",
     "blocks[2].column.stages: negative count -3"},
    {"stages_beyond_int", R"("stages": 0)", R"("stages": 3000000000)",
     "blocks[2].column.stages: integer out of range"},
    // A count far beyond the arrays behind it: refused on the first array,
    // without room being made for it.
    {"stages_huge", R"("stages": 3,)", R"("stages": 2000000000,)",
     "blocks[0].column.profiles.B_TEMP.values: 3 values, expected 2000000000 (stages)"},
    {"profile_short", "[ 300.0, 310.0, 320.0 ]", "[ 300.0, 310.0 ]",
     "blocks[0].column.profiles.B_TEMP.values: 2 values, expected 3 (stages)"},
    {"profile_value_null", "[ -1000.0, 0, 1200.5 ]", "[ -1000.0, null, 1200.5 ]",
     "blocks[0].column.profiles.DUTY.values[1]: expected a number"},
    {"profile_id_too_wide", R"("DUTY": {)", R"("DUTY_DUTY_DUTY": {)",
     "blocks[0].column.profiles.DUTY_DUTY_DUTY: \"DUTY_DUTY_DUTY\" has 14 characters"},
    {"profile_duplicate", R"("DUTY": {)", R"("B_TEMP": {)",
     "blocks[0].column.profiles.B_TEMP: duplicate identifier \"B_TEMP\""},
    {"profiles_not_object", R"("stages": 0 })", R"("stages": 0, "profiles": [] })",
     "blocks[2].column.profiles: expected an object"},
    {"composition_row_short", "[ 0.5, 0.5 ]", "[ 0.5 ]",
     "blocks[0].column.compositions.X.values[1]: 1 values, expected 2 (components)"},
    {"composition_rows_missing", R"([ [ 0.95, 0.05 ], [ 0.7, 0.3 ], [ 0.4, 0.6 ] ])",
     R"([ [ 0.95, 0.05 ], [ 0.7, 0.3 ] ])",
     "blocks[0].column.compositions.Y.values: 2 rows, expected 3 (stages)"},
    {"component_duplicate", R"([ "C1", "C2" ])", R"([ "C1", "C1 " ])",
     "blocks[0].column.components[1]: duplicate identifier \"C1\" (also components[0])"},
    {"catalogue_code_missing", R"({ "code": 7, "name": "DUTY" })", R"({ "name": "DUTY" })",
     "blocks[0].column.property_catalogue[1]: missing member \"code\""},
    {"tray_values_short", "[ -11, -21, -31 ]", "[ -11, -21 ]",
     "blocks[0].column.tray_report.sets[2].values: 2 values, expected 3 (tray report stages)"},
    {"tray_stage_text", R"("stages": [ 1, 2, 3 ])", R"("stages": [ 1, "2", 3 ])",
     "blocks[0].column.tray_report.stages[1]: expected an integer"},
    {"tray_phase_too_wide", R"("phase": "VAPOR", "basis": "MOLE")",
     R"("phase": "VAPOURISED", "basis": "MOLE")",
     "blocks[0].column.tray_report.sets[2].phase: \"VAPOURISED\" has 10 characters"},
    {"column_unknown_member", R"("stages": 0 })", R"("stages": 0, "stage": 1 })",
     "blocks[2].column.stage: unknown member"},
    {"syntax_missing_comma", R"("run_id": "RUN1",)", R"("run_id": "RUN1")",
     "JSON syntax error at byte offset 46 (line 4, column 3): Missing or misplaced comma"},
    {"number_too_big", R"("value": 350.5)", R"("value": 1e999)",
     "JSON syntax error at byte offset"},
    // In range by the parser's own grammar, out of range for a double: once
    // read as -3.1e-308.
    {"number_past_a_double", R"("value": 350.5)", R"("value": 10e308)",
     "JSON syntax error at byte offset 269 (line 9, column 52): Number too big to be stored in "
     "double."},
    {"invalid_utf8", "SMALL TEST", "SMALL \xC3\x28TEST", "JSON syntax error at byte offset"},
    // A key of characters that are shown escaped: the escapes count against
    // the shown length, so the reason stays short.
    {"key_of_escaped_characters", R"("B_TEMP": { "desc")", escaped_key, escaped_key_reason},
};

class BrokenDocument : public testing::TestWithParam<Broken> {};

TEST_P(BrokenDocument, IsRefusedWithItsPath)
{
    const Broken& c = GetParam();
    std::string text(small_document);
    const auto at = text.find(c.find);
    ASSERT_NE(at, std::string::npos) << "the case's edit no longer applies";
    text.replace(at, c.find.size(), c.replace);

    tsupport::TempFolder folder{"toolkit"};
    toolkit::BuiltinToolkit tk;
    EXPECT_NE(open_text(tk, folder, text), 0);
    EXPECT_NE(tk.reason().find(c.reason), std::string::npos) << tk.reason();
    EXPECT_EQ(tk.reason().find('\n'), std::string::npos) << "the reason is one line";
    EXPECT_LE(tk.reason().size(), 300u) << "the reason is short";

    // Nothing of a refused document can be asked for afterwards.
    std::vector<char> ids(8), types(12);
    i32 status = 0;
    tk.TKBIDS(1, ids, types, status);
    EXPECT_NE(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Contract, BrokenDocument, testing::ValuesIn(broken_cases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(OpenDocument, SmallDocumentAndItsUntouchedEditsAreAccepted)
{
    tsupport::TempFolder folder{"toolkit"};
    toolkit::BuiltinToolkit tk;
    EXPECT_EQ(open_text(tk, folder, small_document), 0) << tk.reason();
    EXPECT_EQ(tk.reason(), "");

    // What the contract allows to be left out, left out; a byte order mark.
    std::string text = "\xEF\xBB\xBF";
    text += R"({"summary_format":1,"run_id":"","date":"","streams":[],
               "blocks":[{"id":"C","type":"","inlets":[],"outlets":[],"column":{"stages":2}}]})";
    EXPECT_EQ(open_text(tk, folder, text), 0) << tk.reason();
}

TEST(OpenDocument, BlockNameIsKeptWhole)
{
    // 200 bytes, the most a name may have, with a character of two bytes that
    // a cut by characters rather than bytes would get wrong.
    std::string name = "Kolonne \xC3\xA4 ";
    name += std::string(200 - name.size(), 'n');
    std::string text(small_document);
    const std::string_view id = R"("id": "P1")";
    text.replace(text.find(id), id.size(), std::string(id) + R"(, "name": ")" + name + '"');

    tsupport::TempFolder folder{"toolkit"};
    toolkit::BuiltinToolkit tk;
    EXPECT_EQ(tk.block_name("P1"), "");
    ASSERT_EQ(open_text(tk, folder, text), 0) << tk.reason();
    EXPECT_EQ(tk.block_name("P1"), name);
    EXPECT_EQ(tk.block_name("P1    "), name);
    EXPECT_EQ(tk.block_name("p1"), "");
    EXPECT_EQ(tk.block_name("B1"), "");

    text.replace(text.find(name), name.size(), name + "n");
    EXPECT_NE(open_text(tk, folder, text), 0);
    EXPECT_NE(tk.reason().find("has 201 bytes, at most 200 allowed"), std::string::npos)
        << tk.reason();
    EXPECT_EQ(tk.block_name("P1"), "");
}

TEST(OpenDocument, SyntaxErrorGivesTheByteOffset)
{
    tsupport::TempFolder folder{"toolkit"};
    toolkit::BuiltinToolkit tk;
    // The stray comma is byte 21 of the JSON text; the byte order mark's
    // three bytes count, as they do for an editor.
    EXPECT_NE(open_text(tk, folder, "\xEF\xBB\xBF{\"summary_format\": 1,,}"), 0);
    EXPECT_NE(tk.reason().find("byte offset 24 (line 1, column 25)"), std::string::npos)
        << tk.reason();
    EXPECT_NE(open_text(tk, folder, ""), 0);
    EXPECT_NE(tk.reason().find("byte offset 0"), std::string::npos) << tk.reason();
    EXPECT_NE(open_text(tk, folder, "[1]"), 0);
    EXPECT_EQ(tk.reason(), "document: expected an object");
}

TEST(OpenDocument, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
    tsupport::TempFolder folder{"toolkit"};
    toolkit::BuiltinToolkit tk;
    std::string deep(1'000'000, '[');
    EXPECT_NE(open_text(tk, folder, deep), 0);
    deep += std::string(1'000'000, ']');
    EXPECT_NE(open_text(tk, folder, deep), 0);
    EXPECT_EQ(tk.reason(), "document: expected an object");
}

TEST(OpenDocument, FilesThatCannotBeReadAreRefused)
{
    tsupport::TempFolder folder{"toolkit"};
    toolkit::BuiltinToolkit tk;
    i32 status = 0;
    const std::string dir = tsupport::utf8(folder.write("x.json", small_document)) + "-dir";
    std::filesystem::create_directory(std::filesystem::path(std::u8string(dir.begin(), dir.end())));

    tk.TKOPEN(3, dir, "SEQUENTIAL", "FORMATTED", 80, "OLD", "READ", status);
    EXPECT_NE(status, 0);
    EXPECT_NE(tk.reason().find("directory"), std::string::npos) << tk.reason();

    status = 0;
    tk.TKOPEN(3, dir + "/missing.json", "SEQUENTIAL", "FORMATTED", 80, "OLD", "READ", status);
    EXPECT_NE(status, 0);
    EXPECT_NE(tk.reason().find("missing.json"), std::string::npos) << tk.reason();
}

TEST(OpenDocument, PathIsUtf8AndPassedWithTrailingBlanks)
{
    tsupport::TempFolder folder{"toolkit"};
    toolkit::BuiltinToolkit tk;
    const std::string path =
        tsupport::utf8(folder.write("s\xC3\xA4ule \xE5\xA1\x94.json", small_document));
    i32 status = -1;
    tk.TKOPEN(3, padded(path, path.size() + 80), "SEQUENTIAL", "FORMATTED", 80, "OLD", "READ",
              status);
    EXPECT_EQ(status, 0) << tk.reason();
}

TEST(OpenDocument, RefusedDocumentReplacesTheOpenOne)
{
    tsupport::TempFolder folder{"toolkit"};
    toolkit::BuiltinToolkit tk;
    ASSERT_EQ(open_text(tk, folder, small_document), 0);
    ASSERT_NE(open_text(tk, folder, "{}", "other.json"), 0);
    i32 nin = 0, nout = 0, status = 0;
    tk.TKCNTN("B1", nin, nout, status);
    EXPECT_NE(status, 0);
}

} // namespace
