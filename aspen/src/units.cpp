// The unit table. Every code below was seen in public Aspen Plus files and its
// size confirmed from their numbers (docs/aspen-files.md tells how); the
// conversions use the exact definitions of the international foot-pound and
// calorie units.

#include "aspen/units.h"

#include <algorithm>

namespace aspen {

namespace {

constexpr double kPound = 0.45359237;          // kg
constexpr double kBtu = 1055.05585262;         // J (international table)
constexpr double kCalorie = 4.1868;            // J (international table)
constexpr double kPsi = 6894.757293168361;     // Pa: 4.4482216152605 N / 0.00064516 m2
constexpr double kBtuPerPound = 2326;          // J/kg, exactly kBtu / kPound
constexpr double kBtuPerPoundRankine = 4186.8; // J/kg-K, exactly kBtuPerPound * 1.8

using D = Dimension;

constexpr int dim(D d)
{
    return static_cast<int>(d);
}

// clang-format off
constexpr Unit kUnits[] = {
    // dimension                  code name            mul                    div     before  after   gauge
    {dim(D::Temperature),          1, "K"},
    {dim(D::Temperature),          2, "F",             5,                     9,      459.67, 0,      false},
    {dim(D::Temperature),          4, "C",             1,                     1,      0,      273.15, false},
    {dim(D::Pressure),             1, "N/SQM"},
    {dim(D::Pressure),             2, "PSIA",          kPsi},
    {dim(D::Pressure),             3, "ATM",           101325},
    {dim(D::Pressure),             5, "BAR",           1e5},
    {dim(D::Pressure),            10, "KPA",           1e3},
    {dim(D::Pressure),            15, "BARG",          1e5,                   1,      0,      0,      true},
    {dim(D::MoleFlow),             1, "KMOL/SEC"},
    {dim(D::MoleFlow),             2, "LBMOL/HR",      kPound,                3600},
    {dim(D::MoleFlow),             3, "KMOL/HR",       1,                     3600},
    {dim(D::MassFlow),             1, "KG/SEC"},
    {dim(D::MassFlow),             2, "LB/HR",         kPound,                3600},
    {dim(D::MassFlow),             3, "KG/HR",         1,                     3600},
    {dim(D::HeatFlow),             1, "WATT"},
    {dim(D::HeatFlow),             2, "BTU/HR",        kBtu,                  3600},
    {dim(D::HeatFlow),             3, "CAL/SEC",       kCalorie},
    {dim(D::HeatFlow),             6, "KCAL/HR",       kCalorie * 1e3,        3600},
    {dim(D::HeatFlow),            14, "KW",            1e3},
    {dim(D::HeatFlow),            18, "GCAL/HR",       kCalorie * 1e9,        3600},
    {dim(D::MoleEnthalpy),         1, "J/KMOL"},
    {dim(D::MoleEnthalpy),         2, "BTU/LBMOL",     kBtuPerPound},
    {dim(D::MoleEnthalpy),         3, "CAL/MOL",       kCalorie * 1e3},
    {dim(D::MoleEnthalpy),         4, "KCAL/MOL",      kCalorie * 1e6},
    {dim(D::MoleEnthalpy),        10, "KJ/KMOL",       1e3},
    {dim(D::MoleEnthalpy),        18, "MJ/KMOL",       1e6},
    {dim(D::MoleEntropy),          1, "J/KMOL-K"},
    {dim(D::MoleEntropy),          2, "BTU/LBMOL-R",   kBtuPerPoundRankine},
    {dim(D::MoleEntropy),          3, "CAL/MOL-K",     kCalorie * 1e3},
    {dim(D::MoleEntropy),          5, "KJ/KMOL-K",     1e3},
    {dim(D::MoleEntropy),         11, "MJ/KMOL-K",     1e6},
    {dim(D::MoleEntropyPhase),     1, "J/KMOL-K"},
    {dim(D::MoleEntropyPhase),     3, "CAL/MOL-K",     kCalorie * 1e3},
    {dim(D::MoleEntropyPhase),     4, "J/KMOL-K"},
    {dim(D::MoleEntropyPhase),    12, "KJ/KMOL-K",     1e3},
};
// clang-format on

} // namespace

std::span<const Unit> known_units()
{
    return kUnits;
}

std::optional<Unit> unit(int dimension, int code)
{
    if (code == 0)
        code = 1;
    const auto it = std::find_if(std::begin(kUnits), std::end(kUnits), [&](const Unit& u) {
        return u.dimension == dimension && u.code == code;
    });
    if (it == std::end(kUnits))
        return std::nullopt;
    return *it;
}

std::string_view dimension_name(int dimension)
{
    switch (static_cast<Dimension>(dimension)) {
    case D::MassFlow:
        return "mass flow";
    case D::MoleFlow:
        return "mole flow";
    case D::HeatFlow:
        return "heat flow";
    case D::MoleEntropyPhase:
    case D::MoleEntropy:
        return "molar entropy";
    case D::Pressure:
        return "pressure";
    case D::Temperature:
        return "temperature";
    case D::MoleEnthalpy:
        return "molar enthalpy";
    }
    return "quantity";
}

std::string_view si_label(int dimension)
{
    switch (static_cast<Dimension>(dimension)) {
    case D::MoleFlow:
        return "KMOL/SEC";
    case D::HeatFlow:
        return "WATT";
    case D::MoleEntropyPhase:
    case D::MoleEntropy:
        return "J/KMOL-K";
    case D::Pressure:
        return "N/SQM";
    case D::Temperature:
        return "K";
    case D::MoleEnthalpy:
        return "J/KMOL";
    case D::MassFlow:
        return "KG/SEC";
    }
    return {};
}

} // namespace aspen
