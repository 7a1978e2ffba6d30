#include "dwsim/thermo.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace dwsim {
namespace {

constexpr double t_ref = 298.15;   // K
constexpr double p_ref = 101325.0; // Pa
constexpr double r_gas = 8314.0;   // J/kmol/K, the value DWSIM's ideal formulas use

bool integer_equation(const std::string& text, int& number)
{
    std::string_view s = text;
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    if (s.empty())
        return false;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), number);
    return ec == std::errc() && ptr == s.data() + s.size();
}

bool missing(const std::string& equation)
{
    return equation.empty() || equation == "0";
}

std::string quoted(const CompoundData& c)
{
    return "compound \"" + c.name + "\"";
}

/// DWSIM's value of a correlation that is an equation number or a formula.
double correlation_value(const Correlation& k, double t, double tc)
{
    int n = 0;
    if (integer_equation(k.equation, n))
        return evaluate_equation(n, k, t, tc);
    return evaluate_formula(k.equation, k, t);
}

/// A salt (`IsSalt`, or any compound of the Electrolytes database) with no ideal-gas heat
/// capacity correlation but its own constant heat capacity `Electrolyte_Cp0`: taken as never
/// vaporising (no heat of vaporisation; vapour and liquid alike) with that heat capacity.
bool is_nonvolatile_salt(const CompoundData& c)
{
    const Correlation& k = c.ideal_gas_cp;
    return (c.salt || c.database == "Electrolytes") && c.electrolyte_cp > 0 && k.a == 0 &&
           k.b == 0 && k.c == 0 && k.d == 0 && k.e == 0;
}

/// Heat of vaporisation at the normal boiling point by Vetere's method, J/kmol.
double vetere(const CompoundData& c)
{
    const double tbr = c.normal_boiling_point / c.critical_temperature;
    const double pc = c.critical_pressure / 1e5; // bar
    return 1000 * 8.314 * c.critical_temperature * tbr *
           (0.4343 * std::log(pc) - 0.69431 + 0.8954 * tbr) /
           (0.37691 - 0.37306 * tbr + 0.15075 / pc / (tbr * tbr));
}

/// Watson's extrapolation of the value at a reference temperature (J/kmol).
double watson(const CompoundData& c, double t, double t_ref_k, double value_kj_per_kg)
{
    double h = value_kj_per_kg * c.molecular_weight * 1000; // J/kmol
    if (value_kj_per_kg == 0.0) {
        if (!(c.critical_pressure > 0) || !(c.normal_boiling_point > 0) ||
            !(c.normal_boiling_point < c.critical_temperature))
            throw ThermoError(quoted(c) +
                              " has no heat of vaporisation (no equation, no value at the "
                              "normal boiling point, no critical pressure to estimate it)");
        h = vetere(c);
    }
    const double tr = t / c.critical_temperature;
    const double tr1 = t_ref_k / c.critical_temperature;
    if (!(tr1 < 1))
        throw ThermoError(quoted(c) + ": the heat of vaporisation's reference temperature is "
                                      "not below the critical temperature");
    return h * std::pow((1 - tr) / (1 - tr1), 0.375);
}

