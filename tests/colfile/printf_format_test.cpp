// The formatter must print every double exactly as snprintf does, since the
// column data file is defined by printf conversions.

#include "colfile/printf_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Conversion {
    const char* spec; // the printf conversion, for messages and snprintf
    char kind;        // 'f' or 'g'
    int width;
    int precision;
};

void PrintTo(const Conversion& c, std::ostream* os)
{
    *os << c.spec;
}

// Every floating conversion of the column data file.
const Conversion kConversions[] = {
    {"%12.4f", 'f', 12, 4}, {"%12.7g", 'g', 12, 7}, {"%12.5g", 'g', 12, 5},
    {"%12.9g", 'g', 12, 9}, {"%13.8g", 'g', 13, 8}, {"%12.8g", 'g', 12, 8},
    {"%12.3g", 'g', 12, 3}, {"%12.6g", 'g', 12, 6}, {"%13.7g", 'g', 13, 7},
};

std::vector<double> edge_values()
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> v = {0.0,
                             -0.0,
                             inf,
                             -inf,
                             nan,
                             -nan,
                             1.0,
                             -1.0,
                             0.5,
                             1.5,
                             2.5,
                             100.5,
                             1000.5,
                             0.125,
                             99.95,
                             999.5,
                             9.995,
                             99999.5,
                             999999.5,
                             0.0001,
                             0.00009999995,
                             1e-5,
                             1e-4,
                             0.00015,
                             0.00005,
                             0.000049999,
                             0.00005000001,
                             100000.0,
                             1e6,
                             1e7,
                             123456789.5,
                             1e15,
                             1e16,
                             1e17,
                             1e21,
                             1e22,
                             1e23,
                             9.999999995e22,
                             DBL_MAX,
                             -DBL_MAX,
                             DBL_MIN,
                             -DBL_MIN,
                             std::nextafter(DBL_MIN, 0.0),
                             std::numeric_limits<double>::denorm_min(),
                             -std::numeric_limits<double>::denorm_min(),
                             4.9406564584124654e-324 * 3,
                             1e-320,
                             1e-310,
                             273.15,
                             -273.15,
                             101325.0,
                             0.1,
                             0.2,
                             0.3,
                             1.0 / 3.0,
                             2.0 / 3.0};
    const std::size_t n = v.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(v[i]))
            continue;
        v.push_back(std::nextafter(v[i], inf));
        v.push_back(std::nextafter(v[i], -inf));
        v.push_back(-v[i]);
    }
    return v;
}

// Decimal halfway points d.dd..d5 x 10^e and their neighbours, where rounding
// to P significant digits (or four decimals) is decided by the last binary digit.
void add_rounding_boundaries(std::vector<double>& v, std::mt19937_64& rng, int count)
{
    std::uniform_int_distribution<int> digits(1, 17);
    std::uniform_int_distribution<int> exponent(-330, 308);
    std::uniform_int_distribution<std::uint64_t> mantissa;
    char text[64];
    for (int i = 0; i < count; ++i) {
        const int d = digits(rng);
        std::uint64_t m = mantissa(rng);
        std::uint64_t limit = 1;
        for (int j = 0; j < d; ++j)
            limit *= 10;
        m %= limit;
        std::snprintf(text, sizeof text, "%llu5e%d", static_cast<unsigned long long>(m),
                      exponent(rng));
        const double x = std::strtod(text, nullptr);
        v.push_back(x);
        v.push_back(std::nextafter(x, 0.0));
        v.push_back(-std::nextafter(x, HUGE_VAL));
    }
    // Exact binary ties: k + 1/2 and k/2^j are representable, so printf must round them half
    // to even.
    for (int k = 0; k < 20000; ++k) {
        v.push_back(k + 0.5);
        v.push_back(std::ldexp(2 * k + 1, -(k % 40)));
        v.push_back((2 * k + 1) * 0.00005);
    }
}

const std::vector<double>& test_values()
{
    static const std::vector<double> values = [] {
        std::vector<double> v = edge_values();
        std::mt19937_64 rng(20240611);
        std::uniform_int_distribution<std::uint64_t> bits;
        std::uniform_real_distribution<double> decade(-320.0, 308.3);
        std::uniform_int_distribution<int> sign(0, 1);
        for (int i = 0; i < 600000; ++i)
            v.push_back(std::bit_cast<double>(bits(rng)));
        for (int i = 0; i < 600000; ++i) {
            const double x = std::pow(10.0, decade(rng));
            v.push_back(sign(rng) ? -x : x);
        }
        // The magnitudes a column holds: fractions, temperatures, pressures, enthalpies.
        std::uniform_real_distribution<double> ordinary(-7.0, 9.0);
        for (int i = 0; i < 300000; ++i)
            v.push_back((sign(rng) ? -1 : 1) * std::pow(10.0, ordinary(rng)));
        add_rounding_boundaries(v, rng, 100000);
        return v;
    }();
    return values;
}

