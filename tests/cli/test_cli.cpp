// The command-line converter end to end: the real program, its exact standard
// output, standard error and exit status.

#include "cli/convert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

struct Result {
    int status = -1;
    std::string out, err;
};

std::string slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string quote(const std::string& s)
{
    return "'" + s + "'";
}

class Cli : public ::testing::Test {
  protected:
    fs::path dir;

    void SetUp() override
    {
        dir = fs::temp_directory_path() /
              ("tessaline-cli-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the converter in the scratch folder.
    Result run(const std::string& args, const std::string& env = "")
    {
        const std::string cmd = "cd " + quote(dir.string()) + " && " + env + " " +
                                quote(CONVERTER) + " " + args + " >stdout.txt 2>stderr.txt";
        const int raw = std::system(cmd.c_str());
        Result r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = slurp(dir / "stdout.txt");
        r.err = slurp(dir / "stderr.txt");
        fs::remove(dir / "stdout.txt");
        fs::remove(dir / "stderr.txt");
        return r;
    }
    static std::string data(const std::string& name)
    {
        return quote(std::string(TEST_DATA) + "/" + name);
    }
};

TEST_F(Cli, ListsEveryBlockAsTheDialogShowsIt)
{
    const Result r = run(data("errors/good.json") + " --list");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "MIX (MIXER)\nCOL (RADFRAC)\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(Cli, ConvertsABlockToNameDotColByDefault)
{
    const Result r = run(data("errors/good.json") + " --block COL");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "COL.COL\n");
    EXPECT_EQ(r.err, "");
    const std::string file = slurp(dir / "COL.COL");
    EXPECT_EQ(file.substr(0, 64),
              " 4.0 [BRAXE COL Data File Version Number 02/02/1998  10:52:28]\r\n");
    EXPECT_NE(file.find("CSM_ColName = COL\r\n"), std::string::npos);
}

TEST_F(Cli, OutputWithoutDotGetsTheExtension)
{
    fs::create_directories(dir / "a.b");
    const Result r = run(data("errors/good.json") + " --block COL --output a.b/column");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "a.b/column.COL\n");
    EXPECT_TRUE(fs::exists(dir / "a.b" / "column.COL"));
}

TEST_F(Cli, NumberedErrorGoesToStandardErrorWithItsText)
{
    const Result r = run(data("errors/30152-pumparounds.json") + " --block COL");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "error 30152: Column contains pump-arounds.\n"
                     "  Pump-arounds are not supported at present.\n");
    EXPECT_FALSE(fs::exists(dir / "COL.COL"));
}

TEST_F(Cli, RefusedDocumentCarriesTheReason)
{
    const Result r = run(data("errors/30111-truncated.json") + " --list");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.substr(0, 46), "error 30111: Error opening summary file.\n  Ens");
    EXPECT_NE(r.err.find("  reason: "), std::string::npos) << r.err;
}

TEST_F(Cli, DataFolderWithoutTheFilesIsRefusedByTheToolkit)
{
    fs::create_directories(dir / "empty");
    const Result r = run(data("errors/good.json") + " --block COL --data-dir empty");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.substr(0, 47), "error 30112: Error initialising Aspen Toolkit.\n");
}

TEST_F(Cli, UnwritableOutputIsTheSaveError)
{
    const Result r = run(data("errors/good.json") + " --block COL --output missing/x.COL");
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
        {data("errors/good.json"),
         "tessaline-convert: one of --list, --block, --all or --export-summary is required\n"},
        {data("errors/good.json") + " --list --block COL",
         "tessaline-convert: --list excludes --block\n"},
        {data("errors/good.json") + " --toolkit other --list", ""},
        {data("errors/good.json") + " --block NOPE",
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
    const Result r = run(data("errors/good.json") + " --all --output-dir out");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "MIX: skipped, not a column (MIXER)\nCOL: out/COL.COL\n");
    EXPECT_TRUE(fs::exists(dir / "out" / "COL.COL"));

    const Result bad = run(data("errors/30152-pumparounds.json") + " --all");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "MIX: skipped, not a column (MIXER)\nCOL: failed\n");
    EXPECT_EQ(bad.err.substr(0, 19), "COL: error 30152: C");
}

// Every document of the error folder gives the number its name starts with,
// and a failed conversion leaves an existing file untouched.
TEST_F(Cli, EveryErrorDocumentGivesItsNumber)
{
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(TEST_DATA) / "errors")) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".json" || name.substr(0, 3) != "301")
            continue;
        std::ofstream(dir / "keep.COL", std::ios::binary) << "old contents\r\n";
        const Result r = run(quote(entry.path().string()) + " --block COL --output keep.COL");
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_EQ(r.err.substr(0, 12), "error " + name.substr(0, 5) + ":") << name;
        EXPECT_EQ(slurp(dir / "keep.COL"), "old contents\r\n") << name;
        ++checked;
    }
    EXPECT_GT(checked, 0);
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

// The shipped examples convert to their golden files byte for byte.
TEST_F(Cli, ExamplesMatchTheirGoldenFiles)
{
    const struct {
        const char* document;
        const char* block;
        const char* golden;
    } rows[] = {{"debutaniser.json", "DEBUT", "debutaniser-DEBUT.COL"},
                {"plant.json", "STAB", "plant-STAB.COL"}};
    for (const auto& row : rows) {
        const Result r = run(quote(std::string(EXAMPLES) + "/" + row.document) + " --block " +
                             row.block + " --output out.COL");
        ASSERT_EQ(r.status, 0) << row.document << r.err;
        EXPECT_EQ(slurp(dir / "out.COL"), slurp(fs::path(TEST_DATA) / "golden" / row.golden))
            << row.document;
    }
}

TEST_F(Cli, PumpAroundColumnOfTheExampleIsRefused)
{
    const Result r = run(quote(std::string(EXAMPLES) + "/plant.json") + " --block CDU");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.substr(0, 19), "error 30152: Column");
}

} // namespace