double raw_cp(const CompoundData& c, double t)
{
    const Correlation& k = c.ideal_gas_cp;
    const std::string& db = c.database;
    if (is_nonvolatile_salt(c))
        return 1e6 * c.electrolyte_cp; // a salt's own constant heat capacity, kJ/mol/K
    if (c.petroleum_fraction) {
        // Lee and Kesler's ideal-gas heat capacity of a petroleum fraction from its Watson
        // factor and acentric factor, in kJ/kg/K with T in K as DWSIM evaluates it.
        const double wk = c.watson_k, w = c.acentric_factor;
        if (!(wk > 0) || w == 0)
            throw ThermoError(quoted(c) + " is a petroleum fraction without a Watson factor or "
                                          "acentric factor");
        const double a0 = -1.41779 + 0.11828 * wk;
        const double a1 = -(6.99724 - 8.69326 * wk + 0.27715 * wk * wk) * 1e-4;
        const double a2 = -2.2582e-6;
        const double b0 = 1.09223 - 2.48245 * w;
        const double b1 = -(3.434 - 7.14 * w) * 1e-4;
        const double b2 = -(7.2661 - 9.2561 * w) * 1e-7;
        const double cc = std::pow((12.8 - wk) * (10 - wk) / (10 * w), 2);
        const double cp = a0 + a1 * t + a2 * t * t - cc * (b0 + b1 * t + b2 * t * t);
        return 1000 * c.molecular_weight * cp;
    }
    if (db == "DWSIM" || db.empty()) // kJ/kmol/K
        return 1000 * (k.a + k.b * t + k.c * t * t + k.d * std::pow(t, 3) + k.e * std::pow(t, 4));
    if (db == "CheResources") // cal/mol/K
        return 4186.8 * (k.a + k.b * t + k.c * t * t + k.d * std::pow(t, 3));
    if (db == "ChemSep" || db == "User") {
        if (missing(k.equation))
            throw ThermoError(quoted(c) + " has no ideal-gas heat capacity equation");
        int n = 0;
        if (integer_equation(k.equation, n)) // J/kmol/K
            return evaluate_equation(n, k, t, c.critical_temperature);
        return 1000 * evaluate_formula(k.equation, k, t); // kJ/kmol/K
    }
    if (db == "ChEDL Thermo" || db == "CoolProp" || db == "Biodiesel" ||
        db == "Electrolytes") { // kJ/kg/K
        int n = 0;
        if (!integer_equation(k.equation, n))
            throw ThermoError(quoted(c) + " has no ideal-gas heat capacity equation");
        return 1000 * c.molecular_weight * evaluate_equation(n, k, t, c.critical_temperature);
    }
    if (db == "KDB") {
        if (missing(k.equation))
            throw ThermoError(quoted(c) + " has no ideal-gas heat capacity formula");
        return 1000 * evaluate_formula(k.equation, k, t); // kJ/kmol/K
    }
    throw ThermoError(quoted(c) + " comes from the database \"" + db +
                      "\", whose correlations are not known");
}

/// DWSIM's integration of a heat capacity: the midpoint rule on steps of about 10 K (at most
/// `max_steps` when given), fewer and finer steps on short intervals. Following it keeps the
/// model's values on DWSIM's own, a few kJ/kmol apart from an exact integral at 1100 K.
template <class F> double integrate(F f, double a, double b, int max_steps)
{
    if (a == b)
        return 0;
    const double span = std::abs(b - a);
    // Rounds half to even, as the conversion in DWSIM does.
    int steps = static_cast<int>(std::nearbyint(span / 10));
    if (max_steps > 0 && steps > max_steps)
        steps = max_steps;
    if (steps < 10)
        steps = span < 1 ? 2 : span < 3 ? 4 : span < 5 ? 6 : 10;
    const double h = (b - a) / steps;
    double sum = 0;
    for (int i = 0; i < steps; ++i)
        sum += f(a + h / 2 + i * h);
    return sum * h;
}

/// Whether the heat of vaporisation of `c` is Vetere's estimate rather than the database's:
/// no value at the normal boiling point where only one is kept, or a database without any.
bool estimates_vaporisation(const CompoundData& c)
{
    const std::string& db = c.database;
    const Correlation& k = c.vaporisation;
    if (db == "Biodiesel" || db == "Electrolytes")
        return true;
    if (db == "ChEDL Thermo") {
        int n = 0;
        return !integer_equation(k.equation, n);
    }
    if (db == "DWSIM" || db.empty())
        return (c.hypothetical || c.petroleum_fraction) && k.a == 0.0;
    if (db == "CheResources" || db == "CoolProp" || db == "KDB")
        return k.a == 0.0;
    if (db == "ChemSep" || db == "User") {
        int n = 0;
        const bool equation =
            !k.equation.empty() && c.liquid_cp_equation != "0" && integer_equation(k.equation, n);
        return !equation && k.a == 0.0;
    }
    return false;
}

} // namespace

bool adds_liquid_pressure_term(std::string_view version)
{
    int major = 0, minor = 0;
    const char* end = version.data() + version.size();
    auto [p1, e1] = std::from_chars(version.data(), end, major);
    if (e1 != std::errc() || p1 == end || *p1 != '.')
        return true;
    auto [p2, e2] = std::from_chars(p1 + 1, end, minor);
    if (e2 != std::errc())
        return true;
    return major > 5 || (major == 5 && minor >= 6);
}

