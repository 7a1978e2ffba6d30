// The streaming reader against the parse tree: a document is accepted by one
// exactly when by the other, and both build the same model. The refusals
// themselves, and their reasons, are the validation tests'.

#include "support.h"

#include "document_stream.h"
#include "summary_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace tktest;
using toolkit::detail::Document;

struct Variant {
    const char* name;
    std::string_view find; // must occur in the small document
    std::string_view replace;
    std::string_view find2 = {}; // a second edit, after the first
    std::string_view replace2 = {};
};

std::ostream& operator<<(std::ostream& os, const Variant& v)
{
    return os << v.name;
}

// Edits that a reader walking the text in order could get wrong.
const Variant variants[] = {
    {"as_it_is", "", ""},
    {"blocks_before_streams", R"("streams": [)", R"("blocks": [], "streams": [)"},
    {"format_last", R"("summary_format": 1,)", R"("summary_format": 1, "summary_format": 1,)"},
    {"stages_last", R"("stages": 3,)", "", R"("tray_report": {)",
     R"("stages": 3, "tray_report": {)"},
    {"escaped_texts", R"("SMALL TEST")", R"("S\u004dALL \"T\"\/\u00e4")"},
    {"integer_values", R"("values": [ 300.0, 310.0, 320.0 ])", R"("values": [ 3, 1e2, -0 ])"},
    {"short_row", R"([ 0.5, 0.5 ])", R"([ 0.5 ])"},
    {"long_row", R"([ 0.5, 0.5 ])", R"([ 0.5, 0.5, 0.5 ])"},
    {"fewer_rows", R"(, [ 0.7, 0.3 ])", ""},
    {"duplicate_profile", R"("DUTY": {)", R"("B_TEMP  ": {)"},
    {"stream_named_later", R"("stream": "FEED")", R"("stream": "FEED   ")"},
    {"unknown_stream", R"("stream": "BOT", "port": "P")", R"("stream": "BOTTOM")"},
    {"stage_as_real", R"("stage": 2,)", R"("stage": 2.0,)"},
    {"stage_beyond_int", R"("stage": 2,)", R"("stage": 2147483648,)"},
    {"stage_least_int", R"("stage": 2,)", R"("stage": -2147483648,)"},
    {"value_as_integer", R"("value": 350.5)", R"("value": 18446744073709551615)"},
    {"tray_set_short", R"([ 7, 8, 9 ])", R"([ 7, 8 ])"},
    {"block_named", R"("id": "M1",)", R"("id": "M1", "name": "Mixer \u00fc M-1",)"},
    {"null_member", R"("pumparounds": 0,)", R"("pumparounds": null,)"},
    {"column_twice", R"("pumparounds": 2,)", R"("pumparounds": 2, "column": {"stages": 1},)"},
    {"trailing_text", "\n}", "\n} x"},
    {"trailing_nul", "\n}", std::string_view("\n}\0", 3)},
    {"top_array", R"({
  "summary_format")",
     R"([{
  "summary_format")"},
};

class StreamReader : public testing::TestWithParam<Variant> {};

TEST_P(StreamReader, AgreesWithTheParseTree)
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
    Document tree, streamed;
    std::string reason;
    const bool by_tree = toolkit::detail::parse_document_tree(text, tree, reason);
    EXPECT_EQ(toolkit::detail::stream_document(text, streamed), by_tree) << reason;
    if (by_tree) {
        EXPECT_TRUE(streamed == tree);
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, StreamReader, testing::ValuesIn(variants),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(StreamReader, ReadsTheExamplesAsTheParseTreeDoes)
{
    for (const auto& entry : std::filesystem::directory_iterator(TESSALINE_EXAMPLES_DIR)) {
        if (entry.path().extension() != ".json")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        Document tree, streamed;
        std::string reason;
        ASSERT_TRUE(toolkit::detail::parse_document_tree(text, tree, reason)) << reason;
        ASSERT_TRUE(toolkit::detail::stream_document(text, streamed));
        EXPECT_TRUE(streamed == tree);
    }
}

} // namespace
