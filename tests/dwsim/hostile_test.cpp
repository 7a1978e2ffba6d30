// Hostile flowsheets: a file that cannot be read as a whole is refused with a
// one-line reason, in memory bounded by the limits, without a crash; a column
// that cannot be read stops only itself, with its reason.

#include "support.h"

#include "dwsim/chemsep.h"
#include "dwsim/import.h"
#include "dwsim_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace dwsim_test {
namespace {

std::string good_xml()
{
    fixture::Spec spec;
    spec.version = fixture::Version::V8;
    return fixture::flowsheet_xml(spec);
}

/// `text` with the first `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const auto at = text.find(from);
    if (at == std::string::npos)
        throw std::runtime_error("no " + from);
    return text.replace(at, from.size(), to);
}

/// `text` with the element `tag` (first one) removed.
std::string without(const std::string& text, const std::string& tag)
{
    const auto b = text.find("<" + tag + ">");
    const auto e = text.find("</" + tag + ">", b);
    std::string t = text;
    return t.erase(b, e + tag.size() + 3 - b);
}

/// Sets both copies (local header and central directory) of the member's
/// stated uncompressed size.
std::string with_stated_size(std::string zip, std::uint32_t size)
{
    for (std::size_t at = 0; (at = zip.find("PK", at)) != std::string::npos; ++at) {
        if (zip.compare(at, 4, "PK\x03\x04") == 0)
            std::memcpy(zip.data() + at + 22, &size, 4);
        else if (zip.compare(at, 4, "PK\x01\x02") == 0)
            std::memcpy(zip.data() + at + 24, &size, 4);
    }
    return zip;
}

struct Case {
    const char* name;
    std::function<std::string()> make;
    const char* reason; // a part of the expected reason
};

std::ostream& operator<<(std::ostream& os, const Case& c)
{
    return os << c.name;
}

class Hostile : public ::testing::TestWithParam<Case> {};

// Refused by the import with a one-line reason; through the converter, error
// 30111 with that reason and an existing output file left as it was.
TEST_P(Hostile, IsRefusedWithAReason)
{
    const std::string bytes = GetParam().make();
    const auto r = dwsim::import_flowsheet(bytes);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.reason.find(GetParam().reason), std::string::npos) << r.reason;
    EXPECT_EQ(r.reason.find('\n'), std::string::npos) << r.reason;
    EXPECT_EQ(r.document, toolkit::Document{});

    tsupport::TempFolder s("dwsim");
    const fs::path input = s.path() / (bytes.starts_with("PK") ? "in.dwxmz" : "in.dwxml");
    tsupport::write_file(input, bytes);
    tsupport::write_file(s.path() / "keep.COL", "old contents\r\n");
    const Direct d = convert_direct(input, "COLUMN12", s.path() / "keep.COL");
    EXPECT_EQ(d.error, 30111);
    // Routed to the flowsheet reader by its content, which says why.
    if (bytes.starts_with("PK") || bytes.find("DWSIM_Simulation_Data") != std::string::npos) {
        EXPECT_EQ(d.reason, r.reason);
    }
    EXPECT_EQ(tsupport::read_file(s.path() / "keep.COL"), "old contents\r\n");
}

const std::string xml = good_xml();
const std::string archive = fixture::zip({{"f.xml", xml}});

INSTANTIATE_TEST_SUITE_P(
    Files, Hostile,
    ::testing::Values(
        Case{"not_a_zip", [] { return std::string("just some text\r\n"); },
             "neither a zip archive nor XML"},
        Case{"truncated_archive", [] { return archive.substr(0, archive.size() / 2); },
             "no readable central directory"},
        Case{"corrupt_member",
             [] {
                 std::string z = archive;
                 for (std::size_t i = 60; i < 400; i += 7)
                     z[i] = static_cast<char>(z[i] ^ 0x5A);
                 return z;
             },
             "damaged"},
        Case{"no_xml_member",
             [] {
                 return fixture::zip({{"readme.txt", xml}});
             },
             "holds no XML member"},
        Case{"two_xml_members",
             [] {
                 return fixture::zip({{"a.xml", xml}, {"b.XML", xml}});
             },
             "holds 2 XML members"},
        Case{"stated_size_too_small",
             [] { return with_stated_size(archive, static_cast<std::uint32_t>(xml.size() - 10)); },
             "fails its checksum"},
        Case{"stated_size_too_large",
             [] { return with_stated_size(archive, static_cast<std::uint32_t>(xml.size() + 10)); },
             "shorter than its stated size"},
        Case{"stated_size_past_the_limit",
             [] { return with_stated_size(archive, 600u * 1024 * 1024); }, "limit of 512 MB"},
        Case{"decompression_bomb",
             [] {
                 return fixture::zip({{"f.xml", std::string(64u << 20, ' ')}});
             },
             "decompression bomb"}));

