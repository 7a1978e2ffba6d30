// The separators the program builds paths with: a backslash on Windows, where
// this runs under Wine, a slash elsewhere. Windows accepts either, so only the
// texts themselves show a wrong one.

#include "support.h"

#include "toolkit/builtin.h"
#include "toolkit/vendor.h"

namespace vendor_test {
namespace {

#ifdef _WIN32
constexpr const char* kSep = "\\";
#else
constexpr const char* kSep = "/";
#endif

// The built-in toolkit on the test document, whatever file is opened, with
// the data file paths of TKINIT recorded instead of checked; every other
// request is its own.
class InitRecorder final : public toolkit::BuiltinToolkit {
  public:
    std::string propnu, units;

    void TKOPEN(i32 unit, std::string_view, std::string_view access, std::string_view form,
                i32 recl, std::string_view file_status, std::string_view action,
                i32& status) override
    {
        BuiltinToolkit::TKOPEN(unit, test_document(), access, form, recl, file_status, action,
                               status);
    }
    void TKINIT(std::string_view, i32, i32, i32, std::string_view propnu_path, i32,
                std::string_view units_path, double, i32& status) override
    {
        propnu = propnu_path;
        units = units_path;
        status = 0;
    }
};

TEST(Paths, DataFilesFollowTheDataDirectoryWithThePlatformSeparator)
{
    InitRecorder tk;
    simdata::SimData data(tk, [](std::string&, const auto&, const auto&, const auto&) {
        return simdata::Error::None;
    });
    i32 count = -1;
    std::vector<std::string> names, types;
    ASSERT_EQ(data.getblocks("RUN.BKP", ".", count, names, types), simdata::Error::None);
    EXPECT_EQ(tk.propnu, std::string(".") + kSep + "RCPROPNU.DAT");
    EXPECT_EQ(tk.units, std::string(".") + kSep + "RCUNITS.DAT");
}

TEST(Paths, VendorLibraryFoldersUnderAsptop)
{
    set_env("ASPTOP", "C:\\AspenTech\\Aspen Plus");
    const std::vector<fs::path> dirs = toolkit::VendorToolkit().search_dirs();
    set_env("ASPTOP", "");
    ASSERT_EQ(dirs.size(), 2u);
    EXPECT_EQ(utf8(dirs[0]), std::string("C:\\AspenTech\\Aspen Plus") + kSep + "TOOLKIT");
    EXPECT_EQ(utf8(dirs[1]), std::string("C:\\AspenTech\\Aspen Plus") + kSep + "XEQ");
}

} // namespace
} // namespace vendor_test
