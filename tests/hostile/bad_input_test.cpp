// Hostile and malformed summary documents, each through the data layer with
// the built-in toolkit and through the real converter: a numbered error (or a
// clean conversion where the document is merely large or unusual), no crash,
// memory in proportion to the file and not to what its counts claim, and an
// existing output file left exactly as it was.

#include "support.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/pointer.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <functional>
#include <random>

#if defined(__SANITIZE_ADDRESS__)
#define HOSTILE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOSTILE_ASAN 1
#endif
#endif

namespace hostile {
namespace {

using Make = std::function<fs::path(const fs::path& dir)>;
using Edit = std::function<void(rapidjson::Document&)>;

fs::path write_input(const fs::path& dir, std::string_view text)
{
    const fs::path p = dir / "input.json";
    write_file(p, text);
    return p;
}

Make text(std::string t)
{
    return [t = std::move(t)](const fs::path& dir) { return write_input(dir, t); };
}

Make doc(Shape shape, Edit edit = {})
{
    return [=](const fs::path& dir) {
        if (!edit)
            return write_input(dir, make_document(shape));
        rapidjson::Document d;
        d.Parse(make_document(shape).c_str());
        edit(d);
        rapidjson::StringBuffer buf;
        rapidjson::Writer<rapidjson::StringBuffer> w(buf);
        d.Accept(w);
        return write_input(dir, {buf.GetString(), buf.GetSize()});
    };
}

Make set(const char* pointer, rapidjson::Value (*value)(rapidjson::Document::AllocatorType&))
{
    return doc({}, [=](rapidjson::Document& d) {
        rapidjson::Pointer(pointer).Set(d, value(d.GetAllocator()));
    });
}

std::string replaced(std::string text, std::string_view from, std::string_view to)
{
    const auto at = text.find(from);
    if (at == std::string::npos)
        throw std::logic_error("no \"" + std::string(from) + "\" in the base document");
    return text.replace(at, from.size(), to);
}

Make patched(std::string_view from, std::string to, Shape shape = {})
{
    return [from = std::string(from), to = std::move(to), shape](const fs::path& dir) {
        return write_input(dir, replaced(make_document(shape), from, to));
    };
}

std::string garbage(std::size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(gen() & 0xFF);
    return s;
}

std::string nested(std::size_t depth, char open, char close, std::string_view inner = "")
{
    std::string s;
    s.reserve(depth * (inner.size() + 2));
    for (std::size_t i = 0; i < depth; ++i) {
        s += open;
        if (open == '{')
            s += "\"a\":";
    }
    if (open == '{')
        s += "0";
    for (std::size_t i = 0; i < depth; ++i)
        s += close;
    return s;
}

// About 100 MB: the base column and thousands of streams that no block names.
fs::path hundred_megabytes(const fs::path& dir)
{
    const std::string base = make_document();
    const std::string filler_entry = R"({"name":"MOLEFLOW","phase":"LIQUID",)"
                                     R"("component":"C1","value":0.0123456789012345},)";
    std::string props;
    for (int i = 0; i < 200; ++i)
        props += filler_entry;
    props.pop_back();
    std::string text;
    const std::size_t target = 100u << 20;
    text.reserve(target + base.size() + (64u << 10));
    const std::size_t at = base.find("\"streams\":[") + 11;
    text.append(base, 0, at);
    for (int k = 0; text.size() < target; ++k)
        text += R"({"id":"X)" + std::to_string(k) + R"(","type":"MATERIAL","properties":[)" +
                props + "]},\n";
    text.append(base, at, std::string::npos);
    return write_input(dir, text);
}

struct Case {
    const char* name;
    Make make;
    simdata::i32 error; ///< expected number; 0 for a clean conversion
    const char* reason; ///< part of the built-in toolkit's reason, or null
    std::string block = "COL";
    bool as_nobody = false;
    bool same_as_base = false; ///< converts to exactly the base document's file
};

std::ostream& operator<<(std::ostream& os, const Case& c)
{
    return os << c.name;
}

rapidjson::Value num(double v)
{
    return rapidjson::Value(v);
}

const std::vector<Case>& cases()
{
    using A = rapidjson::Document::AllocatorType;
    static const std::vector<Case> all = {
        // Files that are no document at all.
        {"empty_file", text(""), 30111, "JSON syntax error at byte offset 0"},
        {"only_white_space", text(" \n\t\r\n"), 30111, "JSON syntax error"},
        {"only_byte_order_mark", text("\xEF\xBB\xBF"), 30111, "JSON syntax error"},
        {"truncated_half",
         [](const fs::path& d) {
             const std::string t = make_document();
             return write_input(d, t.substr(0, t.size() / 2));
         },
         30111, "JSON syntax error"},
        {"truncated_after_brace", text("{"), 30111, "JSON syntax error at byte offset 1"},
        {"binary_garbage", text(garbage(65536, 1)), 30111, "JSON syntax error"},
        {"garbage_after_format", text("{\"summary_format\": 1, " + garbage(4096, 2)), 30111,
         "JSON syntax error"},
        {"nul_inside_text", patched("HOSTILE", std::string("HOST\0LE", 7)), 30111,
         "JSON syntax error"},
        {"nuls_after_document",
         [](const fs::path& d) { return write_input(d, make_document() + std::string(64, '\0')); },
         30111, "JSON syntax error"},
        {"directory",
         [](const fs::path& d) {
             fs::create_directory(d / "input.json");
             return d / "input.json";
         },
         30111, "it is a directory"},
        {"missing_file", [](const fs::path& d) { return d / "nowhere.json"; }, 30111,
         "no such file"},
        {"unreadable_file",
         [](const fs::path& d) {
             const fs::path p = write_input(d, make_document());
             fs::permissions(p, fs::perms::owner_write);
             return p;
         },
         30111, "for reading", "COL", true},

        // Encodings.
        {"invalid_utf8_in_text", patched("HOSTILE", "HOS\xC3\x28TILE"), 30111, "JSON syntax error"},
        {"overlong_utf8_in_text", patched("HOSTILE", "HOS\xC0\xAFTILE"), 30111,
         "JSON syntax error"},
        {"invalid_utf8_in_member_name", patched("\"run_id\"", "\"run\xFF_id\""), 30111,
         "JSON syntax error"},
        {"utf8_lead_byte_at_the_end", text("\"9888868620e,K9\xF1"), 30111, "JSON syntax error"},
        {"lone_surrogate_escape", patched("HOSTILE", "HOST\\uD800ILE"), 30111, "JSON syntax error"},
        {"control_character_in_member_name", patched("\"B_TEMP\"", "\"B_\\nTEMPERATURE_\""), 30111,
         "B_\\x0ATEMPERATURE_"},

        // Nesting far beyond any stack.
        {"nested_arrays_100000",
         patched("\"run_id\"", "\"title\":" + nested(100000, '[', ']') + ",\"run_id\""), 30111,
         "title: expected a text"},
        {"nested_objects_1000000",
         patched("\"run_id\"", "\"title\":" + nested(1000000, '{', '}') + ",\"run_id\""), 30111,
         "title: expected a text"},
        {"nested_arrays_at_the_top", text(nested(100000, '[', ']')), 30111, "expected an object"},

        // Counts that lie.
        {"stage_count_two_billion",
         set("/blocks/0/column/stages", [](A&) { return rapidjson::Value(2000000000); }), 30111,
         "4 values, expected 2000000000 (stages)"},
        {"stage_count_int_max",
         set("/blocks/0/column/stages", [](A&) { return rapidjson::Value(2147483647); }), 30111,
         "expected 2147483647"},
        {"stage_count_negative",
         set("/blocks/0/column/stages", [](A&) { return rapidjson::Value(-4); }), 30111,
         "negative count -4"},
        {"pumparounds_negative",
         set("/blocks/0/pumparounds", [](A&) { return rapidjson::Value(-1); }), 30111,
         "negative count -1"},
        {"profile_shorter_than_stages",
         doc({},
             [](rapidjson::Document& d) {
                 rapidjson::Pointer("/blocks/0/column/profiles/DUTY/values").Get(d)->PopBack();
             }),
         30111, "DUTY.values: 3 values, expected 4"},
        {"profile_longer_than_stages",
         doc({},
             [](rapidjson::Document& d) {
                 rapidjson::Pointer("/blocks/0/column/profiles/B_PRES/values")
                     .Get(d)
                     ->PushBack(1.0, d.GetAllocator());
             }),
         30111, "B_PRES.values: 5 values, expected 4"},
        {"composition_row_longer",
         doc({},
             [](rapidjson::Document& d) {
                 rapidjson::Pointer("/blocks/0/column/compositions/Y/values/3")
                     .Get(d)
                     ->PushBack(0.0, d.GetAllocator());
             }),
         30111, "Y.values[3]: 3 values, expected 2"},
        {"composition_rows_fewer",
         doc({},
             [](rapidjson::Document& d) {
                 rapidjson::Pointer("/blocks/0/column/compositions/X/values").Get(d)->PopBack();
             }),
         30111, "3 rows, expected 4"},
        {"tray_values_longer_than_report",
         doc({},
             [](rapidjson::Document& d) {
                 rapidjson::Pointer("/blocks/0/column/tray_report/sets/1/values")
                     .Get(d)
                     ->PushBack(1.0, d.GetAllocator());
             }),
         30111, "5 values, expected 4 (tray report stages)"},
        {"tray_report_shorter_than_stages",
         doc({},
             [](rapidjson::Document& d) {
                 for (const char* p : {"/blocks/0/column/tray_report/stages",
                                       "/blocks/0/column/tray_report/sets/0/values",
                                       "/blocks/0/column/tray_report/sets/1/values"})
                     rapidjson::Pointer(p).Get(d)->PopBack();
             }),
         30134, nullptr},
        {"port_stages_out_of_range",
         doc({},
             [](rapidjson::Document& d) {
                 rapidjson::Pointer("/blocks/0/inlets/0/stage").Set(d, 2000000000);
                 rapidjson::Pointer("/blocks/0/outlets/1/stage").Set(d, -7);
             }),
         0, nullptr},

        // Texts and identifiers.
        {"run_id_one_too_wide", patched("HOSTILE", "HOSTILE12"), 30111,
         "run_id: \"HOSTILE12\" has 9 characters, at most 8 allowed"},
        {"block_id_of_a_megabyte", patched("\"COL\"", "\"" + std::string(1 << 20, 'C') + "\""),
         30111, "has 1048576 characters, at most 8 allowed"},
        {"units_one_too_wide", patched("\"KMOL/SEC\"", "\"KMOL/SEC/SEC/SECS\""), 30111,
         "has 17 characters, at most 16 allowed"},
        {"non_ascii_identifiers", doc({.non_ascii = true}), 0, nullptr, "K\xC3\x96LN"},
        {"non_ascii_identifier_too_wide",
         patched("\"COL\"", "\"\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\""), 30111,
         "has 10 characters, at most 8 allowed"},
        // A second stream P1 that no port names (a port naming a stream that
        // is gone is refused for that first).
        {"duplicate_stream",
         doc({},
             [](rapidjson::Document& d) {
                 rapidjson::Value copy(d["streams"][1], d.GetAllocator());
                 d["streams"].PushBack(copy, d.GetAllocator());
             }),
         30111, "duplicate identifier \"P1\" (also streams[1])"},
        {"duplicate_block",
         doc({.blocks = 3},
             [](rapidjson::Document& d) { rapidjson::Pointer("/blocks/2/id").Set(d, "M1"); }),
         30111, "duplicate identifier \"M1\" (also blocks[1])"},
        {"duplicate_component", patched("[\"C1\",\"C2\"]", "[\"C1\",\"C1 \"]"), 30111,
         "duplicate identifier \"C1\""},
        {"duplicate_profile", patched("\"B_PRES\":", "\"B_TEMP\":"), 30111,
         "duplicate identifier \"B_TEMP\""},
        {"member_given_twice", patched("\"stages\":4,", "\"stages\":4,\"stages\":4,"), 30111,
         "member given twice"},
        {"block_names_a_missing_stream", patched("{\"stream\":\"P2\"", "{\"stream\":\"GHOST\""),
         30111, "unknown stream \"GHOST\""},

        // The program's own limits, on both sides.
        {"stream_of_1000_entries", doc({.feed_entries = 1000}), 0, nullptr},
        {"stream_of_1001_entries", doc({.feed_entries = 1001}), 30146, nullptr},
        {"components_100", doc({.components = 100}), 0, nullptr},
        {"components_101", doc({.components = 101}), 30147, nullptr},
        {"stages_300", doc({.stages = 300}), 0, nullptr},
        {"stages_301", doc({.stages = 301}), 30148, nullptr},
        // Two million components: refused at the first composition row, after
        // every identifier was checked against the others.
        {"components_2000000",
         [](const fs::path& d) {
             std::string list = "[";
             for (int c = 0; c < 2000000; ++c)
                 list += (c ? ",\"C" : "\"C") + std::to_string(c + 1) + "\"";
             return write_input(d, replaced(make_document(), "[\"C1\",\"C2\"]", list + "]"));
         },
         30111, "2 values, expected 2000000 (components)"},

        // Beyond the capacities of the old records: must convert cleanly.
        {"feeds_11", doc({.feeds = 11}), 0, nullptr},
        {"products_21", doc({.products = 21}), 0, nullptr},
        {"blocks_56", doc({.blocks = 56}), 0, nullptr},
        {"profile_properties_263", doc({.catalogue = 263}), 0, nullptr},
        {"everything_at_once",
         doc({.stages = 300,
              .components = 100,
              .feeds = 25,
              .products = 45,
              .blocks = 120,
              .catalogue = 600}),
         0, nullptr},

        // Numbers at the edges of double.
        {"edge_numbers",
         doc({},
             [](rapidjson::Document& d) {
                 const double v[] = {4.9406564584124654e-324, 2.2250738585072009e-308, -0.0, 1e308,
                                     -1.7976931348623157e308};
                 auto* duty = rapidjson::Pointer("/blocks/0/column/profiles/DUTY/values").Get(d);
                 for (rapidjson::SizeType k = 0; k < 4; ++k)
                     (*duty)[k] = num(v[k]);
                 rapidjson::Pointer("/streams/0/properties/0/value").Set(d, v[4]);
                 rapidjson::Pointer("/streams/1/properties/1/value").Set(d, -0.0);
                 rapidjson::Pointer("/streams/2/properties/1/value")
                     .Set(d, 4.9406564584124654e-324);
             }),
         0, nullptr},
        {"integers_beyond_int64", patched("\"value\":0.25", "\"value\":100000000000000000000000"),
         0, nullptr},

        // Size.
        {"document_of_100_megabytes", hundred_megabytes, 0, nullptr, "COL", false, true},
    };
    return all;
}

class BadInput : public testing::TestWithParam<Case> {};

// What a document may cost: the bytes read, their parsed form, and a fixed
// amount for the program itself. The parsed form of the densest document,
// objects nested in objects at five bytes each, takes about 48 bytes per
// object; a count that is believed costs gigabytes.
[[maybe_unused]] long allowed_kb(std::uintmax_t file_size)
{
    return static_cast<long>(16 * file_size / 1024) + 8 * 1024;
}

std::uintmax_t size_of(const fs::path& p)
{
    std::error_code ec;
    const auto n = fs::is_regular_file(p, ec) ? fs::file_size(p, ec) : 0;
    return ec ? 0 : n;
}

// The file without its line of block and stream counts, which tells a
// document padded with streams from its base.
std::string without_counts(std::string file)
{
    const auto at = file.find("Number of blocks/streams");
    if (at != std::string::npos)
        file.erase(at, file.find('\n', at) - at);
    return file;
}

[[maybe_unused]] long converter_baseline_kb()
{
    static const long kb = [] {
        const auto s = test_folder("baseline");
        const fs::path in = write_input(s.path(), make_document());
        return run_converter({in.string(), "--block", "COL", "-o", (s.path() / "x.COL").string(),
                              "--data-dir", data_dir().string()})
            .peak_kb;
    }();
    return kb;
}

TEST_P(BadInput, GivesItsNumberAndLeavesTheOutputAlone)
{
    const Case& c = GetParam();
    std::string why;
    if (c.as_nobody && !is_root())
        GTEST_SKIP() << "needs a user that permission bits apply to: run as root, so that the "
                        "child can drop to an unprivileged user";
    if (c.as_nobody && !can_drop_privileges(why))
        GTEST_SKIP() << why;

    const auto scratch = test_folder();
    const fs::path input = c.make(scratch.path());
    [[maybe_unused]] const std::uintmax_t size = size_of(input);
    const fs::path out_dir = scratch.path() / "out";
    fs::create_directory(out_dir);
    fs::permissions(out_dir, fs::perms::all);
    const fs::path target = out_dir / "COL.COL";
    const std::string before = "a column data file from an earlier conversion\r\n";

    std::string reference;
    if (c.same_as_base) {
        const fs::path ref = scratch.path() / "reference";
        fs::create_directory(ref);
        const Outcome r = run_data_layer(write_input(ref, make_document()), "COL", ref / "COL.COL");
        ASSERT_EQ(r.error, 0) << r.describe();
        reference = read_file(ref / "COL.COL");
    }

    const ChildOptions options{.as_nobody = c.as_nobody};
    struct Route {
        const char* name;
        std::function<Outcome()> run;
    };
    const std::vector<std::string> args = {
        input.string(), "--block",          c.block, "-o", target.string(),
        "--data-dir",   data_dir().string()};
    const Route routes[] = {
        {"data layer", [&] { return run_data_layer(input, c.block, target, options); }},
        {"converter", [&] { return run_converter(args, options); }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        write_file(target, before);
        fs::permissions(target, fs::perms::all);
        const Outcome r = route.run();
        ASSERT_TRUE(r.exited) << r.describe();
        const bool converter = route.name == std::string("converter");
        if (converter) {
            if (c.error == 0) {
                EXPECT_EQ(r.status, 0) << r.describe();
                EXPECT_EQ(r.out, target.string() + "\n");
                EXPECT_EQ(r.err, "");
            } else {
                EXPECT_EQ(r.status, 1) << r.describe();
                EXPECT_EQ(r.out, "");
                EXPECT_TRUE(r.err.starts_with("error " + std::to_string(c.error) + ": ")) << r.err;
                if (c.error == 30111) {
                    // The reason is one line of its own, however the document
                    // tried to break it.
                    const auto at = r.err.find("\n  reason: ");
                    ASSERT_NE(at, std::string::npos) << r.err;
                    EXPECT_EQ(r.err.find('\n', at + 1), r.err.size() - 1) << r.err;
                    EXPECT_LT(r.err.size(), 1000u) << "a reason should fit a screen";
                }
            }
        } else {
            EXPECT_EQ(r.status, 0) << r.describe();
            EXPECT_EQ(r.error, c.error) << r.describe();
            if (c.reason != nullptr) {
                EXPECT_NE(r.reason.find(c.reason), std::string::npos)
                    << "reason: " << r.reason << "\nexpected to contain: " << c.reason;
            }
        }
#ifndef HOSTILE_ASAN
        // The sanitizer's shadow memory and quarantine swamp any such figure.
        const long allowed =
            allowed_kb(size) + (converter ? std::max(converter_baseline_kb(), r.parent_rss_kb) : 0);
        EXPECT_LE(r.peak_kb, allowed) << "peak memory in KB for a file of " << size << " bytes";
#endif
        if (c.error != 0) {
            EXPECT_EQ(read_file(target), before) << "the earlier output was touched";
        } else {
            EXPECT_NE(read_file(target), before) << "the output was not written";
            if (c.same_as_base) {
                EXPECT_EQ(without_counts(read_file(target)), without_counts(reference));
            }
        }
        EXPECT_EQ(entries(out_dir), std::vector<std::string>{"COL.COL"})
            << "something besides the output was left in its folder";
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, BadInput, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& i) { return i.param.name; });

} // namespace
} // namespace hostile
