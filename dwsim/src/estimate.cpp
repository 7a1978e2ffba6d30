// SEAM: the ideal enthalpy model comes from dwsim/thermo. Until it is merged
// this stand-in answers zero for every phase so that the rest of the import
// can be built and tested; estimate.cpp is replaced by the adapter to
// dwsim::thermo::IdealModel on merge.

#include "estimate.h"

namespace dwsim::detail {
namespace {

class StandIn final : public Estimator {
  public:
    PhaseValues liquid(double, double, std::span<const double>) const override { return {0, 0}; }
    PhaseValues vapour(double, double, std::span<const double>) const override { return {0, 0}; }
};

} // namespace

std::unique_ptr<Estimator> make_estimator(pugi::xml_node, const std::vector<std::string>&,
                                          std::string&)
{
    return std::make_unique<StandIn>();
}

} // namespace dwsim::detail
