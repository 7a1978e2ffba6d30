// Identifiers made from DWSIM names: short, unique, readable, and never a cut
// that reads as another object's number.

#include "dwsim/names.h"

#include <gtest/gtest.h>

namespace {

struct IdCase {
    std::vector<std::string> names;
    std::vector<std::string> ids;
};

class ShortIds : public ::testing::TestWithParam<IdCase> {};

TEST_P(ShortIds, AreReadableUniqueAndKeepNumbersWhole)
{
    EXPECT_EQ(dwsim::short_ids(GetParam().names, 8, "B"), GetParam().ids);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShortIds,
    ::testing::Values(
        IdCase{{"T-100", "Feed"}, {"T-100", "FEED"}},
        // A trailing number stays whole; "COLUMN-1" would name the other column.
        IdCase{{"Column 12", "Column 1"}, {"COLUMN12", "COLUMN-1"}},
        // Accents go, other characters become one '-'.
        IdCase{{"Coluna de Destila\xC3\xA7\xC3\xA3o", "  x  y "}, {"COLUNA-D", "X-Y"}},
        // No cut ends inside a run of digits.
        IdCase{{"AB12345678X"}, {"AB"}},
        // Names that want the same identifier are numbered, the free one is kept.
        IdCase{{"Heater", "heater", "Heater 1"}, {"HEATER_1", "HEATER_2", "HEATER-1"}},
        // Nothing readable: the fallback, numbered.
        IdCase{{"\xE5\xA1\x94", ""}, {"B_1", "B_2"}}));

struct ComponentCase {
    std::vector<std::string> names, formulas;
    std::vector<std::string> ids;
};

class ComponentIds : public ::testing::TestWithParam<ComponentCase> {};

TEST_P(ComponentIds, AreUpperCaseAsciiUniqueWithinEight)
{
    const auto& c = GetParam();
    EXPECT_EQ(dwsim::component_ids(c.names, c.formulas, {}), c.ids);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ComponentIds,
    ::testing::Values(
        ComponentCase{
            {"Methanol", "1,4-Dioxane", "N-butane"}, {}, {"METHANOL", "1-4-DIOX", "N-BUTANE"}},
        // Two cut forms collide: the whole group drops its dashes first.
        ComponentCase{{"2-Methylpentane", "2-Methylhexane"}, {}, {"2METHYLP", "2METHYLH"}},
        // Clones keep their number.
        ComponentCase{{"Methanol", "Methanol 2"}, {}, {"METHANOL", "METHANO2"}},
        // Another script: the formula.
        ComponentCase{
            {"\xE7\x94\xB2\xE9\x86\x87", "\xC3\x81gua"}, {"CH4O", "H2O"}, {"CH4O", "AGUA"}}));

} // namespace