IdealModel::IdealModel(std::vector<CompoundData> compounds)
    : compounds_(std::move(compounds)), problems_(compounds_.size()), notes_(compounds_.size())
{
    for (std::size_t i = 0; i < compounds_.size(); ++i) {
        const CompoundData& c = compounds_[i];
        try {
            const double cp = ideal_gas_cp(i, t_ref);
            if (!std::isfinite(cp) || !(cp > 0))
                throw ThermoError(quoted(c) + ": the ideal-gas heat capacity at 298.15 K is not "
                                              "a positive number");
            // The heat of vaporisation must be a positive number at the normal boiling point
            // or, for a fit that does not reach it, near room temperature.
            auto positive = [&](double t) {
                const double h = heat_of_vaporisation(i, t);
                return std::isfinite(h) && h > 0;
            };
            const double tb = c.normal_boiling_point;
            if (c.critical_temperature > 0 && !is_nonvolatile_salt(c) &&
                !(tb > 0 && tb < c.critical_temperature && positive(tb)) &&
                !positive(std::min(t_ref, 0.7 * c.critical_temperature)))
                throw ThermoError(quoted(c) +
                                  ": the heat of vaporisation is not a positive number");
        } catch (const ThermoError& e) {
            problems_[i] = e.what();
        }
        if (!problems_[i].empty())
            continue;
        if (is_nonvolatile_salt(c))
            notes_[i] = quoted(c) + ": a salt, taken as never vaporising with its own constant "
                                    "heat capacity (Electrolyte_Cp0)";
        else if (!(c.critical_temperature > 0))
            notes_[i] = quoted(c) + ": no critical temperature, so no heat of vaporisation "
                                    "(supercritical, as DWSIM evaluates it)";
        else if (estimates_vaporisation(c))
            notes_[i] = quoted(c) + ": heat of vaporisation estimated from the normal boiling "
                                    "point and critical constants (Vetere, Watson)";
    }
}

void IdealModel::set_problem(std::size_t i, std::string why)
{
    problems_.at(i) = std::move(why);
    notes_.at(i).clear();
}

void IdealModel::check_present(std::span<const double> z) const
{
    check_size(z);
    for (std::size_t i = 0; i < z.size(); ++i)
        if (z[i] > 0 && !problems_[i].empty())
            throw ThermoError(problems_[i]);
}

double IdealModel::ideal_gas_cp(std::size_t i, double t) const
{
    return raw_cp(compounds_.at(i), t);
}

double IdealModel::ideal_gas_cp_over_t(std::size_t i, double t) const
{
    return ideal_gas_cp(i, t) / t;
}

double IdealModel::integral_cp(std::size_t i, double t) const
{
    return integrate([&](double u) { return ideal_gas_cp(i, u); }, t_ref, t, 100);
}

double IdealModel::integral_cp_over_t(std::size_t i, double t) const
{
    return integrate([&](double u) { return ideal_gas_cp(i, u) / u; }, t_ref, t, 0);
}

double IdealModel::ideal_gas_enthalpy(std::size_t i, double t) const
{
    return integral_cp(i, t);
}

double IdealModel::heat_of_vaporisation(std::size_t i, double t) const
{
    const CompoundData& c = compounds_.at(i);
    const Correlation& k = c.vaporisation;
    const std::string& db = c.database;
    // The correlations have no real value above the critical temperature (a negative base to a
    // fractional power); DWSIM takes the heat of vaporisation as zero there, and everywhere for
    // a compound whose critical temperature is 0.
    if (!(c.critical_temperature > 0) || is_nonvolatile_salt(c))
        return 0.0;
    const double tr = t / c.critical_temperature;
    if (tr >= 1)
        return 0.0;
    if (db == "DWSIM" || db.empty()) {
        if (c.hypothetical || c.petroleum_fraction)
            return watson(c, t, c.normal_boiling_point, k.a);
        return k.a * std::pow(1 - tr, k.b + k.c * tr + k.d * tr * tr); // J/kmol
    }
    if (db == "CheResources" || db == "CoolProp" || db == "KDB")
        return watson(c, t, db == "KDB" ? k.b : c.normal_boiling_point, k.a);
    // The Biodiesel and Electrolytes databases keep no heat of vaporisation: Vetere's estimate
    // at the normal boiling point, carried to T by Watson's rule (a salt, without a boiling
    // point, has none).
    if (db == "Biodiesel" || db == "Electrolytes")
        return watson(c, t, c.normal_boiling_point, 0.0);
    if (db == "ChemSep" || db == "User") {
        int n = 0;
        if (!k.equation.empty() && c.liquid_cp_equation != "0" && integer_equation(k.equation, n))
            return evaluate_equation(n, k, t, c.critical_temperature); // J/kmol
        return watson(c, t, c.normal_boiling_point, k.a);
    }
    if (db == "ChEDL Thermo") {
        int n = 0;
        if (!integer_equation(k.equation, n))
            return watson(c, t, c.normal_boiling_point, 0.0);
        return 1000 * c.molecular_weight * evaluate_equation(n, k, t, c.critical_temperature);
    }
    throw ThermoError(quoted(c) + " comes from the database \"" + db +
                      "\", whose correlations are not known");
}