INSTANTIATE_TEST_SUITE_P(
    Xml, Hostile,
    ::testing::Values(
        Case{"malformed", [] { return xml.substr(0, xml.size() / 2); }, "malformed"},
        Case{"doctype_with_entities",
             [] {
                 return replaced(xml, "<DWSIM_Simulation_Data>",
                                 "<!DOCTYPE d [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;\">]>"
                                 "<DWSIM_Simulation_Data>");
             },
             "DOCTYPE"},
        Case{"deep_nesting",
             [] {
                 std::string deep;
                 // Deeper than the limit, but not so many tags that their density is what
                 // refuses them.
                 for (int i = 0; i < 5000; ++i)
                     deep += "<a>";
                 for (int i = 0; i < 5000; ++i)
                     deep += "</a>";
                 return replaced(xml, "<GeneralInfo>", deep + "<GeneralInfo>");
             },
             "levels deep"},
        Case{"other_root", [] { return std::string("<?xml version=\"1.0\"?><Root/>"); },
             "not DWSIM_Simulation_Data"},
        // Empty elements by the hundred thousand: refused before they become nodes.
        Case{"dense_empty_elements",
             [] {
                 std::string many;
                 for (int i = 0; i < 200000; ++i)
                     many += "<a/>";
                 return replaced(xml, "<GeneralInfo>", many + "<GeneralInfo>");
             },
             "denser than any flowsheet"},
        // More compounds than any flowsheet holds, each as short as a record may be: refused
        // before a description is built for each.
        Case{"compounds_by_the_ten_thousand",
             [] {
                 std::string many;
                 for (int i = 0; i < 10001; ++i)
                     many += "<Compound><Name>C" + std::to_string(i) + "</Name></Compound>";
                 // The flowsheet's own list follows the graphic objects.
                 const auto at = xml.find("<Compounds>", xml.find("</GraphicObjects>")) + 11;
                 return std::string(xml).insert(at, many);
             },
             "compounds, more than the 10000 a flowsheet"}));

/// The ChemSep fixture's flowsheet with `from` replaced by `to` in its unit's .sep text.
std::string chemsep_edited(const std::string& from, const std::string& to)
{
    fixture::Spec spec;
    spec.kind = fixture::Kind::ChemSep;
    spec.column_tag = "Column 12";
    spec.compounds = {3, 5, 1};
    spec.stages = 12;
    spec.feed_stage = 6;
    const std::string text = fixture::flowsheet_xml(spec);
    const auto b = text.find("<PersistedData>") + 15, e = text.find("</PersistedData>");
    const auto sep = dwsim::chemsep::decode_persisted_data(text.substr(b, e - b));
    const std::string edited = replaced(std::get<dwsim::chemsep::SepText>(sep).bytes, from, to);
    std::string out = text;
    return out.replace(b, e - b, dwsim::chemsep::encode_persisted_data(edited));
}

// A stray byte in a name is no reason to refuse a flowsheet: the name reaches the document,
// the block list and the messages as valid UTF-8.
TEST(HostileNames, InvalidUtf8BecomesReplacementCharacters)
{
    const std::string bytes = replaced(xml, "<Tag>Column 12</Tag>",
                                       "<Tag>Column \xFF"
                                       "12</Tag>");
    const auto r = dwsim::import_flowsheet(bytes);
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(r.blocks[0].name, "Column \xEF\xBF\xBD"
                                "12");
    ASSERT_EQ(r.document.blocks.size(), 1u);
    EXPECT_EQ(r.document.blocks[0].name, "Column \xEF\xBF\xBD"
                                         "12");
}

// A flowsheet saved as UTF-16 opens as the same flowsheet.
TEST(HostileEncoding, Utf16FlowsheetOpens)
{
    std::string utf16 = "\xFF\xFE";
    const std::string body = replaced(xml.substr(3), "encoding=\"utf-8\"", "encoding=\"utf-16\"");
    for (std::size_t i = 0; i < body.size();) { // UTF-8 to UTF-16LE; the fixture is all BMP
        const auto c = static_cast<unsigned char>(body[i]);
        const std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : 3;
        unsigned cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : (c & 0x0Fu);
        for (std::size_t k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(body[i + k]) & 0x3Fu);
        utf16 += static_cast<char>(cp & 0xFF);
        utf16 += static_cast<char>(cp >> 8);
        i += len;
    }
    const auto r = dwsim::import_flowsheet(utf16);
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_TRUE(toolkit::identical(r.document, dwsim::import_flowsheet(xml).document));
}

class HostileUnit : public ::testing::TestWithParam<Case> {};

