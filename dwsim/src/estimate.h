#pragma once
// Enthalpies and entropies that a flowsheet does not store: the stages of
// native columns and absent stream phases. Estimated with an ideal model
// (ideal-gas heat capacity from the reference state, heat of vaporisation for
// the liquid) from the pure-component data in the flowsheet.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace dwsim::detail {

struct PhaseValues {
    double enthalpy; ///< J/kmol
    double entropy;  ///< J/kmol/K
};

class Estimator {
  public:
    virtual ~Estimator() = default;
    /// Molar enthalpy and entropy of a liquid (or vapour) of mole fractions
    /// `x` (compound order of the flowsheet) at `t` K and `p` Pa.
    virtual PhaseValues liquid(double t, double p, std::span<const double> x) const = 0;
    virtual PhaseValues vapour(double t, double p, std::span<const double> x) const = 0;
    /// One line for each compound present in `used` (mole fractions, any scale) whose values
    /// rest on an estimate rather than on its database's correlations.
    virtual std::vector<std::string> notes(std::span<const double> used) const = 0;
};

/// The ideal model of the compounds named `names`, from the flowsheet's
/// top-level Compounds node; null with `why` set when their data are missing.
std::unique_ptr<Estimator> make_estimator(pugi::xml_node compounds,
                                          const std::vector<std::string>& names,
                                          std::string_view build_version, std::string& why);

} // namespace dwsim::detail
