#include "dwsim/thermo.h"

#include <pugixml.hpp>

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace dwsim {
namespace {

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

std::string text_of(const pugi::xml_node& node, const char* name)
{
    return std::string(trimmed(node.child(name).child_value()));
}

bool parse_number(std::string_view s, double& out)
{
    s = trimmed(s);
    if (s.empty())
        return false;
    if (s.front() == '+')
        s.remove_prefix(1);
    const auto* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end;
}

/// A number element: absent or empty gives `fallback`; text that is not a finite number throws.
double number_of(const pugi::xml_node& node, const char* name, const std::string& compound,
                 double fallback = 0)
{
    const std::string text = text_of(node, name);
    if (text.empty())
        return fallback;
    double v = 0;
    if (!parse_number(text, v) || !std::isfinite(v))
        throw ThermoError("compound \"" + compound + "\": " + name + " is not a number (\"" +
                          text.substr(0, 40) + "\")");
    return v;
}

bool flag_of(const pugi::xml_node& node, const char* name)
{
    const std::string t = text_of(node, name);
    return t == "1" || t == "true" || t == "True";
}

Correlation correlation_of(const pugi::xml_node& node, const char* equation, const char* prefix,
                           const std::string& compound)
{
    Correlation k;
    k.equation = text_of(node, equation);
    const std::string p = prefix;
    // A coefficient that is not a number makes its correlation unusable, not the compound: the
    // model finds it when the correlation is needed (never, for a supercritical compound).
    auto coefficient = [&](const char* letter) {
        try {
            return number_of(node, (p + letter).c_str(), compound);
        } catch (const ThermoError&) {
            return std::numeric_limits<double>::quiet_NaN();
        }
    };
    k.a = coefficient("A");
    k.b = coefficient("B");
    k.c = coefficient("C");
    k.d = coefficient("D");
    k.e = coefficient("E");
    return k;
}

} // namespace

CompoundData read_compound(const pugi::xml_node& compound)
{
    CompoundData c;
    c.name = text_of(compound, "Name");
    if (c.name.empty())
        throw ThermoError("a compound has no Name");
    c.cas = text_of(compound, "CAS_Number");
    c.database = text_of(compound, "OriginalDB");
    if (c.database.empty())
        c.database = text_of(compound, "CurrentDB");
    if (!compound.child("Molar_Weight"))
        throw ThermoError("compound \"" + c.name + "\" has no Molar_Weight");
    if (!compound.child("Critical_Temperature"))
        throw ThermoError("compound \"" + c.name + "\" has no Critical_Temperature");
    c.molecular_weight = number_of(compound, "Molar_Weight", c.name);
    c.critical_temperature = number_of(compound, "Critical_Temperature", c.name);
    if (!(c.molecular_weight > 0))
        throw ThermoError("compound \"" + c.name + "\": Molar_Weight is not positive");
    // A critical temperature of 0 (some user compounds and salts) leaves the compound
    // supercritical everywhere, as DWSIM evaluates it: no heat of vaporisation.
    if (c.critical_temperature < 0)
        throw ThermoError("compound \"" + c.name + "\": Critical_Temperature is negative");
    c.critical_pressure = number_of(compound, "Critical_Pressure", c.name);
    c.acentric_factor = number_of(compound, "Acentric_Factor", c.name);
    c.normal_boiling_point = number_of(compound, "Normal_Boiling_Point", c.name);
    c.rackett_z = number_of(compound, "Z_Rackett", c.name);
    c.hypothetical = flag_of(compound, "IsHYPO");
    c.petroleum_fraction = flag_of(compound, "IsPF");
    c.watson_k = number_of(compound, "PF_Watson_K", c.name);
    c.salt = flag_of(compound, "IsSalt");
    c.electrolyte_cp = number_of(compound, "Electrolyte_Cp0", c.name);
    c.ideal_gas_cp =
        correlation_of(compound, "IdealgasCpEquation", "Ideal_Gas_Heat_Capacity_Const_", c.name);
    c.vaporisation = correlation_of(compound, "VaporizationEnthalpyEquation", "HVap_", c.name);
    c.liquid_density =
        correlation_of(compound, "LiquidDensityEquation", "Liquid_Density_Const_", c.name);
    c.liquid_cp_equation = text_of(compound, "LiquidHeatCapacityEquation");
    return c;
}

} // namespace dwsim