// The flowsheet opens; only the column is refused: listed with its mark, and
// converting it gives 30114 (30152 for pump-arounds) with the column's own
// reason, leaving an existing output file as it was.
TEST_P(HostileUnit, StopsOnlyItsColumn)
{
    const std::string bytes = GetParam().make();
    const auto r = dwsim::import_flowsheet(bytes);
    ASSERT_TRUE(r.ok) << r.reason;
    ASSERT_EQ(r.faults.size(), 1u);
    EXPECT_EQ(r.faults[0].id, "COLUMN12");
    const std::string type =
        bytes.find("CapeOpenUO") != std::string::npos ? "CHEMSEP" : "DISTILLATION";
    EXPECT_FALSE(r.faults[0].mark.empty());
    EXPECT_NE(r.faults[0].reason.find(GetParam().reason), std::string::npos) << r.faults[0].reason;
    EXPECT_EQ(r.faults[0].reason.find('\n'), std::string::npos);

    tsupport::TempFolder s("dwsim");
    const fs::path input = s.path() / "in.dwxml";
    tsupport::write_file(input, bytes);
    tsupport::write_file(s.path() / "keep.COL", "old contents\r\n");
    const Direct d = convert_direct(input, "COLUMN12", s.path() / "keep.COL");
    // Pump-arounds are told as for every column.
    EXPECT_EQ(d.error, r.faults[0].mark == "pump-arounds" ? 30152 : 30114);
    EXPECT_EQ(d.reason, r.faults[0].reason);
    EXPECT_EQ(tsupport::read_file(s.path() / "keep.COL"), "old contents\r\n");

    const Outcome list = convert({input.string(), "--list"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find("COLUMN12 (" + type + ") \"Column 12\" [" + r.faults[0].mark + "]\n"),
              std::string::npos)
        << list.out;
}

INSTANTIATE_TEST_SUITE_P(
    Xml, HostileUnit,
    ::testing::Values(
        Case{"no_results", [] { return without(xml, "Results"); }, "has no Results"},
        Case{"no_stages", [] { return without(xml, "Stages"); }, "Stages holds no Stage"},
        Case{"not_calculated",
             [] {
                 std::string text = xml;
                 const auto at = text.rfind("true</Calculated>", text.find("<ReboiledAbsorber>"));
                 return text.replace(at, 4, "false");
             },
             "has no results (Calculated is false)"},
        Case{"nan_stage_temperature", [] { return replaced(xml, "<T>330</T>", "<T>NaN</T>"); },
             "Stages/Stage[1]/T is not a finite number"},
        Case{"text_in_a_list", [] { return replaced(xml, "<Lf>{", "<Lf>{abc; "); },
             "Results/Lf holds a value that is not a finite number: \"abc\""},
        Case{"short_list",
             [] {
                 const auto b = xml.find("<Vf>{") + 5;
                 std::string text = xml;
                 return text.erase(b, text.find(';', b) + 2 - b);
             },
             "Results/Vf holds 9 values for 10 stages"},
        Case{"short_composition_rows",
             [] {
                 const auto b = xml.find("<yf>");
                 const auto d = xml.find("<data>", b);
                 std::string text = xml;
                 return text.erase(d, text.find("</data>", d) + 7 - d);
             },
             "Results/yf holds 9 rows for 10 stages"},
        Case{"unknown_stream_behaviour",
             [] { return replaced(xml, "<StreamBehavior>Distillate", "<StreamBehavior>Recycle"); },
             "StreamBehavior is unknown: \"Recycle\""},
        Case{"feed_stage_named_nowhere",
             [] { return replaced(xml, "<AssociatedStage>Est", "<AssociatedStage>Nowhere Est"); },
             "AssociatedStage names no stage"},
        Case{"nan_stream_temperature",
             [] {
                 return replaced(xml, "<temperature>350</temperature>",
                                 "<temperature>NaN</temperature>");
             },
             "stream \"Feed\"/Phases/Phase[ID=0]/Properties/temperature is not a finite"},
        // ChemSep's profiles are checked as a native column's are.
        Case{"chemsep_stage_temperature_out_of_range",
             [] { return chemsep_edited("   2         343.64", "   2         1.0E+308"); },
             "stage 2's temperature [K] is out of range"},
        Case{"chemsep_vapour_flow_far_below_zero",
             [] {
                 return chemsep_edited("343.64             1.013250E+05    1.200000E+00",
                                       "343.64             1.013250E+05   -1.000000E+300");
             },
             "stage 2's vapour flow [kmol/s] is out of range"},
        Case{"chemsep_pump_arounds",
             [] {
                 return chemsep_edited("Sidestream stages\r\n", "Sidestream stages\r\n"
                                                                "2 Pumparound stages\r\n");
             },
             "pump-arounds (2)"},
        // The embedded text is read by the same reader as a ChemSep file: a row with a value
        // too many, a NUL inside a number, a count past 2^32 are refused, never read shifted.
        Case{"chemsep_profile_row_split_number",
             [] { return chemsep_edited("   2         343.64", "   2         343 .64"); },
             "[Profiles]: the row of stage 2 holds 6 values, not 5"},
        Case{"chemsep_profile_row_nul_in_number",
             [] {
                 return chemsep_edited("   2         343.64",
                                       std::string("   2         343\0.64", 20));
             },
             "[Profiles]: the row of stage 2 holds \"343?.64\" where a number should be"},
        Case{"chemsep_stage_count_past_2_to_the_32",
             [] { return chemsep_edited("\r\n12 Stages", "\r\n4294967308 Stages"); },
             "stage count 4294967308 is out of range (1 to 10000)"},
        Case{"chemsep_interconnected",
             [] {
                 return chemsep_edited("Sidestream stages\r\n",
                                       "Sidestream stages\r\n3 Interconnections\r\n");
             },
             "interconnected sections"}));

} // namespace
} // namespace dwsim_test
