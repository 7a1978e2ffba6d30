// The command-line converter end to end: the real program, its exact standard
// output, standard error and exit status.

#include "cli/convert.h"
#include "documents.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string quote(const std::string& s)
{
    return "'" + s + "'";
}

// Splits a command line into arguments: blanks separate them, single quotes
// keep blanks inside one.
std::vector<std::string> split(const std::string& line)
{
    std::vector<std::string> args;
    std::string cur;
    bool quoted = false, any = false;
    for (const char c : line) {
        if (c == '\'') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any)
                args.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    if (any)
        args.push_back(cur);
    return args;
}

using Result = tsupport::ChildResult;
using tsupport::read_file;

class Cli : public ::testing::Test {
  protected:
    tsupport::TempFolder scratch{"cli"};
    const fs::path dir = scratch.path();

    // Runs the converter in the scratch folder.
    Result run(const std::string& args)
    {
        tsupport::ChildOptions options;
        options.cwd = dir;
        return tsupport::run_child(tsupport::converter(), split(args), options);
    }
    static std::string data(const std::string& name)
    {
        return quote(tsupport::utf8(tsupport::test_data() / name));
    }
    // The faulty document `name` written into the scratch folder.
    std::string fault(const std::string& name) const
    {
        for (const tsupport::FaultCase& c : tsupport::fault_cases())
            if (c.name == name)
                return quote(tsupport::utf8(scratch.write(name + ".json", c.document)));
        throw std::logic_error("no faulty document " + name);
    }
};

TEST_F(Cli, ListsEveryBlockAsTheDialogShowsIt)
{
    const Result r = run(data("conversions/column/input.json") + " --list");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "MIX (MIXER)\nCOL (RADFRAC)\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(Cli, ConvertsABlockToNameDotColByDefault)
{
    const Result r = run(data("conversions/column/input.json") + " --block COL");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "COL.COL\n");
    EXPECT_EQ(r.err, "");
    const std::string file = read_file(dir / "COL.COL");
    EXPECT_EQ(file.substr(0, 64),
              " 4.0 [BRAXE COL Data File Version Number 02/02/1998  10:52:28]\r\n");
    EXPECT_NE(file.find("CSM_ColName = COL\r\n"), std::string::npos);
}

TEST_F(Cli, OutputWithoutDotGetsTheExtension)
{
    fs::create_directories(dir / "a.b");
    const Result r =
        run(data("conversions/column/input.json") + " --block COL --output a.b/column");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "a.b/column.COL\n");
    EXPECT_TRUE(fs::exists(dir / "a.b" / "column.COL"));
}

TEST_F(Cli, NumberedErrorGoesToStandardErrorWithItsText)
{
    const Result r = run(fault("30152-pumparounds") + " --block COL");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "error 30152: Column contains pump-arounds.\n"
                     "  Pump-arounds are not supported at present.\n");
    EXPECT_FALSE(fs::exists(dir / "COL.COL"));
}

TEST_F(Cli, RefusedDocumentCarriesTheReason)
{
    const Result r = run(fault("30111-truncated") + " --list");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.substr(0, 46), "error 30111: Error opening summary file.\n  Ens");
    EXPECT_NE(r.err.find("  reason: "), std::string::npos) << r.err;
}

TEST_F(Cli, DataFolderWithoutTheFilesIsRefusedByTheToolkit)
{
    fs::create_directories(dir / "empty");
    const Result r = run(data("conversions/column/input.json") + " --block COL --data-dir empty");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.substr(0, 47), "error 30112: Error initialising Aspen Toolkit.\n");
}

TEST_F(Cli, UnwritableOutputIsTheSaveError)
{
    const Result r =
        run(data("conversions/column/input.json") + " --block COL --output missing/x.COL");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "error 30115: Error saving output file.\n");
}

