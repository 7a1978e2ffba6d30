// The separators the program builds paths with: a backslash on Windows, where
// this runs under Wine, a slash elsewhere. Windows accepts either, so only the
// texts themselves show a wrong one.

#include "support.h"

#include "toolkit/vendor.h"

namespace vendor_test {
namespace {

#ifdef _WIN32
constexpr const char* kSep = "\\";
#else
constexpr const char* kSep = "/";
#endif

// Records the data file paths of TKINIT; everything else succeeds with nothing.
class InitRecorder final : public simdata::Toolkit {
  public:
    std::string propnu, units;

    void TKOPEN(i32, std::string_view, std::string_view, std::string_view, i32, std::string_view,
                std::string_view, i32& status) override
    {
        status = 0;
    }
    void TKINIT(std::string_view, i32, i32, i32, std::string_view propnu_path, i32,
                std::string_view units_path, double, i32& status) override
    {
        propnu = propnu_path;
        units = units_path;
        status = 0;
    }
    void TKINFO(std::span<char>, std::span<char>, std::span<char>, std::span<char>, i32& a,
                std::span<i32>, i32& nblocks, i32& nstreams, i32& c, std::span<i32>) override
    {
        a = nblocks = nstreams = c = 0;
    }
    void TKBIDS(i32, std::span<char>, std::span<char>, i32& status) override { status = 0; }
    void TKCNTN(std::string_view, i32&, i32&, i32& status) override { status = 1; }
    void TKCNCT(std::string_view, i32, i32, std::span<char>, std::span<char>, std::span<char>,
                std::span<char>, i32& status) override
    {
        status = 1;
    }
    void TKPORT(std::string_view, i32, i32, std::span<char>, std::span<i32>, std::span<i32>,
                std::span<char>, std::span<i32>, std::span<i32>, i32& status) override
    {
        status = 1;
    }
    void TKNICS(std::string_view, i32& n) override { n = 0; }
    void TKPROF(std::string_view, i32, i32& a, i32& b, i32& c) override { a = b = c = 0; }
    void TKPROP(std::string_view, i32, i32, std::span<i32>, std::span<char>, i32& status) override
    {
        status = 1;
    }
    void TKPRO1(std::string_view, std::string_view, i32, i32, std::span<double>, std::span<char>,
                std::span<char>, i32& status) override
    {
        status = 1;
    }
    void TKPRO2(std::string_view, std::string_view, i32, i32, std::span<char>, i32,
                std::span<double>, std::span<char>, std::span<char>, i32& status) override
    {
        status = 1;
    }
    void TKNCOL(std::string_view, i32& n) override { n = 0; }
    void TKTREP(std::string_view, i32, i32& a, i32& b) override { a = b = 0; }
    void TKNTPR(std::string_view, i32, i32, i32, std::span<i32>, std::span<char>, std::span<char>,
                std::span<char>, std::span<char>, std::span<char>, std::span<char>,
                std::span<double>, std::span<char>, std::span<char>, i32& status) override
    {
        status = 1;
    }
    void TKTPRP(std::string_view, i32, i32, std::span<const i32>, std::string_view,
                std::string_view, std::string_view, std::string_view, std::string_view,
                std::string_view, std::span<double>, std::span<char>, std::span<char>,
                i32& status) override
    {
        status = 1;
    }
    void TKNSPR(std::string_view, i32& n, i32& status) override
    {
        n = 0;
        status = 1;
    }
    void TKSPRP(std::string_view, i32, std::span<char>, std::span<char>, std::span<char>,
                std::span<char>, std::span<char>, std::span<char>, std::span<double>,
                std::span<char>, std::span<char>, i32& status) override
    {
        status = 1;
    }
    void TKCLOS(i32, i32, i32, i32) override {}
};

TEST(Paths, DataFilesFollowTheDataDirectoryWithThePlatformSeparator)
{
    InitRecorder tk;
    simdata::SimData data(tk,
                          [](std::string&, const auto&, const auto&, const auto&) { return 0; });
    i32 count = -1;
    std::vector<std::string> names, types;
    ASSERT_EQ(data.getblocks("RUN.BKP", ".", count, names, types), 0);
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
