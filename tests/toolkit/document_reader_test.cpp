// The document reader against an independent reading (RapidJSON and strtod):
// what it reads comes out as that reading has it, bit for bit; what it
// refuses as JSON, RapidJSON refuses too. The reader holds the JSON and its
// shape only: a document that breaks a rule (a duplicate identifier, a count
// that does not agree) reads, and check_document refuses it. The refusals of
// documents that are JSON, and their reasons, are the validation tests'.

#include "support.h"

#include "oracle.h"
#include "summary_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace tktest;
using toolkit::detail::Document;

enum class Outcome { Read, Refused };

struct Variant {
    const char* name;
    Outcome expected;
    std::string_view find; // must occur in the small document
    std::string_view replace;
    std::string_view find2 = {}; // a second edit, after the first
    std::string_view replace2 = {};
};

constexpr Outcome Read = Outcome::Read;
constexpr Outcome Refused = Outcome::Refused;

std::ostream& operator<<(std::ostream& os, const Variant& v)
{
    return os << v.name;
}

// Edits that a reader walking the text in order could get wrong, and the
// corners of JSON where two parsers could part.
const Variant variants[] = {
    {"as_it_is", Read, "", ""},
    {"blocks_twice", Refused, R"("streams": [)", R"("blocks": [], "streams": [)"},
    {"format_last", Refused, R"("summary_format": 1,)",
     R"("summary_format": 1, "summary_format": 1,)"},
    {"stages_last", Read, R"("stages": 3,)", "", R"("tray_report": {)",
     R"("stages": 3, "tray_report": {)"},
    {"components_last", Read, R"("components": [ "C1", "C2" ],)", "", R"("tray_report": {)",
     R"("components": [ "C1", "C2" ], "tray_report": {)"},
    {"escaped_texts", Read, R"("SMALL TEST")", R"("S\u004dALL \"T\"\/\u00e4")"},
    {"surrogate_pair", Read, R"("SMALL TEST")", R"("S\ud83d\ude00")"},
    {"escaped_controls", Read, R"("SMALL TEST")", R"("S\b\f\n\r\t")"},
    // Half a character: no Unicode text holds it.
    {"lone_low_surrogate", Refused, R"("SMALL TEST")", R"("S\udc00")"},
    {"lone_high_surrogate", Refused, R"("SMALL TEST")", R"("S\ud800x")"},
    {"bad_escape", Refused, R"("SMALL TEST")", R"("S\x")"},
    {"escaped_control", Read, R"("SMALL TEST")", R"("S\u0001")"},
    {"raw_utf8", Read, R"("SMALL TEST")", "\"S\xC3\x84\xE2\x82\xAC\xF0\x9F\x98\x80\""},
    {"overlong_utf8", Refused, R"("SMALL TEST")", "\"S\xC0\x80\""},
    {"utf8_surrogate", Refused, R"("SMALL TEST")", "\"S\xED\xA0\x80\""},
    {"utf8_past_unicode", Refused, R"("SMALL TEST")", "\"S\xF4\x90\x80\x80\""},
    {"utf8_cut_short", Refused, R"("SMALL TEST")", "\"S\xE2\x82\""},
    {"raw_control", Refused, R"("SMALL TEST")", "\"S\x01\""},
    {"integer_values", Read, R"("values": [ 300.0, 310.0, 320.0 ])", R"("values": [ 3, 1e2, -0 ])"},
    {"signed_zeros", Read, R"("values": [ 300.0, 310.0, 320.0 ])",
     R"("values": [ -0.0, -0e5, -0 ])"},
    {"underflow", Read, R"("value": 350.5)", R"("value": -1e-400)"},
    {"subnormal", Read, R"("value": 350.5)", R"("value": 4.9e-324)"},
    {"long_mantissa", Read, R"("value": 350.5)",
     R"("value": 0.30000000000000004440892098500626161694526672363281)"},
    {"exponent_forms", Read, R"("values": [ 300.0, 310.0, 320.0 ])",
     R"("values": [ 1E+2, 2e-0, 3.5E007 ])"},
    // Around the largest exact power of ten and the 53 bits a double holds.
    {"power_of_ten_edges", Read, R"("values": [ 300.0, 310.0, 320.0 ])",
     R"("values": [ 1e22, 1e23, 9007199254740993.0 ])"},
    {"power_of_ten_edges_small", Read, R"("values": [ 300.0, 310.0, 320.0 ])",
     R"("values": [ 9007199254740992e-22, 0.1e-22, -0.000 ])"},
    {"overflow", Refused, R"("value": 350.5)", R"("value": 10e308)"},
    // Past 19 digits, where simdjson's own conversion is not to be trusted.
    {"long_overflow", Refused, R"("value": 350.5)", R"("value": 123456789012345678901e300)"},
    {"long_underflow", Read, R"("value": 350.5)", R"("value": -0.00000000000000000001e-400)"},
    {"nan", Refused, R"("value": 350.5)", R"("value": NaN)"},
    {"leading_zero", Refused, R"("value": 350.5)", R"("value": 0350.5)"},
    {"bare_fraction", Refused, R"("value": 350.5)", R"("value": 350.)"},
    {"bare_exponent", Refused, R"("value": 350.5)", R"("value": 350e)"},
    {"plus_sign", Refused, R"("value": 350.5)", R"("value": +350.5)"},
    // An exponent past 308 that is still in range, and a literal longer than
    // any writer's.
    {"exponent_past_308", Read, R"("value": 350.5)", R"("value": 0.0000000001e309)"},
    // Zero, however large its exponent (RapidJSON cannot read it).
    {"zero_with_a_huge_exponent", Read, R"("value": 350.5)", R"("value": 0.0E9900990099009901)"},
    {"long_literal", Read, R"("value": 350.5)",
     R"("value": 350.50000000000000000000000000000000000000000000000000000000000000000)"},
    {"short_row", Refused, R"([ 0.5, 0.5 ])", R"([ 0.5 ])"},
    {"long_row", Refused, R"([ 0.5, 0.5 ])", R"([ 0.5, 0.5, 0.5 ])"},
    {"fewer_rows", Read, R"(, [ 0.7, 0.3 ])", ""},
    {"rows_for_other_components", Refused, R"("components": [ "C1", "C2" ],)",
     R"("components": [ "C1", "C2", "C3" ],)"},
    {"duplicate_profile", Read, R"("DUTY": {)", R"("B_TEMP  ": {)"},
    {"duplicate_component", Read, R"([ "C1", "C2" ])", R"([ "C1", "C1 " ])"},
    {"stream_named_later", Read, R"("stream": "FEED")", R"("stream": "FEED   ")"},
    {"unknown_stream", Refused, R"("stream": "BOT", "port": "P")", R"("stream": "BOTTOM")"},
    {"stage_as_real", Refused, R"("stage": 2,)", R"("stage": 2.0,)"},
    {"stage_beyond_int", Refused, R"("stage": 2,)", R"("stage": 2147483648,)"},
    {"stage_least_int", Read, R"("stage": 2,)", R"("stage": -2147483648,)"},
    {"value_as_integer", Read, R"("value": 350.5)", R"("value": 18446744073709551615)"},
    {"value_past_64_bits", Read, R"("value": 350.5)", R"("value": -123456789012345678901234567)"},
    {"tray_set_short", Read, R"([ 7, 8, 9 ])", R"([ 7, 8 ])"},
    // Member names are compared as they stand unless they hold an escape.
    {"escaped_member_name", Read, R"("run_id")", R"("run\u005fid")"},
    {"escaped_quote_in_member_name", Refused, R"("run_id")", R"("run\"id")"},
    {"member_name_escaped_past_its_field", Refused, R"("run_id")", R"("run_id\u0000")"},
    {"block_named", Read, R"("id": "M1",)", R"("id": "M1", "name": "Mixer \u00fc M-1",)"},
    {"null_member", Refused, R"("pumparounds": 0,)", R"("pumparounds": null,)"},
    {"column_twice", Refused, R"("pumparounds": 2,)",
     R"("pumparounds": 2, "column": {"stages": 1},)"},
    {"trailing_comma", Refused, R"([ 1, 2, 3 ])", R"([ 1, 2, 3, ])"},
    {"trailing_text", Refused, "\n}", "\n} x"},
    {"trailing_nul", Refused, "\n}", std::string_view("\n}\0", 3)},
    {"top_array", Refused, R"({
  "summary_format")",
     R"([{
  "summary_format")"},
};

