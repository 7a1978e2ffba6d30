#pragma once

// Pure-compound data of a DWSIM flowsheet and the ideal model built on it: ideal-gas enthalpy
// and entropy from the heat capacity correlation, liquid values from the heat of vaporisation,
// with DWSIM's own reference state (ideal gas at 298.15 K and 101325 Pa is zero, formation
// enthalpies excluded). All results in J/kmol and J/kmol/K.

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_node;
}

namespace dwsim {

/// Raised when a compound's data cannot give a value; what() is a one-line reason naming the
/// compound and the element, fit for an import message.
class ThermoError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// A temperature correlation as the flowsheet stores it: an equation number (DIPPR-style
/// numbering, e.g. "16", "106"), a text formula in T and A..E, or empty; and five coefficients.
struct Correlation {
    std::string equation;
    double a = 0, b = 0, c = 0, d = 0, e = 0;
};

struct CompoundData {
    std::string name;
    std::string cas;
    std::string database;            ///< the compound's source database (`OriginalDB`)
    double molecular_weight = 0;     ///< kg/kmol
    double critical_temperature = 0; ///< K
    double critical_pressure = 0;    ///< Pa
    double acentric_factor = 0;
    double normal_boiling_point = 0; ///< K
    double rackett_z = 0;            ///< 0 when not given
    bool hypothetical = false;       ///< a hypothetical compound (`IsHYPO`)
    bool petroleum_fraction = false; ///< a petroleum fraction (`IsPF`)
    double watson_k = 0;             ///< a petroleum fraction's Watson factor
    bool salt = false;               ///< a salt of the Electrolytes database (`IsSalt`)
    double electrolyte_cp = 0;       ///< `Electrolyte_Cp0`, kJ/mol/K (= kJ/kmol/K / 1000)
    Correlation ideal_gas_cp;        ///< units depend on the database
    Correlation vaporisation;        ///< heat of vaporisation; units depend on the database
    std::string liquid_cp_equation;  ///< only whether it is given matters
    Correlation liquid_density;
};

/// Reads one top-level `Compounds/Compound` element (the shapes of DWSIM 4.x to 8.x). Throws
/// ThermoError when the name, the molecular weight or the critical temperature is missing or not
/// a number; correlations are checked by IdealModel.
CompoundData read_compound(const pugi::xml_node& compound);

/// Evaluates DWSIM's numbered temperature correlations (equations 1..17, 45, 75, 100..119,
/// 207..231). Returns 0 for an unknown number as DWSIM does; `tc` is used by the reduced forms.
double evaluate_equation(int number, const Correlation& k, double t, double tc);

/// Evaluates a text formula in T and the coefficients A..E ("A + B*T + C*T^2", "Cp = ...",
/// exp/ln/log/log10/sqrt/abs/pow). Throws ThermoError when the text is not a formula it reads.
double evaluate_formula(const std::string& text, const Correlation& k, double t);

/// Whether the DWSIM version that saved a flowsheet (`GeneralInfo/BuildVersion`, "5.6.6975.30035")
/// adds the pressure-volume term to ideal liquids: from 5.6 on. An unreadable version counts as
/// new.
bool adds_liquid_pressure_term(std::string_view build_version);

class IdealModel {
  public:
    /// Checks every compound's correlations (the heat capacity at 298.15 K, the heat of
    /// vaporisation at the normal boiling point or near room temperature) and keeps the reason
    /// of each compound that cannot be evaluated. The mixture functions throw that reason
    /// (ThermoError) only when such a compound is present, so a salt elsewhere in the flowsheet
    /// does not stop the estimates of a column without it.
    explicit IdealModel(std::vector<CompoundData> compounds);

    /// Why compound i cannot be evaluated; empty when it can.
    const std::string& problem(std::size_t i) const { return problems_.at(i); }
    /// Marks compound i as one that cannot be evaluated, for `why` (its data could not be read).
    void set_problem(std::size_t i, std::string why);
    /// What of compound i is an estimate rather than the database's correlation (the heat of
    /// vaporisation from the normal boiling point and critical constants); empty when nothing.
    const std::string& note(std::size_t i) const { return notes_.at(i); }

    const std::vector<CompoundData>& compounds() const { return compounds_; }

    /// Whether liquid enthalpies and entropies carry the pressure-volume term P v (P v / T) that
    /// newer DWSIM versions add to the ideal liquid; older versions leave it out. On by default.
    void set_liquid_pressure_term(bool on) { liquid_pv_ = on; }
    bool liquid_pressure_term() const { return liquid_pv_; }

    // Pure compound i.
    double ideal_gas_cp(std::size_t i, double t) const;       ///< J/kmol/K
    double ideal_gas_enthalpy(std::size_t i, double t) const; ///< J/kmol, 0 at 298.15 K
    double ideal_gas_cp_over_t(std::size_t i, double t) const;
    /// J/kmol; 0 at and above the critical temperature, as DWSIM evaluates it there.
    double heat_of_vaporisation(std::size_t i, double t) const;
    /// kg/m3; 0 when no value can be given (then the liquid's pressure term is left out).
    double liquid_density(std::size_t i, double t) const;

    // Mixtures by mole fraction, in the flowsheet's compound order.
    double vapour_enthalpy(double t, std::span<const double> z) const;
    double liquid_enthalpy(double t, double p, std::span<const double> x) const;
    double vapour_entropy(double t, double p, std::span<const double> z) const;
    double liquid_entropy(double t, double p, std::span<const double> x) const;

  private:
    void check_size(std::span<const double> z) const;
    double integral_cp(std::size_t i, double t) const;
    double integral_cp_over_t(std::size_t i, double t) const;
    double mixture_ideal_entropy(double t, double p, std::span<const double> z) const;
    double liquid_pv(double t, double p, std::span<const double> x) const;

    void check_present(std::span<const double> z) const;

    std::vector<CompoundData> compounds_;
    std::vector<std::string> problems_;
    std::vector<std::string> notes_;
    bool liquid_pv_ = true;
};

} // namespace dwsim
