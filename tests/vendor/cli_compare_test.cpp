// End to end: the command-line converter gives the same output files, the same
// printed lines and the same error numbers whether the built-in toolkit reads a
// document directly or the test double library answers through the binding.

#include "support.h"

#include "cli/convert.h"

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace vendor_test {
namespace {

// Everything of one run that the two toolkits must agree on. Of the error output only the numbers
// are kept, so the wording may differ. The map finds a file by name, whatever order the folder
// lists it in.
struct Outcome {
    int exit_code = 0;
    std::string out;
    std::vector<std::string> errors; // the "error NNNNN" lines, in order
    std::map<std::string, std::string> files;
};

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, since it would match without end.
void replace_all(std::string& s, const std::string& what, const std::string& with)
{
    for (std::size_t i = s.find(what); i != std::string::npos; i = s.find(what, i + with.size()))
        s.replace(i, what.size(), with);
}

// Runs the converter inside the test process. Only --all is given an output folder; with --list
// the folder is there but not passed on.
Outcome convert(const std::string& doc, const char* toolkit_name, const std::string& extra)
{
    tsupport::TempFolder dir(std::string("out-") + toolkit_name);
    std::vector<std::string> args = {doc, "--data-dir", data_dir(), "--toolkit", toolkit_name};
    if (extra == "--all") {
        args.insert(args.end(), {"--all", "--output-dir", utf8(dir.path())});
    } else {
        args.push_back(extra);
    }
    std::ostringstream out, err;
    Outcome o;
    o.exit_code = cli::run(args, out, err);
    o.out = out.str();
    // The folder differs between the two runs, so its path has to go before the printed lines can
    // be compared.
    replace_all(o.out, utf8(dir.path()), "<out>");
    // Kept in a named string because the regex iterators point into it.
    const std::string e = err.str();
    static const std::regex number("error [0-9]+:");
    for (std::sregex_iterator it(e.begin(), e.end(), number), end; it != end; ++it)
        o.errors.push_back(it->str());
    for (const auto& entry : fs::directory_iterator(dir.path()))
        o.files[utf8(entry.path().filename())] = tsupport::read_file(entry.path());
    return o;
}

// The set drops duplicates and sorts the paths, which keeps the index in each test name
// independent of the directory order. A root that cannot be opened sets ec and adds nothing.
std::vector<std::string> documents()
{
    std::set<std::string> docs;
    for (const fs::path& root :
         {tsupport::examples(), tsupport::test_data(), tsupport::fault_documents()}) {
        std::error_code ec;
        for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().extension() == ".json")
                docs.insert(utf8(it->path()));
    }
    return {docs.begin(), docs.end()};
}

class CliAgrees : public testing::TestWithParam<std::string> {};

TEST_P(CliAgrees, BuiltinAndVendorGiveTheSameConversion)
{
    for (const char* mode : {"--all", "--list"}) {
        const Outcome builtin = convert(GetParam(), "builtin", mode);
        const Outcome vendor = convert(GetParam(), "vendor", mode);
        EXPECT_EQ(vendor.exit_code, builtin.exit_code) << mode;
        EXPECT_EQ(vendor.out, builtin.out) << mode;
        EXPECT_EQ(vendor.errors, builtin.errors) << mode;
        EXPECT_EQ(vendor.files.size(), builtin.files.size()) << mode;
        // Together with the equal counts above, finding each built-in file on the vendor side
        // proves that the names match in both directions.
        for (const auto& [name, bytes] : builtin.files) {
            const auto it = vendor.files.find(name);
            ASSERT_NE(it, vendor.files.end()) << name;
            EXPECT_TRUE(it->second == bytes) << name << " differs";
        }
    }
}

TEST(CliDocuments, AreFound)
{
    // Without documents the comparison above would pass by running nothing.
    EXPECT_GE(documents().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Documents, CliAgrees, testing::ValuesIn(documents()),
                         [](const testing::TestParamInfo<std::string>& i) {
                             // Other characters than letters and digits become underscores, so a-b
                             // and a_b would both give a_b; the index keeps them apart.
                             std::string name = utf8(from_utf8(i.param).stem());
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name + "_" + std::to_string(i.index);
                         });

} // namespace
} // namespace vendor_test