double IdealModel::liquid_density(std::size_t i, double t) const
{
    const CompoundData& c = compounds_.at(i);
    if (t > c.critical_temperature)
        return 0.0;
    double rho = 0;
    if (!missing(c.liquid_density.equation)) {
        rho = correlation_value(c.liquid_density, t, c.critical_temperature);
        if (c.database != "CoolProp" && c.database != "User" && c.database != "ChEDL Thermo")
            rho *= c.molecular_weight; // kmol/m3 to kg/m3
    } else if (c.critical_pressure > 0) {
        // Rackett's saturated liquid volume.
        const double z = c.rackett_z > 0 ? c.rackett_z : 0.29056 - 0.08775 * c.acentric_factor;
        const double v = 8.314 * c.critical_temperature / c.critical_pressure *
                         std::pow(z, 1 + std::pow(1 - t / c.critical_temperature, 2.0 / 7));
        rho = c.molecular_weight / v / 1000;
    }
    return std::isfinite(rho) && rho > 0 ? rho : 0.0;
}

void IdealModel::check_size(std::span<const double> z) const
{
    if (z.size() != compounds_.size())
        throw ThermoError("a composition has " + std::to_string(z.size()) + " values for " +
                          std::to_string(compounds_.size()) + " compounds");
}

double IdealModel::vapour_enthalpy(double t, std::span<const double> z) const
{
    check_present(z);
    double h = 0;
    for (std::size_t i = 0; i < z.size(); ++i)
        if (z[i] > 0)
            h += z[i] * integral_cp(i, t);
    return h;
}

double IdealModel::liquid_pv(double t, double p, std::span<const double> x) const
{
    // DWSIM's liquid density of a mixture: the reciprocal of the mole-fraction-weighted
    // specific volumes, used as the mixture's mass density.
    if (!liquid_pv_)
        return 0.0;
    double mw = 0, sum = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        mw += x[i] * compounds_[i].molecular_weight;
        const double rho = liquid_density(i, t);
        if (rho > 0)
            sum += x[i] / rho;
    }
    return p * mw * sum; // J/kmol
}

double IdealModel::liquid_enthalpy(double t, double p, std::span<const double> x) const
{
    double h = vapour_enthalpy(t, x);
    for (std::size_t i = 0; i < x.size(); ++i)
        if (x[i] > 0)
            h -= x[i] * heat_of_vaporisation(i, t);
    return h + liquid_pv(t, p, x);
}

double IdealModel::mixture_ideal_entropy(double t, double p, std::span<const double> z) const
{
    double mw = 0;
    for (std::size_t i = 0; i < z.size(); ++i)
        mw += z[i] * compounds_[i].molecular_weight;
    double s = 0;
    for (std::size_t i = 0; i < z.size(); ++i)
        if (z[i] > 0) {
            s += z[i] * integral_cp_over_t(i, t);
            // DWSIM's mixing term weighs each compound by the mixture's over its own
            // molecular weight.
            s -= r_gas * z[i] * std::log(z[i]) * mw / compounds_[i].molecular_weight;
        }
    return s - r_gas * std::log(p / p_ref);
}

double IdealModel::vapour_entropy(double t, double p, std::span<const double> z) const
{
    check_present(z);
    return mixture_ideal_entropy(t, p, z);
}

double IdealModel::liquid_entropy(double t, double p, std::span<const double> x) const
{
    check_present(x);
    double s = mixture_ideal_entropy(t, p, x);
    for (std::size_t i = 0; i < x.size(); ++i)
        if (x[i] > 0)
            s -= x[i] * heat_of_vaporisation(i, t) / t;
    return s + liquid_pv(t, p, x) / t;
}

} // namespace dwsim
