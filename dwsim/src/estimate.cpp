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
    std::vector<std::string> notes(std::span<const double> used) const override
    {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < used.size() && i < model_.compounds().size(); ++i)
            if (used[i] > 0 && !model_.note(i).empty())
                out.push_back(model_.note(i));
        return out;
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
        // A compound whose data cannot be read stops only the columns that hold it.
        std::vector<CompoundData> data;
        std::vector<std::pair<std::size_t, std::string>> unreadable;
        for (pugi::xml_node c : compounds.children("Compound")) {
            try {
                data.push_back(read_compound(c));
            } catch (const ThermoError& e) {
                unreadable.emplace_back(data.size(), e.what());
                CompoundData placeholder;
                placeholder.name = c.child_value("Name");
                data.push_back(std::move(placeholder));
            }
        }
        if (data.size() != names.size()) {
            why = "Compounds: the compound data do not match the compound names";
            return nullptr;
        }
        IdealModel model(std::move(data));
        for (auto& [i, reason] : unreadable)
            model.set_problem(i, std::move(reason));
        model.set_liquid_pressure_term(adds_liquid_pressure_term(build_version));
        return std::make_unique<Ideal>(std::move(model));
    } catch (const ThermoError& e) {
        why = e.what();
        return nullptr;
    }
}

} // namespace dwsim::detail
