// tessaline-convert on DWSIM flowsheets: full names in the list, a block named
// either way, warnings on standard error, the exported summary document.

#include "support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace dwsim_test {
namespace {

int count_lines(const std::string& text, const std::string& start)
{
    int n = 0;
    for (std::size_t at = 0; at < text.size();) {
        const auto end = text.find('\n', at);
        if (text.compare(at, start.size(), start) == 0)
            ++n;
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return n;
}

TEST(Converter, ListsFullNames)
{
    const Outcome r = convert({fixture_path("shortcut-v8.dwxmz").string(), "--list"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "T-100 (DISTILLATION)\n"
                     "SHORTCUT (SHORTCUT) \"Shortcut Column\"\n"
                     "HEATER-1 (HEATER) \"Heater 1\"\n");
}

// The short id and the full name pick the same block and give the same file;
// every estimated quantity and failed check is one warning line.
TEST(Converter, TakesEitherNameAndWarns)
{
    tsupport::TempFolder s("dwsim");
    const std::string flowsheet = fixture_path("column-v8.dwxmz").string();
    const Outcome by_id =
        convert({flowsheet, "--block", "COLUNA-D", "--output", (s.path() / "a.COL").string()});
    ASSERT_EQ(by_id.status, 0) << by_id.err;
    const Outcome by_name = convert({flowsheet, "--block", "Coluna de Destila\xC3\xA7\xC3\xA3o",
                                     "--output", (s.path() / "b.COL").string()});
    ASSERT_EQ(by_name.status, 0) << by_name.err;
    EXPECT_EQ(tsupport::read_file(s.path() / "a.COL"),
              tsupport::read_file(fixture_path("column-v8-COLUNA-D.COL")));
    EXPECT_EQ(tsupport::read_file(s.path() / "b.COL"), tsupport::read_file(s.path() / "a.COL"));
    // Stage enthalpies, stage entropies, the distillate's and the bottoms'
    // vapour, and the compound behind a shortened identifier.
    EXPECT_EQ(count_lines(by_id.err, "warning: "), 5) << by_id.err;
    EXPECT_EQ(count_lines(by_id.err, ""), 5) << by_id.err;
    EXPECT_NE(by_id.err.find("warning: component 1-4-DIOX stands for \"1,4-Dioxane\"\n"),
              std::string::npos)
        << by_id.err;
}

// The exported document converts to the same bytes as the flowsheet.
TEST(Converter, ExportsTheSummaryDocument)
{
    tsupport::TempFolder s("dwsim");
    const std::string flowsheet = fixture_path("sidedraw-v8.dwxmz").string();
    const fs::path doc = s.path() / "out.json";
    const Outcome e = convert({flowsheet, "--export-summary", doc.string()});
    ASSERT_EQ(e.status, 0) << e.err;
    const Outcome c =
        convert({doc.string(), "--block", "ALCOHOL3", "--output", (s.path() / "x.COL").string()});
    ASSERT_EQ(c.status, 0) << c.err;
    EXPECT_EQ(tsupport::read_file(s.path() / "x.COL"),
              tsupport::read_file(fixture_path("sidedraw-v8-ALCOHOL3.COL")));
    EXPECT_EQ(c.err, ""); // a summary document warns of nothing
    // Only a flowsheet has a document to export.
    const Outcome again =
        convert({doc.string(), "--export-summary", (s.path() / "y.json").string()});
    EXPECT_EQ(again.status, 2);
    EXPECT_FALSE(fs::exists(s.path() / "y.json"));
}

TEST(Converter, RefusesABrokenFlowsheetWith30111)
{
    tsupport::TempFolder s("dwsim");
    const std::string bytes = tsupport::read_file(fixture_path("column-v6.dwxmz"));
    tsupport::write_file(s.path() / "cut.dwxmz", bytes.substr(0, bytes.size() / 2));
    const Outcome r = convert(
        {(s.path() / "cut.dwxmz").string(), "--all", "--output-dir", (s.path() / "out").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("30111"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the file is damaged or incomplete (the zip archive has no readable "
                         "central directory); save it again from DWSIM"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(!fs::exists(s.path() / "out") || fs::is_empty(s.path() / "out"));
}

// A file that no reader takes is told what it is not; only a file named as
// the simulator's backup or summary files is sent to the vendor's library.
struct Unread {
    const char* name;
    const char* file;
    const char* bytes;
    const char* reason;
};

class NoReaderTakes : public testing::TestWithParam<Unread> {};

TEST_P(NoReaderTakes, SaysWhatTheFileIsNot)
{
    tsupport::TempFolder s("dwsim");
    const Unread& u = GetParam();
    if (u.bytes)
        tsupport::write_file(s.path() / u.file, u.bytes);
    else
        std::filesystem::create_directory(s.path() / u.file);
    const Outcome r = convert({(s.path() / u.file).string(), "--list"});
    EXPECT_EQ(r.status, 1);
    // A folder is named by its path, which differs from run to run.
    EXPECT_NE(r.err.find(std::string(u.bytes ? "reason: " : "") + u.reason), std::string::npos)
        << r.err;
    const bool vendor = std::string(u.reason).find("simulator, which only") != std::string::npos;
    EXPECT_EQ(r.err.find("toolkit library") != std::string::npos, vendor) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Files, NoReaderTakes,
    testing::Values(
        Unread{"text_named_as_a_flowsheet", "notes.dwxmz", "meeting notes\n",
               "notes.dwxmz is not a DWSIM flowsheet: it is not a zip archive and not DWSIM XML"},
        Unread{"xml_of_another_program", "plant.dwxml", "<?xml version=\"1.0\"?><Other/>",
               "plant.dwxml is not a DWSIM flowsheet: it is not a zip archive and not DWSIM XML"},
        Unread{"folder_named_as_a_flowsheet", "x.dwxmz", nullptr, "x.dwxmz: it is a folder\n"},
        Unread{"json_of_another_program", "plant.json", "{\"a\": 1}",
               "plant.json is not a summary document: it is not a JSON object with a "
               "\"summary_format\" member"},
        Unread{"unknown_kind", "notes.txt", "meeting notes\n",
               "notes.txt is not a file Tessaline reads: not a summary document, a DWSIM "
               "flowsheet, a ChemSep column file or a simulator's backup or summary file"},
        Unread{"backup_file", "RUN.BKP", "whatever the simulator writes\n",
               "RUN.BKP is not an Aspen Plus backup file: it does not begin as one"},
        Unread{"summary_file", "run.sum", "whatever the simulator writes\n",
               "run.sum is not an Aspen Plus summary file: it does not begin as one"}),
    [](const testing::TestParamInfo<Unread>& i) { return std::string(i.param.name); });

} // namespace
} // namespace dwsim_test
