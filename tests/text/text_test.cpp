// The conversions between the toolkit's blank-padded fields and the records' texts.

#include "simdata/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

struct FieldCase {
    const char* name;
    std::string field;
    std::string text;
};

void PrintTo(const FieldCase& c, std::ostream* os)
{
    *os << c.name;
}

class Cscnv : public ::testing::TestWithParam<FieldCase> {};

TEST_P(Cscnv, TrimsTrailingBlanksButKeepsTwoCharacters)
{
    EXPECT_EQ(simdata::field_text(GetParam().field), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, Cscnv,
    ::testing::Values(FieldCase{"one_character", "A       ", "A "},
                      FieldCase{"all_blank", "        ", "  "},
                      FieldCase{"type_in_12", "RADFRAC     ", "RADFRAC"},
                      FieldCase{"full", "METHANOL", "METHANOL"},
                      FieldCase{"inner_blank", "N 2     ", "N 2"},
                      FieldCase{"width_two_unchanged", "  ", "  "},
                      FieldCase{"width_two_text", "A ", "A "}, FieldCase{"width_one", "X", "X"},
                      FieldCase{"width_one_blank", " ", " "}, FieldCase{"empty", "", ""},
                      // A zero byte is an ordinary character, not an end.
                      FieldCase{"zero_byte", "A\0B     "s, "A\0B"s},
                      FieldCase{"leading_blanks_kept", "  AB    ", "  AB"}),
    [](const ::testing::TestParamInfo<FieldCase>& p) { return std::string(p.param.name); });

struct PadCase {
    const char* name;
    std::string text;
    std::size_t width;
    std::string field;
};

void PrintTo(const PadCase& c, std::ostream* os)
{
    *os << c.name;
}

class Fscnv : public ::testing::TestWithParam<PadCase> {};

TEST_P(Fscnv, PadsToTheWidthAndNeverCuts)
{
    EXPECT_EQ(simdata::pad_field(GetParam().text, GetParam().width), GetParam().field);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Fscnv,
    ::testing::Values(PadCase{"short", "ABC", 8, "ABC     "},
                      PadCase{"exact", "ABCDEFGH", 8, "ABCDEFGH"},
                      PadCase{"longer_kept_whole", "ABCDEFGHI", 8, "ABCDEFGHI"},
                      PadCase{"empty", "", 4, "    "}, PadCase{"width_zero", "AB", 0, "AB"}),
    [](const ::testing::TestParamInfo<PadCase>& p) { return std::string(p.param.name); });

TEST(Acscnv, ConvertsEachFieldInOrder)
{
    const std::string fields = "AB      CD      WXYZ    Q       ";
    EXPECT_EQ(simdata::field_texts(fields, 8, 3), (std::vector<std::string>{"AB", "CD", "WXYZ"}));
    EXPECT_EQ(simdata::field_texts(fields, 8, 4).back(), "Q ");
    EXPECT_TRUE(simdata::field_texts(fields, 8, 0).empty());
}

struct NormaliseCase {
    const char* name;
    std::vector<double> values;
    std::vector<double> fractions;
};

void PrintTo(const NormaliseCase& c, std::ostream* os)
{
    *os << c.name;
}

class Normalise : public ::testing::TestWithParam<NormaliseCase> {};

TEST_P(Normalise, DividesBySum)
{
    std::vector<double> v = GetParam().values;
    simdata::normalise(v);
    ASSERT_EQ(v.size(), GetParam().fractions.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        EXPECT_FALSE(std::isnan(v[i])) << "position " << i;
        EXPECT_EQ(v[i], GetParam().fractions[i]) << "position " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, Normalise,
    ::testing::Values(NormaliseCase{"two", {1.0, 3.0}, {0.25, 0.75}},
                      NormaliseCase{"single", {5.0}, {1.0}}, NormaliseCase{"none", {}, {}},
                      // A phase without flow: zeros, not NaN.
                      NormaliseCase{"zero_sum", {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}},
                      // The sum is taken first to last with rounding at each step:
                      // 1e16 + 1 + 1 stays 1e16.
                      NormaliseCase{"summed_in_order", {1e16, 1.0, 1.0}, {1.0, 1e-16, 1e-16}}),
    [](const ::testing::TestParamInfo<NormaliseCase>& p) { return std::string(p.param.name); });

} // namespace
