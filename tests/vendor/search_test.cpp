// Where the binding looks for the vendor library, and what happens when it is
// not there. This executable's tests run without the test double on the
// platform's library search path (see CMakeLists.txt).

#include "support.h"

#include "conversion/session.h"
#include "toolkit/vendor.h"

#include <fstream>

namespace vendor_test {
namespace {

// The file name differs between platforms, so the tests take it from the binding.
const std::string kName = toolkit::VendorToolkit::library_name();

// ASPTOP belongs to the whole process, so it is emptied before each test, against a value from
// outside, and after it, against one left for the next. The binding treats an empty value as not
// set.
class Search : public testing::Test {
  protected:
    void SetUp() override { set_env("ASPTOP", ""); }
    void TearDown() override { set_env("ASPTOP", ""); }

    // Puts a complete library into dir, creating the folder and its parents if needed.
    static void put_library(const fs::path& dir)
    {
        fs::create_directories(dir);
        fs::copy_file(double_dir() / kName, dir / kName, fs::copy_options::overwrite_existing);
    }

    // Joins with the program's own separator, because the results are compared as text with paths
    // the binding built.
    static std::string asptop_sub(const fs::path& asptop, const char* sub)
    {
        return utf8(asptop) + simdata::SimData::kSeparator + sub;
    }
};

// The directories need not exist, since search_dirs() only lists them.
TEST_F(Search, OrderIsConfiguredDirsThenAsptopToolkitThenXeq)
{
    tsupport::TempFolder top("asptop");
    set_env("ASPTOP", utf8(top.path()));
    toolkit::VendorToolkit vendor({"first", "second"});
    std::vector<std::string> got;
    for (const fs::path& p : vendor.search_dirs())
        got.push_back(utf8(p));
    const std::vector<std::string> expected = {"first", "second", asptop_sub(top.path(), "TOOLKIT"),
                                               asptop_sub(top.path(), "XEQ")};
    EXPECT_EQ(got, expected);

    // The same object must now give a shorter list: the variable is read at each call and not
    // remembered from construction.
    set_env("ASPTOP", "");
    EXPECT_EQ(vendor.search_dirs(), (std::vector<fs::path>{"first", "second"}));
}

// Both folders exist but are empty, and TOOLKIT and XEQ are not even created, so each step of the
// search fails. The reason must then list four places: the system's search, the configured folder
// and the two under ASPTOP.
TEST_F(Search, MissingLibraryFailsTheOpenAndNamesEveryPlace)
{
    tsupport::TempFolder data("data"), top("asptop");
    set_env("ASPTOP", utf8(top.path()));
    toolkit::VendorToolkit vendor({data.path()});
    // Starts at the success value, so a failure must have been written by TKOPEN.
    i32 status = 0;
    vendor.TKOPEN(3, test_document(), "SEQUENTIAL", "FORMATTED", 80, "OLD", "READ", status);
    EXPECT_NE(status, 0);
    EXPECT_FALSE(vendor.loaded());
    const std::string reason = vendor.reason();
    for (const std::string& place :
         {"the system's library search for " + kName, utf8(data.path() / kName),
          asptop_sub(top.path(), "TOOLKIT") + simdata::SimData::kSeparator + kName,
          asptop_sub(top.path(), "XEQ") + simdata::SimData::kSeparator + kName})
        EXPECT_NE(reason.find(place), std::string::npos) << place << "\n" << reason;
}

// With no configured directory and no ASPTOP only the platform's search is left, and the message
// has to say why the ASPTOP folders were not tried.
TEST_F(Search, UnsetAsptopIsSaid)
{
    toolkit::VendorToolkit vendor;
    EXPECT_FALSE(vendor.load());
    EXPECT_NE(vendor.reason().find("ASPTOP is not set"), std::string::npos) << vendor.reason();
}

// TKOPEN loads the library on demand. One that is there but incomplete must not count as loaded,
// and the reason must name the routine it lacks.
TEST_F(Search, LibraryLackingARoutineIsRefusedByName)
{
    toolkit::VendorToolkit vendor({lacking_dir()});
    i32 status = 0;
    vendor.TKOPEN(3, test_document(), "SEQUENTIAL", "FORMATTED", 80, "OLD", "READ", status);
    EXPECT_NE(status, 0);
    EXPECT_FALSE(vendor.loaded());
    EXPECT_NE(vendor.reason().find("lacks the routine TKPRO2"), std::string::npos)
        << vendor.reason();
}

// The order is lacking_dir(), double_dir(), then TOOLKIT and XEQ. The first is passed over as
// incomplete without ending the search, the second is taken, and the good copy under XEQ shows
// that a later place does not win.
TEST_F(Search, FirstCompleteLibraryInOrderIsTaken)
{
    tsupport::TempFolder top("asptop");
    put_library(top.path() / "XEQ");
    set_env("ASPTOP", utf8(top.path()));
    toolkit::VendorToolkit vendor({lacking_dir(), double_dir()});
    ASSERT_TRUE(vendor.load()) << vendor.reason();
    EXPECT_EQ(vendor.library_path(), double_dir() / kName);
}

// Each round has a folder with the library in one place only, so the path proves which one was
// searched. vendor is declared after top and is therefore destroyed before it.
TEST_F(Search, FoundUnderAsptop)
{
    for (const char* sub : {"TOOLKIT", "XEQ"}) {
        tsupport::TempFolder top("asptop");
        put_library(top.path() / sub);
        set_env("ASPTOP", utf8(top.path()));
        toolkit::VendorToolkit vendor;
        ASSERT_TRUE(vendor.load()) << sub << ": " << vendor.reason();
        EXPECT_EQ(utf8(vendor.library_path()),
                  asptop_sub(top.path(), sub) + simdata::SimData::kSeparator + kName);
    }
}

// With the library present, a file named as a summary document that is not one
// is still refused as such, never handed to the library; a backup file is.
TEST_F(Search, RoutingWithTheVendorLibrary)
{
    tsupport::TempFolder top("asptop");
    put_library(top.path() / "TOOLKIT");
    set_env("ASPTOP", utf8(top.path()));
    tsupport::TempFolder dir("routing");
    const fs::path json = dir.path() / "notes.json";
    std::ofstream(json) << "[1, 2]\n";
    // One session does both opens, so the second also shows that the choice is made anew for each
    // file.
    conversion::Session session;
    EXPECT_NE(session.open(utf8(json), data_dir()), simdata::Error::None);
    EXPECT_EQ(session.reason(),
              "notes.json is not a summary document: it is not a JSON object with a "
              "\"summary_format\" member");
    EXPECT_EQ(session.reader(), "");
    const fs::path bkp = dir.path() / "RUN.BKP";
    std::ofstream(bkp) << "MM \"whatever the simulator writes\"\n";
    // The result is not checked, as the double cannot read a backup file; what matters is which
    // reader was chosen.
    session.open(utf8(bkp), data_dir());
    EXPECT_EQ(session.reader(), "the vendor's toolkit library");
}

// Covers both ways a path reaches the system: the folder the library is loaded from and the
// document the library opens. The casts are needed because u8 literals consist of char8_t in
// C++20, while the helpers take plain char holding UTF-8.
TEST_F(Search, NonAsciiDirectoryAndDocumentPath)
{
    tsupport::TempFolder dir(reinterpret_cast<const char*>(u8"données-数据"));
    put_library(dir.path());
    const fs::path doc = dir.path() / from_utf8(reinterpret_cast<const char*>(u8"colonne-é.json"));
    fs::copy_file(from_utf8(test_document()), doc);
    toolkit::VendorToolkit vendor({dir.path()});
    i32 open_status = -1, init_status = -1;
    open_and_init(vendor, utf8(doc), open_status, init_status);
    EXPECT_EQ(open_status, 0) << vendor.reason();
    EXPECT_EQ(init_status, 0) << vendor.reason();
    EXPECT_EQ(vendor.library_path(), dir.path() / kName);
}

// No directory is configured, so the first open has to fail. It is TKINIT that tells the binding
// about the folder, through the paths of the two data files.
TEST_F(Search, DataDirectoryOfTheLastInitIsSearchedAtTheNextOpen)
{
    tsupport::TempFolder data("init_toolkit");
    put_library(data.path());
    toolkit::VendorToolkit vendor;
    i32 status = 0;
    vendor.TKOPEN(3, test_document(), "SEQUENTIAL", "FORMATTED", 80, "OLD", "READ", status);
    ASSERT_NE(status, 0);
    const std::string dir = utf8(data.path());
    // This call still fails, as no library is loaded yet, but the folder in its paths must be
    // remembered. The next TKOPEN then searches there and succeeds.
    vendor.TKINIT("SI", 2, 3, 4, dir + simdata::SimData::kSeparator + "RCPROPNU.DAT", 5,
                  dir + simdata::SimData::kSeparator + "RCUNITS.DAT", simdata::kMissingValue,
                  status);
    EXPECT_NE(status, 0);
    vendor.TKOPEN(3, test_document(), "SEQUENTIAL", "FORMATTED", 80, "OLD", "READ", status);
    EXPECT_EQ(status, 0) << vendor.reason();
    EXPECT_EQ(vendor.library_path(), data.path() / kName);
}

// Goes through the routines one by one with nothing to load. Those with a status must report
// failure, and the counts checked must come back as 0, so that a caller who sizes a list by them
// asks for nothing.
TEST_F(Search, EveryRequestWithoutALibraryFailsOrCountsNothing)
{
    toolkit::VendorToolkit vendor;
    i32 s = 0, a = 9, b = 9, c = 9;
    // One set of buffers serves all the calls, even for several outputs of the same call, because
    // apart from the blank text after TKINFO their content is not looked at.
    std::array<char, 80> t{};
    std::array<i32, 17> ints{};
    std::array<double, 8> v{};
    // Puts s back to 0, so the next routine has to set its own failure and cannot pass on the one
    // before.
    const auto expect_failed = [&](const char* routine) {
        EXPECT_NE(s, 0) << routine;
        s = 0;
    };
    // Puts the counts back to 9 for the same reason: a 0 must have been written by the routine
    // just called.
    const auto expect_none = [&](const char* routine, std::initializer_list<i32> counts) {
        for (i32 n : counts)
            EXPECT_EQ(n, 0) << routine;
        a = b = c = 9;
    };
    vendor.TKOPEN(3, test_document(), "SEQUENTIAL", "FORMATTED", 80, "OLD", "READ", s);
    expect_failed("TKOPEN");
    vendor.TKINIT("SI", 2, 3, 4, "RCPROPNU.DAT", 5, "RCUNITS.DAT", simdata::kMissingValue, s);
    expect_failed("TKINIT");
    // Separate from a, b and c because TKINFO returns four counts in one call.
    i32 d = 9;
    // The first two texts are cut to their field widths of 20 and 8, and the first integer array
    // to 6 entries.
    vendor.TKINFO({t.data(), 20}, {t.data(), 8}, t, t, d, {ints.data(), 6}, a, b, c, ints);
    expect_none("TKINFO", {a, b, c, d});
    // The array began as zero bytes, so the blanks must come from the call: text without an answer
    // is blank, not left as it was.
    EXPECT_EQ(std::string(t.data(), 20), std::string(20, ' '));
    vendor.TKBIDS(2, t, t, s);
    expect_failed("TKBIDS");
    vendor.TKCNTN("B1", a, b, s);
    expect_failed("TKCNTN");
    expect_none("TKCNTN", {a, b});
    vendor.TKCNCT("B1", 1, 1, t, t, t, t, s);
    expect_failed("TKCNCT");
    vendor.TKPORT("B1", 1, 1, t, ints, ints, t, ints, ints, s);
    expect_failed("TKPORT");
    vendor.TKNICS("B1", a);
    vendor.TKNCOL("B1", b);
    expect_none("TKNICS/TKNCOL", {a, b});
    vendor.TKPROF("B1", 1, a, b, c);
    expect_none("TKPROF", {a, b, c});
    vendor.TKPROP("B1", 1, 1, ints, t, s);
    expect_failed("TKPROP");
    vendor.TKPRO1("B1", "B_TEMP", 1, 1, v, t, t, s);
    expect_failed("TKPRO1");
    vendor.TKPRO2("B1", "X", 1, 1, t, 1, v, t, t, s);
    expect_failed("TKPRO2");
    vendor.TKTREP("B1", 1, a, b);
    expect_none("TKTREP", {a, b});
    vendor.TKNTPR("B1", 1, 1, 1, ints, t, t, t, t, t, t, v, t, t, s);
    expect_failed("TKNTPR");
    vendor.TKTPRP("B1", 1, 1, ints, "SMX", "", "LIQUID", "", "", "MOLE", v, t, t, s);
    expect_failed("TKTPRP");
    vendor.TKNSPR("S1", a, s);
    expect_failed("TKNSPR");
    expect_none("TKNSPR", {a});
    vendor.TKSPRP("S1", 1, t, t, t, t, t, t, v, t, t, s);
    expect_failed("TKSPRP");
    // Closing without a library must be harmless. The last check shows that none of the requests
    // above left the binding marked as loaded.
    vendor.TKCLOS(3, 2, 4, 5);
    EXPECT_FALSE(vendor.loaded());
}

// Routing with the vendor library absent: documents still convert, the
// simulator's own files are read by the built-in reader unless the library is
// asked for, which then says it is missing, and anything else is refused.
TEST_F(Search, RoutingWithoutTheVendorLibrary)
{
    tsupport::TempFolder dir("routing");
    const fs::path bkp = dir.path() / "RUN.BKP";
    std::ofstream(bkp) << "MM \"not a summary document\"\n";
    conversion::Session session;

    EXPECT_EQ(session.open(test_document(), data_dir()), simdata::Error::None) << session.reason();
    EXPECT_EQ(session.reader(), "");
    session.close();

    // In Auto mode a backup file falls back to the built-in reader when the library is absent. The
    // open still fails, as the content after the first mark is no real backup.
    EXPECT_NE(session.open(utf8(bkp), data_dir()), simdata::Error::None);
    EXPECT_EQ(session.reader(), "the built-in Aspen Plus reader");
    // A new mode takes effect at the next open of the same session. Now there is no fallback: the
    // library stays the chosen reader, and the reason says that it could not be loaded.
    session.set_mode(conversion::Session::Mode::Vendor);
    EXPECT_NE(session.open(utf8(bkp), data_dir()), simdata::Error::None);
    EXPECT_EQ(session.reader(), "the vendor's toolkit library");
    const std::string reason = session.reason();
    EXPECT_NE(reason.find(kName + " could not be loaded"), std::string::npos) << reason;
    // Back to Auto, or the refusals below would be about the missing library instead of the files.
    session.set_mode(conversion::Session::Mode::Auto);

    // A document that is not one is told so; the library is not mentioned.
    const fs::path json = dir.path() / "notes.json";
    std::ofstream(json) << "[1, 2]\n";
    EXPECT_NE(session.open(utf8(json), data_dir()), simdata::Error::None);
    EXPECT_EQ(session.reason(),
              "notes.json is not a summary document: it is not a JSON object with a "
              "\"summary_format\" member");

    // So is a file of no format, and one that cannot be read.
    const fs::path text = dir.path() / "notes.txt";
    std::ofstream(text) << "meeting notes\n";
    EXPECT_NE(session.open(utf8(text), data_dir()), simdata::Error::None);
    EXPECT_EQ(session.reason(), "notes.txt is not a file Tessaline reads: not a summary "
                                "document, a DWSIM flowsheet, a ChemSep column file or a "
                                "simulator's backup or summary file");
    const std::string missing = utf8(dir.path() / "missing.bkp");
    EXPECT_NE(session.open(missing, data_dir()), simdata::Error::None);
    // rfind from position 0 tests the beginning only, so text after the path may vary.
    EXPECT_EQ(session.reason().rfind("cannot read " + missing, 0), 0u) << session.reason();
}

} // namespace
} // namespace vendor_test
