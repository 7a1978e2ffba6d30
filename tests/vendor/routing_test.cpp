// Which toolkit answers a file, with the test double standing in for the
// vendor library.

#include "support.h"

#include "toolkit/builtin.h"
#include "toolkit/routing.h"

#include <fstream>
#include <memory>

namespace vendor_test {
namespace {

using Mode = toolkit::RoutingToolkit::Mode;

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

    toolkit::RoutingToolkit tk(c.mode);
    i32 open_status = -1, init_status = -1;
    open_and_init(tk, utf8(file), open_status, init_status);
    EXPECT_EQ(tk.vendor_active(), c.to_vendor);
    EXPECT_EQ(open_status == 0, c.opens) << tk.reason();
    if (c.opens) {
        EXPECT_EQ(init_status, 0) << tk.reason();
        i32 nin = 0, nout = 0, status = -1;
        tk.TKCNTN("COL1", nin, nout, status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(nout, 3);
        // A library that is not loaded does not answer: the vendor side must
        // really have been used.
        EXPECT_EQ(tk.vendor().loaded(), c.to_vendor);
    } else {
        EXPECT_FALSE(tk.reason().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Files, Routing, testing::ValuesIn(route_cases()),
                         [](const testing::TestParamInfo<RouteCase>& i) { return i.param.name; });

TEST(RoutingSwitch, EachOpenChoosesAgain)
{
    tsupport::TempFolder dir("switch");
    const fs::path bkp = dir.path() / "RUN.BKP";
    std::ofstream(bkp) << "backup\n";
    toolkit::RoutingToolkit tk;
    for (int round = 0; round < 2; ++round) {
        i32 status = 0;
        tk.TKOPEN(3, utf8(bkp), "SEQUENTIAL", "FORMATTED", 80, "OLD", "READ", status);
        EXPECT_TRUE(tk.vendor_active());
        tk.TKCLOS(3, 2, 4, 5);
        tk.TKOPEN(3, test_document(), "SEQUENTIAL", "FORMATTED", 80, "OLD", "READ", status);
        EXPECT_EQ(status, 0) << tk.reason();
        EXPECT_FALSE(tk.vendor_active());
        tk.TKCLOS(3, 2, 4, 5);
    }
}

// A reader of another format, made the way a real one is: it recognises its
// files by their first line and opens them as a summary document it builds in
// memory (here: the test document, with its column block named `name`).
class TaggedReader : public toolkit::BuiltinToolkit {
  public:
    TaggedReader(std::string tag, std::string name) : tag_(std::move(tag)), name_(std::move(name))
    {
    }

    bool recognises(const fs::path& file) const override
    {
        std::ifstream in(file, std::ios::binary);
        std::string line;
        return std::getline(in, line) && line == tag_;
    }

    void TKOPEN(i32, std::string_view, std::string_view, std::string_view, i32, std::string_view,
                std::string_view, i32& status) override
    {
        std::string doc = tsupport::read_file(test_document());
        const std::string id = "\"id\": \"COL1\",";
        doc.replace(doc.find(id), id.size(), id + " \"name\": \"" + name_ + "\",");
        status = open_from_memory(doc);
    }

  private:
    std::string tag_;
    std::string name_;
};

struct ReaderCase {
    const char* name;
    Mode mode;
    std::string first_line;
    std::string answered_by; // the name of COL1 in the reader that answered; "vendor"; "none"
};

void PrintTo(const ReaderCase& c, std::ostream* os)
{
    *os << c.name;
}

class Readers : public testing::TestWithParam<ReaderCase> {};

TEST_P(Readers, AreAskedInTheOrderAddedBeforeTheVendorLibrary)
{
    const ReaderCase& c = GetParam();
    tsupport::TempFolder dir{c.name};
    const fs::path file = dir.path() / "input";
    std::ofstream(file, std::ios::binary) << c.first_line << "\nrest of the file\n";

    toolkit::RoutingToolkit tk(c.mode);
    tk.add_reader(std::make_unique<TaggedReader>("ALPHA", "Column \xC3\x9F one"));
    tk.add_reader(std::make_unique<TaggedReader>("ALPHA", "second ALPHA reader"));
    tk.add_reader(std::make_unique<TaggedReader>("BETA", "Column beta"));
    EXPECT_EQ(tk.recognises(file), c.first_line != "GAMMA") << "whatever the mode";

    i32 open_status = -1, init_status = -1;
    open_and_init(tk, utf8(file), open_status, init_status);
    EXPECT_EQ(tk.vendor_active(), c.answered_by == "vendor");
    EXPECT_EQ(tk.vendor().loaded(), c.answered_by == "vendor");
    if (c.answered_by == "vendor" || c.answered_by == "none") {
        EXPECT_NE(open_status, 0);
        EXPECT_EQ(tk.block_name("COL1"), "");
        return;
    }
    ASSERT_EQ(open_status, 0) << tk.reason();
    EXPECT_EQ(init_status, 0) << tk.reason();
    EXPECT_EQ(tk.block_name("COL1  "), c.answered_by);
    EXPECT_EQ(tk.block_name("FEED"), "");
}

INSTANTIATE_TEST_SUITE_P(
    Files, Readers,
    testing::Values(ReaderCase{"first_of_two", Mode::Auto, "ALPHA", "Column \xC3\x9F one"},
                    ReaderCase{"later_reader", Mode::Auto, "BETA", "Column beta"},
                    ReaderCase{"builtin_mode", Mode::Builtin, "BETA", "Column beta"},
                    ReaderCase{"vendor_mode", Mode::Vendor, "BETA", "vendor"},
                    ReaderCase{"nobody", Mode::Auto, "GAMMA", "vendor"},
                    ReaderCase{"nobody_builtin", Mode::Builtin, "GAMMA", "none"}),
    [](const testing::TestParamInfo<ReaderCase>& i) { return i.param.name; });

} // namespace
} // namespace vendor_test
