// The document's rules, held by check_document to every document however it
// was made: a model filled in memory, and the same model written as text and
// opened, are refused for the same first fault; and write_document's text
// reads back as the model it was written from.

#include "support.h"

#include "summary_document.h"
#include "toolkit/builtin.h"
#include "toolkit/document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

namespace {

using namespace tktest;
using toolkit::Document;

Document small_model()
{
    Document doc;
    std::string reason;
    if (!toolkit::detail::parse_document(small_document, doc, reason))
        throw std::runtime_error("the small document no longer reads: " + reason);
    return doc;
}

toolkit::Column& column(Document& doc)
{
    return *doc.blocks[0].column;
}

template <std::size_t W> void set(toolkit::Text<W>& t, std::string_view s)
{
    if (!t.assign(s))
        throw std::logic_error("a test text longer than its field");
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// A fault put into the small document's model. `text_too`: the written text,
// opened, is refused with the very same reason; otherwise the fault is one
// text cannot hold, and the reason is the model's own.
struct Fault {
    const char* name;
    std::function<void(Document&)> edit;
    std::string reason; // the whole reason, or where it starts when it ends in "..."
    bool text_too = true;
};

std::ostream& operator<<(std::ostream& os, const Fault& f)
{
    return os << f.name;
}

const Fault faults[] = {
    {"run_id_control", [](Document& d) { set(d.run_id, std::string_view("R\x01", 2)); },
     "run_id: control character in text"},
    {"stream_id_duplicate", [](Document& d) { set(d.streams[2].id, "DIST"); },
     "streams[2].id: duplicate identifier \"DIST\" (also streams[1])"},
    {"stream_id_blank", [](Document& d) { set(d.streams[3].id, ""); },
     "streams[3].id: blank identifier"},
    {"stream_id_nul", [](Document& d) { set(d.streams[3].id, std::string_view("Q\0", 2)); },
     "streams[3].id: control character in text"},
    {"property_value_nan", [](Document& d) { d.streams[0].properties[0].value = nan; },
     "streams[0].properties[0].value: non-finite number"},
    {"property_value_infinite", [](Document& d) { d.streams[0].properties[1].value = -inf; },
     "streams[0].properties[1].value: non-finite number"},
    {"property_units_control",
     [](Document& d) { set(d.labels[d.streams[0].properties[6].label].units, "J/KG\n"); },
     "streams[0].properties[6].units: control character in text"},
    {"block_id_duplicate", [](Document& d) { set(d.blocks[1].id, "B1"); },
     "blocks[1].id: duplicate identifier \"B1\" (also blocks[0])"},
    {"block_name_too_long", [](Document& d) { d.blocks[1].name.assign(201, 'n'); },
     "blocks[1].name: \"" + std::string(64, 'n') + "...\" has 201 bytes, at most 200 allowed"},
    {"block_name_longest", [](Document& d) { d.blocks[1].name.assign(200, 'n'); }, ""},
    {"block_name_control", [](Document& d) { d.blocks[1].name = "Mixer\tM-1"; },
     "blocks[1].name: control character in text"},
    {"port_label_control", [](Document& d) { set(d.blocks[0].inlets[0].label, "F\x1F"); },
     "blocks[0].inlets[0].port: control character in text"},
    {"pumparounds_negative", [](Document& d) { d.blocks[2].pumparounds = -1; },
     "blocks[2].pumparounds: negative count -1"},
    {"stages_negative", [](Document& d) { d.blocks[2].column->stages = -3; },
     "blocks[2].column.stages: negative count -3"},
    {"component_duplicate", [](Document& d) { set(column(d).components[1], "C1"); },
     "blocks[0].column.components[1]: duplicate identifier \"C1\" (also components[0])"},
    {"catalogue_name_control", [](Document& d) { set(column(d).catalogue[1].name, "DU\x7F\x02"); },
     "blocks[0].column.property_catalogue[1].name: control character in text"},
    {"profile_short", [](Document& d) { column(d).profiles[0].values.pop_back(); },
     "blocks[0].column.profiles.B_TEMP.values: 2 values, expected 3 (stages)"},
    {"profile_long", [](Document& d) { column(d).profiles[1].values.push_back(1); },
     "blocks[0].column.profiles.DUTY.values: 4 values, expected 3 (stages)"},
    {"profile_value_infinite", [](Document& d) { column(d).profiles[1].values[2] = inf; },
     "blocks[0].column.profiles.DUTY.values[2]: non-finite number"},
    {"profile_duplicate", [](Document& d) { set(column(d).profiles[1].id, "B_TEMP"); },
     "blocks[0].column.profiles.B_TEMP: duplicate identifier \"B_TEMP\""},
    {"profile_blank", [](Document& d) { set(column(d).profiles[0].id, ""); },
     "blocks[0].column.profiles.: blank identifier"},
    {"profile_units_control", [](Document& d) { set(column(d).profiles[0].units, "K\r"); },
     "blocks[0].column.profiles.B_TEMP.units: control character in text"},
    {"composition_short_row", [](Document& d) { column(d).compositions[0].values.pop_back(); },
     "blocks[0].column.compositions.X.values[2]: 1 values, expected 2 (components)"},
    {"composition_row_missing", [](Document& d) { column(d).compositions[1].values.resize(4); },
     "blocks[0].column.compositions.Y.values: 2 rows, expected 3 (stages)"},
    {"composition_for_more_components",
     [](Document& d) { set(column(d).components.emplace_back(), "C3"); },
     "blocks[0].column.compositions.X.values: 2 rows, expected 3 (stages)"},
    {"composition_value_nan", [](Document& d) { column(d).compositions[1].values[3] = nan; },
     "blocks[0].column.compositions.Y.values[1][1]: non-finite number"},
    {"composition_without_components",
     [](Document& d) {
         column(d).components.clear();
         column(d).compositions[0].values = {0.5};
     },
     "blocks[0].column.compositions.X.values[0]: 1 values, expected 0 (components)"},
    {"tray_set_short", [](Document& d) { column(d).tray_sets[3].values.pop_back(); },
     "blocks[0].column.tray_report.sets[3].values: 2 values, expected 3 (tray report stages)"},
    {"tray_set_value_nan", [](Document& d) { column(d).tray_sets[0].values[0] = nan; },
     "blocks[0].column.tray_report.sets[0].values[0]: non-finite number"},
    {"tray_set_basis_control",
     [](Document& d) { set(column(d).tray_sets[2].label.basis, "\x1BM"); },
     "blocks[0].column.tray_report.sets[2].basis: control character in text"},
    // The first fault in the text's order is the one named.
    {"two_faults",
     [](Document& d) {
         column(d).profiles[0].values.pop_back();
         d.streams[3].properties.push_back({0, nan});
     },
     "streams[3].properties[0].value: non-finite number"},
    // What text cannot hold.
    {"title_not_utf8", [](Document& d) { set(d.title, "SMALL \xC3(TEST"); },
     "title: invalid UTF-8 in text", false},
    {"block_name_cut_character", [](Document& d) { d.blocks[1].name = "Mixer \xE2\x82"; },
     "blocks[1].name: invalid UTF-8 in text", false},
    {"port_stream_out_of_range", [](Document& d) { d.blocks[0].inlets[1].stream = 4; },
     "blocks[0].inlets[1].stream: no stream 4 (4 streams)", false},
    {"property_label_out_of_range", [](Document& d) { d.streams[0].properties[2].label = 99; },
     "streams[0].properties[2]: no property description 99 (7 described)", false},
};

class ModelFault : public testing::TestWithParam<Fault> {};

TEST_P(ModelFault, IsRefusedByTheCheckHoweverItIsOpened)
{
    const Fault& f = GetParam();
    Document doc = small_model();
    f.edit(doc);
    std::string reason;
    const bool accepted = toolkit::check_document(doc, reason);
    EXPECT_EQ(accepted, f.reason.empty()) << reason;
    if (f.reason.ends_with("...")) {
        EXPECT_TRUE(reason.starts_with(f.reason)) << reason;
    } else {
        EXPECT_EQ(reason, f.reason);
    }

    // Opened directly, the same verdict and reason.
    toolkit::BuiltinToolkit tk;
    EXPECT_EQ(tk.open_document(doc) == 0, accepted);
    if (!accepted) {
        EXPECT_EQ(tk.reason(), reason);
    }

    // The written text, opened: the same verdict and reason.
    const std::string text = toolkit::write_document(doc);
    const bool opened = tk.open_from_memory(text) == 0;
    if (f.text_too) {
        EXPECT_EQ(opened, accepted) << tk.reason();
        EXPECT_EQ(tk.reason(), accepted ? "" : reason);
    } else {
        // What text cannot hold comes out as something else; the text is
        // still JSON that is taken apart without a syntax fault.
        EXPECT_FALSE(tk.reason().starts_with("JSON syntax error")) << tk.reason();
        Document back;
        std::string text_reason;
        EXPECT_FALSE(toolkit::detail::parse_document(text, back, text_reason) &&
                     toolkit::identical(back, doc));
    }
}

INSTANTIATE_TEST_SUITE_P(Models, ModelFault, testing::ValuesIn(faults),
                         [](const auto& p) { return std::string(p.param.name); });

// Written and read back, the same model to the bit.
void expect_round_trip(const Document& doc)
{
    std::string reason;
    ASSERT_TRUE(toolkit::check_document(doc, reason)) << reason;
    const std::string text = toolkit::write_document(doc);
    Document back;
    ASSERT_TRUE(toolkit::detail::parse_document(text, back, reason)) << reason << "\n" << text;
    EXPECT_TRUE(toolkit::identical(back, doc)) << text;
}

struct Number {
    const char* name;
    double value;
};

std::ostream& operator<<(std::ostream& os, const Number& n)
{
    return os << n.name;
}

const Number numbers[] = {
    {"zero", 0.0},
    {"negative_zero", -0.0},
    {"tenth", 0.1},
    {"third", 1.0 / 3},
    {"integral", 1029100},
    {"beyond_53_bits", 9007199254740993.0},
    {"power_of_ten", 1e23},
    {"largest", std::numeric_limits<double>::max()},
    {"lowest", std::numeric_limits<double>::lowest()},
    {"smallest_normal", std::numeric_limits<double>::min()},
    {"subnormal", std::numeric_limits<double>::denorm_min()},
    {"beyond_64_bits", 18446744073709551616.0},
    {"small_fraction", -1.2345678901234567e-9},
};

class WrittenNumber : public testing::TestWithParam<Number> {};

TEST_P(WrittenNumber, ReadsBackAsTheSameDouble)
{
    Document doc = small_model();
    const double v = GetParam().value;
    doc.streams[0].properties[0].value = v;
    column(doc).profiles[1].values[1] = v;
    column(doc).compositions[0].values[5] = v;
    column(doc).tray_sets[1].values[0] = v;
    expect_round_trip(doc);
}

INSTANTIATE_TEST_SUITE_P(Numbers, WrittenNumber, testing::ValuesIn(numbers),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(WrittenDocument, NumbersAreTheShortestTextOfTheirDouble)
{
    Document doc = small_model();
    column(doc).profiles[0].values = {0.1, 1029100, 1e-7};
    const std::string text = toolkit::write_document(doc);
    EXPECT_NE(text.find("\"values\": [ 0.1, 1029100, 1e-07 ]"), std::string::npos) << text;
}

struct Texts {
    const char* name;
    std::string_view text; // at most 8 bytes: it goes into every kind of field
};

std::ostream& operator<<(std::ostream& os, const Texts& t)
{
    return os << t.name;
}

const Texts texts[] = {
    {"quote_and_backslash", "a\"b\\c/"},
    {"leading_blanks", "  X"},
    {"inner_blanks", "A  B"},
    {"two_byte", "\xC3\xA4\xC3\xB6"},
    {"three_byte", "\xE2\x82\xAC"},
    {"four_byte", "\xF0\x9F\x98\x80"},
    {"delete", "A\x7F"},
    {"full_width", "ABCDEFGH"},
};

class WrittenText : public testing::TestWithParam<Texts> {};

TEST_P(WrittenText, ReadsBackAsTheSameField)
{
    Document doc = small_model();
    const std::string_view t = GetParam().text;
    set(doc.run_id, t);
    set(doc.title, t);
    set(doc.streams[1].type, t);
    set(doc.labels[0].desc, t);
    set(doc.blocks[1].type, t);
    doc.blocks[1].name = std::string(t) + " ";
    set(doc.blocks[0].outlets[0].label, t.substr(0, std::min<std::size_t>(t.size(), 4)));
    set(column(doc).profiles[1].id, t);
    set(column(doc).compositions[1].units, t);
    set(column(doc).tray_sets[2].label.qualifier, t);
    expect_round_trip(doc);
}

INSTANTIATE_TEST_SUITE_P(Texts, WrittenText, testing::ValuesIn(texts),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(WrittenDocument, OfTheExamplesReadsBackAsTheirModels)
{
    for (const auto& entry : std::filesystem::directory_iterator(tsupport::examples())) {
        if (entry.path().extension() != ".json")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        Document doc;
        std::string reason;
        ASSERT_TRUE(toolkit::detail::read_document(entry.path(), doc, reason)) << reason;
        expect_round_trip(doc);
    }
}

TEST(WrittenDocument, OfAModelWithoutColumnsOrStreams)
{
    Document doc;
    set(doc.run_id, "R");
    expect_round_trip(doc);
    doc.blocks.emplace_back();
    set(doc.blocks[0].id, "B");
    doc.blocks[0].column.emplace();
    doc.blocks[0].column->stages = 2;
    doc.blocks[0].column->compositions.emplace_back();
    set(doc.blocks[0].column->compositions[0].id, "X");
    expect_round_trip(doc);
}

} // namespace
