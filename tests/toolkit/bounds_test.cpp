// Output areas smaller than the count asked for: filled as far as they go,
// refused with a status, never written past.

#include "support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace tktest;

// Output areas with a guard zone behind each; every area a case hands out is
// checked afterwards.
class Areas {
  public:
    std::span<char> text(std::size_t n) { return make<char>(chars_, n, '#'); }
    std::span<i32> ints(std::size_t n) { return make<i32>(ints_, n, -77); }
    std::span<double> reals(std::size_t n) { return make<double>(reals_, n, -7.5); }

    bool guards_intact() const
    {
        return intact(chars_, '#') && intact(ints_, i32{-77}) && intact(reals_, -7.5);
    }

  private:
    static constexpr std::size_t guard = 64;
    template <class T> struct Area {
        std::unique_ptr<T[]> data;
        std::size_t n;
    };
    std::vector<Area<char>> chars_;
    std::vector<Area<i32>> ints_;
    std::vector<Area<double>> reals_;

    template <class T> std::span<T> make(std::vector<Area<T>>& all, std::size_t n, T fill)
    {
        Area<T> a{std::make_unique<T[]>(n + guard), n};
        std::fill(a.data.get(), a.data.get() + n + guard, fill);
        all.push_back(std::move(a));
        return {all.back().data.get(), n};
    }
    template <class T> static bool intact(const std::vector<Area<T>>& all, T fill)
    {
        for (const auto& a : all)
            for (std::size_t i = a.n; i < a.n + guard; ++i)
                if (a.data[i] != fill)
                    return false;
        return true;
    }
};

struct Shortfall {
    const char* name;
    // Makes the request with one area too small; returns its status.
    std::function<i32(toolkit::BuiltinToolkit&, Areas&)> request;
};

std::ostream& operator<<(std::ostream& os, const Shortfall& s)
{
    return os << s.name;
}

const Shortfall shortfalls[] = {
    {"TKBIDS_ids",
     [](auto& tk, Areas& a) {
         i32 st = 0;
         tk.TKBIDS(3, a.text(3 * 8 - 3), a.text(3 * 12), st);
         return st;
     }},
    {"TKBIDS_huge_count",
     [](auto& tk, Areas& a) {
         i32 st = 0;
         tk.TKBIDS(2000000000, a.text(8), a.text(12), st);
         return st;
     }},
    {"TKCNCT_out_types",
     [](auto& tk, Areas& a) {
         i32 st = 0;
         tk.TKCNCT("B1", 2, 2, a.text(16), a.text(16), a.text(16), a.text(9), st);
         return st;
     }},
    {"TKPORT_out_infos",
     [](auto& tk, Areas& a) {
         i32 st = 0;
         tk.TKPORT("B1", 2, 2, a.text(8), a.ints(2), a.ints(2), a.text(8), a.ints(2), a.ints(1),
                   st);
         return st;
     }},
    {"TKPROP_names",
     [](auto& tk, Areas& a) {
         i32 st = 0;
         tk.TKPROP("B1", 1, 2, a.ints(2), a.text(0), st);
         return st;
     }},
    {"TKPRO1_values",
     [](auto& tk, Areas& a) {
         i32 st = 0;
         tk.TKPRO1("B1", "B_TEMP", 1, 3, a.reals(2), a.text(12), a.text(16), st);
         return st;
     }},
    {"TKPRO2_values",
     [](auto& tk, Areas& a) {
         i32 st = 0;
         tk.TKPRO2("B1", "X", 1, 2, a.text(16), 3, a.reals(5), a.text(12), a.text(16), st);
         return st;
     }},
    {"TKPRO2_overflowing_counts",
     [](auto& tk, Areas& a) {
         i32 st = 0;
         tk.TKPRO2("B1", "X", 1, 2000000000, a.text(16), 2000000000, a.reals(6), a.text(12),
                   a.text(16), st);
         return st;
     }},
    {"TKNTPR_stages",
     [](auto& tk, Areas& a) {
         i32 st = 0;
         tk.TKNTPR("B1", 1, 1, 3, a.ints(2), a.text(12), a.text(8), a.text(8), a.text(8), a.text(4),
                   a.text(4), a.reals(3), a.text(12), a.text(16), st);
         return st;
     }},
    {"TKTPRP_values",
     [](auto& tk, Areas& a) {
         i32 st = 0;
         const i32 stages[] = {1, 2, 3};
         tk.TKTPRP("B1", 1, 3, stages, "SMX", "", "VAPOR", "", "", "MOLE", a.reals(1), a.text(12),
                   a.text(16), st);
         return st;
     }},
};