class DocumentReader : public testing::TestWithParam<Variant> {};

TEST_P(DocumentReader, ReadsAsAnIndependentReadingDoes)
{
    const Variant& v = GetParam();
    std::string text(small_document);
    if (!v.find.empty()) {
        const auto at = text.find(v.find);
        ASSERT_NE(at, std::string::npos) << "the case's edit no longer applies";
        text.replace(at, v.find.size(), v.replace);
    }
    if (!v.find2.empty()) {
        const auto at = text.find(v.find2);
        ASSERT_NE(at, std::string::npos) << "the case's edit no longer applies";
        text.replace(at, v.find2.size(), v.replace2);
    }
    Document doc;
    std::string reason;
    const bool read = toolkit::detail::parse_document(text, doc, reason);
    EXPECT_EQ(read, v.expected == Read) << reason;
    if (read) {
        EXPECT_EQ(oracle::differences(text, doc), "");
    } else {
        EXPECT_EQ(doc, Document{}) << "a refused document leaves nothing behind";
        // What the reader calls a fault of the JSON, RapidJSON does not read
        // either; a number too big for a double is the one fault RapidJSON
        // leaves to whoever converts it.
        if (reason.starts_with("JSON syntax error") &&
            reason.find("Number too big") == std::string::npos) {
            EXPECT_FALSE(oracle::is_json(text)) << reason;
        }
    }
}