// The portable path is std::to_chars throughout: the edge values, the rounding
// boundaries and a sample of every bit pattern prove it prints as printf does.
const std::vector<double>& portable_values()
{
    static const std::vector<double> values = [] {
        std::vector<double> v = edge_values();
        std::mt19937_64 rng(20261218);
        std::uniform_int_distribution<std::uint64_t> bits;
        for (int i = 0; i < 100000; ++i)
            v.push_back(std::bit_cast<double>(bits(rng)));
        add_rounding_boundaries(v, rng, 20000);
        return v;
    }();
    return values;
}

// The routines as the writer calls them, and the portable path alone: the one
// a compiler without a 128-bit integer takes for every number.
struct Path {
    const char* name;
    void (*append_g)(std::string&, double, int, int);
    void (*append_f)(std::string&, double, int, int);
    const std::vector<double>& (*values)();
};

const Path kPaths[] = {
    {"writer", colfile::append_g, colfile::append_f, test_values},
    {"portable", colfile::portable::append_g, colfile::portable::append_f, portable_values},
};

class PrintfFormat : public ::testing::TestWithParam<std::tuple<Conversion, Path>> {};

TEST_P(PrintfFormat, EqualsSnprintfForEveryValue)
{
#ifdef _WIN32
    // Neither msvcrt's printf nor MinGW's own is a conforming reference (they
    // drop padding of some %g results and the sign of a NaN). The formatter is
    // the same code on every platform and is proved against glibc; under
    // Windows the golden files check it.
    GTEST_SKIP() << "no conforming printf to compare with on this platform";
#endif
    const auto& [conv, path] = GetParam();
    char expected[512];
    std::string actual;
    int failures = 0;
    for (const double v : path.values()) {
        std::snprintf(expected, sizeof expected, conv.spec, v);
        actual.clear();
        if (conv.kind == 'f')
            path.append_f(actual, v, conv.width, conv.precision);
        else
            path.append_g(actual, v, conv.width, conv.precision);
        if (actual != expected) {
            ADD_FAILURE() << path.name << " " << conv.spec << " of "
                          << std::bit_cast<std::uint64_t>(v) << " (bits) "
                          << ": expected \"" << expected << "\", got \"" << actual << "\"";
            if (++failures == 10)
                return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Conversions, PrintfFormat,
                         ::testing::Combine(::testing::ValuesIn(kConversions),
                                            ::testing::ValuesIn(kPaths)),
                         [](const ::testing::TestParamInfo<std::tuple<Conversion, Path>>& p) {
                             const Conversion& conv = std::get<0>(p.param);
                             return std::string(std::get<1>(p.param).name) + "_" +
                                    std::string(1, conv.kind) + std::to_string(conv.width) + "_" +
                                    std::to_string(conv.precision);
                         });

TEST(PrintfFormatInt, EqualsSnprintfForEveryWidth)
{
    std::vector<int> values = {INT_MIN, INT_MIN + 1, INT_MAX, INT_MAX - 1};
    for (int i = -2000; i <= 2000; ++i)
        values.push_back(i);
    std::mt19937 rng(7);
    for (int i = 0; i < 200000; ++i)
        values.push_back(static_cast<int>(rng()));

    const struct {
        const char* spec;
        int width;
    } conversions[] = {{"%d", 0}, {"%2d", 2}, {"%3d", 3}};
    char expected[32];
    std::string actual;
    for (const auto& conv : conversions) {
        for (const int v : values) {
            std::snprintf(expected, sizeof expected, conv.spec, v);
            actual.clear();
            colfile::append_d(actual, v, conv.width);
            ASSERT_EQ(actual, expected) << conv.spec << " of " << v;
        }
    }
}

TEST(PrintfFormatAppend, KeepsWhatTheBufferHeld)
{
    std::string s = "x=";
    colfile::append_g(s, 101325.0, 12, 5);
    colfile::append_f(s, -273.15, 12, 4);
    colfile::append_d(s, 7, 3);
    colfile::portable::append_g(s, 101325.0, 12, 5);
    colfile::portable::append_f(s, -273.15, 12, 4);
    EXPECT_EQ(s, "x=  1.0132e+05   -273.1500  7  1.0132e+05   -273.1500");
}

} // namespace