TEST_F(Cli, UsageErrorsAndUnknownBlocksExitTwo)
{
    struct Row {
        std::string args;
        std::string first_line;
    };
    const Row rows[] = {
        {"", "tessaline-convert: SUMMARY is required\n"},
        {data("conversions/column/input.json"),
         "tessaline-convert: one of --list, --block or --all is required\n"},
        {data("conversions/column/input.json") + " --list --block COL",
         "tessaline-convert: --list excludes --block\n"},
        {data("conversions/column/input.json") + " --toolkit other --list", ""},
        {data("conversions/column/input.json") + " --block NOPE",
         "tessaline-convert: the simulation has no block \"NOPE\"; --list shows its blocks\n"},
    };
    for (const Row& row : rows) {
        const Result r = run(row.args);
        EXPECT_EQ(r.status, 2) << row.args;
        EXPECT_EQ(r.out, "") << row.args;
        if (!row.first_line.empty()) {
            EXPECT_EQ(r.err.substr(0, row.first_line.size()), row.first_line) << row.args;
        }
        EXPECT_NE(r.err, "") << row.args;
    }
}

TEST_F(Cli, HelpDocumentsEveryOption)
{
    const Result r = run("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* opt :
         {"--list", "--block", "--output", "--all", "--output-dir", "--data-dir", "--toolkit"})
        EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
}

TEST_F(Cli, AllConvertsEveryColumnAndSkipsTheRest)
{
    const Result r = run(data("conversions/column/input.json") + " --all --output-dir out");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "MIX: skipped, not a column (MIXER)\nCOL: out/COL.COL\n");
    EXPECT_TRUE(fs::exists(dir / "out" / "COL.COL"));

    const Result bad = run(fault("30152-pumparounds") + " --all");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "MIX: skipped, not a column (MIXER)\nCOL: failed\n");
    EXPECT_EQ(bad.err.substr(0, 19), "COL: error 30152: C");
}

// Every faulty document gives its number and leaves an existing file
// untouched; the edges that still convert replace it.
TEST_F(Cli, EveryFaultyDocumentGivesItsNumber)
{
    for (const tsupport::FaultCase& c : tsupport::fault_cases()) {
        const fs::path input = scratch.write("input.json", c.document);
        std::ofstream(dir / "keep.COL", std::ios::binary) << "old contents\r\n";
        const Result r = run(quote(input.string()) + " --block COL --output keep.COL");
        if (c.error == 0) {
            EXPECT_EQ(r.status, 0) << c.name << r.err;
            EXPECT_NE(read_file(dir / "keep.COL"), "old contents\r\n") << c.name;
            continue;
        }
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.err.substr(0, 12), "error " + std::to_string(c.error) + ":") << c.name;
        EXPECT_EQ(read_file(dir / "keep.COL"), "old contents\r\n") << c.name;
    }
}

TEST(CliNames, DefaultFileNameCannotLeaveTheFolder)
{
    EXPECT_EQ(cli::default_file_name("B3"), "B3.COL");
    EXPECT_EQ(cli::default_file_name("../X"), ".._X.COL");
    EXPECT_EQ(cli::default_file_name("A:B*"), "A_B_.COL");
    EXPECT_EQ(cli::default_file_name(".."), "_...COL");
}

} // namespace

namespace {

// Every golden conversion, the shipped examples among them, byte for byte.
TEST_F(Cli, ConversionsMatchTheirGoldenFiles)
{
    for (const tsupport::ConversionCase& c : tsupport::conversion_cases()) {
        const Result r =
            run(quote(tsupport::utf8(c.input)) + " --block " + c.block + " --output out.COL");
        ASSERT_EQ(r.status, 0) << c.name << r.err;
        EXPECT_EQ(read_file(dir / "out.COL"), read_file(c.expected)) << c.name;
    }
}

TEST_F(Cli, PumpAroundColumnOfTheExampleIsRefused)
{
    const Result r =
        run(quote(tsupport::utf8(tsupport::examples() / "plant.json")) + " --block CDU");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.substr(0, 19), "error 30152: Column");
}

} // namespace