class Shortfalls : public testing::TestWithParam<Shortfall> {};

TEST_P(Shortfalls, AreRefusedWithoutWritingPastTheArea)
{
    tsupport::TempFolder folder{"toolkit"};
    toolkit::BuiltinToolkit tk;
    ASSERT_EQ(open_text(tk, folder, small_document), 0);
    Areas areas;
    EXPECT_NE(GetParam().request(tk, areas), 0);
    EXPECT_TRUE(areas.guards_intact());
    EXPECT_NE(tk.reason(), "");
}

INSTANTIATE_TEST_SUITE_P(Requests, Shortfalls, testing::ValuesIn(shortfalls),
                         [](const auto& p) { return std::string(p.param.name); });

// Each of the nine arrays of the stream property list in turn one element
// short; the others' contents must still be complete.
TEST(StreamListShortfall, EachArrayInTurn)
{
    tsupport::TempFolder folder{"toolkit"};
    toolkit::BuiltinToolkit tk;
    ASSERT_EQ(open_text(tk, folder, small_document), 0);
    const std::size_t widths[] = {12, 8, 8, 8, 4, 4, 1, 12, 16};
    for (std::size_t shortened = 0; shortened < std::size(widths); ++shortened) {
        Areas a;
        std::span<char> t[9];
        std::span<double> values;
        for (std::size_t k = 0; k < std::size(widths); ++k) {
            const std::size_t n = 7 * widths[k] - (k == shortened ? 1 : 0);
            if (k == 6)
                values = a.reals(n);
            else
                t[k] = a.text(n);
        }
        i32 st = 0;
        tk.TKSPRP("FEED", 7, t[0], t[1], t[2], t[3], t[4], t[5], values, t[7], t[8], st);
        EXPECT_NE(st, 0) << shortened;
        EXPECT_TRUE(a.guards_intact()) << shortened;
        // The shortened field is filled as far as it goes.
        const std::size_t last = shortened == 0 ? 11 : 12;
        EXPECT_EQ(std::string(t[0].data() + 6 * 12, last), std::string("HMX         ", last));
    }
}

TEST(SingleTextShortfall, IsTruncatedLikeAFixedLengthVariable)
{
    tsupport::TempFolder folder{"toolkit"};
    toolkit::BuiltinToolkit tk;
    ASSERT_EQ(open_text(tk, folder, small_document), 0);
    Areas a;
    std::span<char> t12 = a.text(4), t16 = a.text(0);
    std::span<double> v = a.reals(3);
    i32 st = -1;
    tk.TKPRO1("B1", "B_TEMP", 1, 3, v, t12, t16, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(std::string(t12.data(), 4), "TEMP");
    EXPECT_TRUE(a.guards_intact());

    std::span<char> t1 = a.text(3), run = a.text(30), date = a.text(1), t4 = a.text(0);
    std::span<i32> b = a.ints(1), d = a.ints(0);
    i32 x, nb, ns, c;
    tk.TKINFO(t1, run, date, t4, x, b, nb, ns, c, d);
    EXPECT_EQ(std::string(t1.data(), 3), "SMA");
    EXPECT_EQ(std::string(run.data(), run.size()), padded("RUN1", 30));
    EXPECT_TRUE(a.guards_intact());
}

} // namespace
