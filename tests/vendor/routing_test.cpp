// Which toolkit answers a file, with the test double standing in for the
// vendor library.

#include "support.h"

#include "conversion/session.h"
#include "toolkit/builtin.h"
#include "toolkit/vendor.h"

#include <fstream>

namespace vendor_test {
namespace {

using Mode = conversion::Session::Mode;

struct RouteCase {
    const char* name;
    Mode mode;
    std::string content;
    bool to_vendor;
    bool opens; // the double answers through the built-in toolkit, so only documents open
};

void PrintTo(const RouteCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<RouteCase> route_cases()
{
    const std::string doc = tsupport::read_file(from_utf8(test_document()));
    return {
        {"document", Mode::Auto, doc, false, true},
        {"document_after_bom_and_blanks", Mode::Auto, "\xEF\xBB\xBF \r\n\t" + doc, false, true},
        {"backup_file", Mode::Auto, "\n    Aspen Plus backup\n{\"summary_format\": 1}\n", true,
         false},
        {"json_without_format_member", Mode::Auto, "{\"run_id\": \"X\"}\n", true, false},
        {"empty_file", Mode::Auto, "", true, false},
        // The member across the end of the first page read, and far into the window: the
        // built-in toolkit's (which then refuses the document for what it lacks).
        {"format_member_across_pages", Mode::Auto,
         "{\"title\": \"" + std::string(4076, 'x') + "\", \"summary_format\": 1}", false, false},
        {"format_member_deep_in_the_sniff", Mode::Auto,
         "{\"title\": \"" + std::string(60000, 'x') + "\", \"summary_format\": 1}", false, false},
        {"format_member_past_the_sniff", Mode::Auto,
         "{\"title\": \"" + std::string(70000, 'x') + "\", \"summary_format\": 1}", true, false},
        {"forced_builtin", Mode::Builtin, "not a document\n", false, false},
        {"forced_vendor", Mode::Vendor, doc, true, true},
    };
}

class Routing : public testing::TestWithParam<RouteCase> {};

TEST_P(Routing, OpenGoesToTheRightToolkitAndLaterRequestsFollow)
{
    const RouteCase& c = GetParam();
    tsupport::TempFolder dir(c.name);
    const fs::path file = dir.path() / "input";
    std::ofstream(file, std::ios::binary) << c.content;

    conversion::Session session(c.mode);
    const i32 opened = simdata::code(session.open(utf8(file), data_dir()));
    const auto* vendor = dynamic_cast<const toolkit::VendorToolkit*>(&session.toolkit());
    EXPECT_EQ(vendor != nullptr, c.to_vendor);
    EXPECT_EQ(session.reader() == "the vendor's toolkit library", c.to_vendor);
    EXPECT_EQ(opened == 0, c.opens) << session.reason();
    if (c.opens) {
        i32 nin = 0, nout = 0, status = -1;
        session.toolkit().TKCNTN("COL1", nin, nout, status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(nout, 3);
        // A library that is not loaded does not answer: the vendor side must
        // really have been used.
        if (vendor)
            EXPECT_TRUE(vendor->loaded());
        else
            EXPECT_NE(dynamic_cast<const toolkit::BuiltinToolkit*>(&session.toolkit()), nullptr);
    } else {
        EXPECT_FALSE(session.reason().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Files, Routing, testing::ValuesIn(route_cases()),
                         [](const testing::TestParamInfo<RouteCase>& i) { return i.param.name; });

TEST(RoutingSwitch, EachOpenChoosesAgain)
{
    tsupport::TempFolder dir("switch");
    const fs::path bkp = dir.path() / "RUN.BKP";
    std::ofstream(bkp) << "MM \"backup\"\n";
    conversion::Session session;
    for (int round = 0; round < 2; ++round) {
        session.open(utf8(bkp), data_dir());
        EXPECT_EQ(session.reader(), "the vendor's toolkit library");
        session.close();
        EXPECT_EQ(session.open(test_document(), data_dir()), simdata::Error::None)
            << session.reason();
        EXPECT_EQ(session.reader(), "");
        EXPECT_NE(dynamic_cast<const toolkit::BuiltinToolkit*>(&session.toolkit()), nullptr);
        session.close();
    }
}

// The simulator's own files go to its library where it is installed, unless the
// built-in readers are asked for; a file of no format goes to the library unless
// the built-in readers are asked for, and then the summary document reader says
// why it is none.
struct ReaderCase {
    const char* name;
    Mode mode;
    std::string first_line;
    std::string reader; // what Session::reader() says after the open
};

void PrintTo(const ReaderCase& c, std::ostream* os)
{
    *os << c.name;
}

class Readers : public testing::TestWithParam<ReaderCase> {};

TEST_P(Readers, TheSimulatorsFilesGoToItsLibraryWhereItLoads)
{
    const ReaderCase& c = GetParam();
    tsupport::TempFolder dir{c.name};
    const fs::path file = dir.path() / "input";
    std::ofstream(file, std::ios::binary) << c.first_line << "\nrest of the file\n";

    conversion::Session session(c.mode);
    EXPECT_NE(session.open(utf8(file), data_dir()), simdata::Error::None)
        << "the double reads documents only";
    EXPECT_EQ(session.reader(), c.reader);
    EXPECT_FALSE(session.reason().empty());
    EXPECT_TRUE(session.blocks().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, Readers,
    testing::Values(
        ReaderCase{"backup_auto", Mode::Auto, "MM \"backup\"", "the vendor's toolkit library"},
        ReaderCase{"backup_builtin", Mode::Builtin, "MM \"backup\"",
                   "the built-in Aspen Plus reader"},
        ReaderCase{"backup_vendor", Mode::Vendor, "MM \"backup\"", "the vendor's toolkit library"},
        ReaderCase{"nobody", Mode::Auto, "GAMMA", "the vendor's toolkit library"},
        ReaderCase{"nobody_builtin", Mode::Builtin, "GAMMA", ""}),
    [](const testing::TestParamInfo<ReaderCase>& i) { return i.param.name; });

} // namespace
} // namespace vendor_test
