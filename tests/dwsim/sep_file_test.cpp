// ChemSep column files through tessaline-convert: every way of saving the text reads as the
// same column, and every fault is refused with a reason that names where it is, never read as
// another number. The files are the generator's (sepfix::hostile_sep_files), the ones kept with
// the fuzzing regressions.

#include "support.h"

#include "sep_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace dwsim_test {
namespace {

/// What --list and --all say of one file. `reason` empty: the column converts to the same
/// bytes as the plain text's.
struct Expected {
    std::string entry;  ///< the --list line
    int all_status = 0; ///< of --all
    std::string reason; ///< a part of the reason --all gives
};

const std::map<std::string, Expected>& expectations()
{
    static const std::map<std::string, Expected> e = {
        {"plain", {"COL-1 (CHEMSEP)", 0, ""}},
        // A row with a value more or fewer, or a NUL inside a number: never read shifted.
        {"profile-row-split-number",
         {"COL-1 (CHEMSEP) [cannot be read]", 1,
          "[Profiles]: the row of stage 1 holds 6 values, not 5"}},
        {"profile-row-nul-in-number",
         {"COL-1 (CHEMSEP) [cannot be read]", 1,
          "[Profiles]: the row of stage 1 holds \"340?.00\" where a number should be"}},
        {"profile-row-value-missing",
         {"COL-1 (CHEMSEP) [cannot be read]", 1,
          "[Profiles]: the row of stage 2 holds 4 values, not 5"}},
        {"enthalpy-row-value-too-many",
         {"COL-1 (CHEMSEP) [cannot be read]", 1,
          "[Enthalpies/Entropies]: the row of stage 4 holds 6 values, not 5"}},
        {"stream-line-value-too-many",
         {"COL-1 (CHEMSEP) [cannot be read]", 1,
          "[Top product]: the line \"Flow rate\" holds 2 values, not 1"}},
        // Counts and stage numbers past 2^32 are refused with their value, never wrapped.
        {"stage-count-past-2-to-the-32",
         {"COL-1 (CHEMSEP) [cannot be read]", 1,
          "the ChemSep column's stage count 4294967301 is out of range (1 to 10000)"}},
        {"feed-stage-past-2-to-the-32",
         {"COL-1 (CHEMSEP) [cannot be read]", 1,
          "a ChemSep feed enters stage 4294967299 of a column of 5"}},
        {"profile-stage-past-2-to-the-32",
         {"COL-1 (CHEMSEP) [cannot be read]", 1,
          "[Profiles] holds a row for stage 4294967297 in a column of 5 stages"}},
        {"pumparounds-past-2-to-the-32",
         {"COL-1 (CHEMSEP) [cannot be read]", 1,
          "[Operation]: Pumparound stages 4294967296 is out of range (0 to 10000)"}},
        // Ways of saving the same text: the title kept, the same column.
        {"byte-order-mark", {"COL-1 (CHEMSEP)", 0, ""}},
        {"cr-line-ends", {"COL-1 (CHEMSEP)", 0, ""}},
        {"mixed-line-ends", {"COL-1 (CHEMSEP)", 0, ""}},
        {"utf16-little-endian-with-mark", {"COL-1 (CHEMSEP)", 0, ""}},
        {"utf16-big-endian-without-mark", {"COL-1 (CHEMSEP)", 0, ""}},
        {"component-listed-twice",
         {"COL-1 (CHEMSEP) [cannot be read]", 1,
          "[Components] lists component \"Benzene\" (CAS 71-43-2) twice"}},
        // Refused by the data layer, and known when the blocks are listed.
        {"301-stages", {"COL-1 (CHEMSEP) [more than 300 stages]", 1, "error 30148"}},
        {"leading-nul",
         {"", 1,
          "chemsep-leading-nul.sep is not a ChemSep column file: its first line is not "
          "[ChemSep]"}},
    };
    return e;
}

std::vector<std::string> generated_names()
{
    std::vector<std::string> names;
    for (const auto& [name, bytes] : sepfix::hostile_sep_files())
        names.push_back(name);
    return names;
}

class SepFile : public testing::TestWithParam<std::string> {};

TEST_P(SepFile, ReadsTheSameColumnOrSaysWhereItIsWrong)
{
    const std::string& name = GetParam();
    const auto files = sepfix::hostile_sep_files();
    const std::string& bytes =
        std::ranges::find(files, name, &std::pair<std::string, std::string>::first)->second;
    const auto found = expectations().find(name);
    ASSERT_NE(found, expectations().end()) << "no expectation for " << name;
    const Expected& e = found->second;
    tsupport::TempFolder s("sep");
    const fs::path file = s.path() / ("chemsep-" + name + ".sep");
    tsupport::write_file(file, bytes);

    const Outcome list = convert({file.string(), "--list"});
    if (e.entry.empty()) {
        EXPECT_EQ(list.status, 1);
        EXPECT_NE(list.err.find(e.reason), std::string::npos) << list.err;
        return;
    }
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, e.entry + "\n");

    const fs::path out = s.path() / "out";
    const Outcome all = convert({file.string(), "--all", "--output-dir", out.string()});
    EXPECT_EQ(all.status, e.all_status) << all.err;
    if (!e.reason.empty()) {
        EXPECT_NE(all.err.find(e.reason), std::string::npos) << all.err;
        EXPECT_TRUE(!fs::exists(out) || fs::is_empty(out)) << "nothing half-done is left";
        return;
    }
    // The same column as the plain CR LF text gives.
    const auto& plain = files.front();
    ASSERT_EQ(plain.first, "plain");
    tsupport::write_file(s.path() / "plain.sep", plain.second);
    const Outcome again = convert(
        {(s.path() / "plain.sep").string(), "--all", "--output-dir", (s.path() / "p").string()});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(tsupport::read_file(out / "COL-1.COL"),
              tsupport::read_file(s.path() / "p/COL-1.COL"));
}

INSTANTIATE_TEST_SUITE_P(Generated, SepFile, testing::ValuesIn(generated_names()),
                         [](const auto& i) {
                             std::string n = i.param;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return n;
                         });

// A file that only looks like one: a text of other kind named *.sep, and the files no reader
// takes, which are told the kinds there are.
TEST(SepFileKinds, RefusalsNameTheFileKind)
{
    tsupport::TempFolder s("sep");
    const std::string nul_first = std::string(1, '\0') + sepfix::write_sep(sepfix::small_unit());
    tsupport::write_file(s.path() / "column.txt", nul_first);
    const Outcome other = convert({(s.path() / "column.txt").string(), "--list"});
    EXPECT_EQ(other.status, 1);
    EXPECT_NE(other.err.find("column.txt is not a file Tessaline reads: not a summary document, a "
                             "DWSIM flowsheet, a ChemSep column file or a simulator's backup or "
                             "summary file"),
              std::string::npos)
        << other.err;

    // Over the size limit, told by its first line: a sparse file, nothing written.
    const fs::path big = s.path() / "big.sep";
    tsupport::write_file(big, "[ChemSep]\r\nTitle=Big\r\n");
    fs::resize_file(big, (std::uintmax_t{512} << 20) + 1);
    const Outcome large = convert({big.string(), "--list"});
    EXPECT_EQ(large.status, 1);
    EXPECT_NE(large.err.find("reason: the ChemSep file is larger than 512 MB"), std::string::npos)
        << large.err;
}

} // namespace
} // namespace dwsim_test