TEST_P(DocumentReader, ReadsAFileAsItsText)
{
    const Variant& v = GetParam();
    std::string text(small_document);
    if (!v.find.empty())
        text.replace(text.find(v.find), v.find.size(), v.replace);
    if (!v.find2.empty())
        text.replace(text.find(v.find2), v.find2.size(), v.replace2);
    Document whole, from_file;
    std::string whole_reason, reason;
    const bool read = toolkit::detail::parse_document(text, whole, whole_reason);
    tsupport::TempFolder folder{"reader"};
    const auto file = folder.write("document.json", text);
    EXPECT_EQ(toolkit::detail::read_document(file, from_file, reason), read);
    EXPECT_EQ(reason, whole_reason);
    EXPECT_TRUE(toolkit::detail::identical(from_file, whole));
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentReader, testing::ValuesIn(variants),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(DocumentReader, ReadsTheExamplesAsAnIndependentReadingDoes)
{
    for (const auto& entry : std::filesystem::directory_iterator(tsupport::examples())) {
        if (entry.path().extension() != ".json")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        Document from_text, from_file;
        std::string reason;
        ASSERT_TRUE(toolkit::detail::parse_document(text, from_text, reason)) << reason;
        EXPECT_EQ(oracle::differences(text, from_text), "");
        // Read from the file, the same model.
        ASSERT_TRUE(toolkit::detail::read_document(entry.path(), from_file, reason)) << reason;
        EXPECT_TRUE(toolkit::detail::identical(from_file, from_text));
    }
}

// A file is read where it lies, with simdjson's padding past its end: a file
// whose end falls on, just before or just after a page boundary reads as its
// text does, a fault at its very end included.
TEST(DocumentReader, ReadsAFileWhateverWhereItEnds)
{
    tsupport::TempFolder folder{"reader-ends"};
    const std::string cut = std::string(small_document.substr(0, small_document.size() - 2));
    for (const std::size_t size : {4096u, 4095u, 4033u, 4032u, 4097u, 8192u}) {
        for (const bool whole : {true, false}) {
            SCOPED_TRACE(std::to_string(size) + (whole ? " bytes" : " bytes, cut short"));
            std::string text(whole ? small_document : std::string_view(cut));
            ASSERT_LT(text.size(), size);
            text.insert(text.size() - (whole ? 1 : 0), size - text.size(), ' ');
            ASSERT_EQ(text.size(), size);
            Document from_text, from_file;
            std::string text_reason, reason;
            const bool read = toolkit::detail::parse_document(text, from_text, text_reason);
            EXPECT_EQ(read, whole) << text_reason;
            const auto file = folder.write("document.json", text);
            EXPECT_EQ(toolkit::detail::read_document(file, from_file, reason), read);
            EXPECT_EQ(reason, text_reason);
            EXPECT_TRUE(toolkit::detail::identical(from_file, from_text));
        }
    }
}

} // namespace
