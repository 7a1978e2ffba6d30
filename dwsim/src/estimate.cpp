// The estimator over dwsim::IdealModel, built from the flowsheet's compounds.

#include "estimate.h"

#include "dwsim/thermo.h"

namespace dwsim::detail {
namespace {

class Ideal final : public Estimator {
  public:
    explicit Ideal(IdealModel m) : model_(std::move(m)) {}
    PhaseValues liquid(double t, double p, std::span<const double> x) const override
    {
        return {model_.liquid_enthalpy(t, p, x), model_.liquid_entropy(t, p, x)};
    }
    PhaseValues vapour(double t, double p, std::span<const double> x) const override
    {
        return {model_.vapour_enthalpy(t, x), model_.vapour_entropy(t, p, x)};
    }

  private:
    IdealModel model_;
};

} // namespace

std::unique_ptr<Estimator> make_estimator(pugi::xml_node compounds,
                                          const std::vector<std::string>& names,
                                          std::string_view build_version, std::string& why)
{
    try {
        std::vector<CompoundData> data;
        for (pugi::xml_node c : compounds.children("Compound"))
            data.push_back(read_compound(c));
        if (data.size() != names.size()) {
            why = "Compounds: the compound data do not match the compound names";
            return nullptr;
        }
        IdealModel model(std::move(data));
        model.set_liquid_pressure_term(adds_liquid_pressure_term(build_version));
        return std::make_unique<Ideal>(std::move(model));
    } catch (const ThermoError& e) {
        why = e.what();
        return nullptr;
    }
}

} // namespace dwsim::detail
