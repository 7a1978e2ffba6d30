#pragma once
// A small equilibrium-stage model of a hydrocarbon column, good enough for
// example documents whose numbers hang together: ideal K-values (Wilson),
// ideal-gas enthalpies with Watson heats of vaporisation, constant molar
// overflow, and the bubble-point method for stage temperatures.

#include "summary_writer.h"

#include <string>
#include <vector>

namespace tools {

struct Component {
    std::string id;
    double tc, pc, omega; // K, N/m2, -
    double mw;            // kg/kmol
    double hf, sf;        // J/kmol, J/kmol-K, ideal gas at 298.15 K from the elements
    double cp;            // J/kmol-K, ideal gas, taken constant
    double tb, hvap_b;    // normal boiling point K, heat of vaporisation there J/kmol
};

/// The light hydrocarbons C3 to NC6.
std::vector<Component> light_hydrocarbons();

class Thermo {
  public:
    explicit Thermo(std::vector<Component> comps) : c_(std::move(comps)) {}
    std::size_t size() const { return c_.size(); }
    const std::vector<Component>& components() const { return c_; }

    double k(std::size_t i, double t, double p) const;
    /// Molar enthalpy and entropy of a liquid or vapour of composition z.
    double h_liquid(double t, const std::vector<double>& x) const;
    double h_vapour(double t, const std::vector<double>& y) const;
    double s_liquid(double t, double p, const std::vector<double>& x) const;
    double s_vapour(double t, double p, const std::vector<double>& y) const;
    double mw(const std::vector<double>& z) const;
    double bubble_t(double p, const std::vector<double>& x) const;

    /// Flash of component flows f at temperature t and pressure p.
    struct Flash {
        double vfrac;
        std::vector<double> liquid, vapour; // component flows
    };
    Flash flash_tp(double t, double p, const std::vector<double>& f) const;
    /// Temperature at which f at pressure p has the vapour fraction `vfrac`.
    double t_for_vfrac(double p, const std::vector<double>& f, double vfrac) const;

  private:
    std::vector<Component> c_;
    double hvap(std::size_t i, double t) const;
};

/// One material stream's full property list, in the order the examples use.
StreamDoc material_stream(const Thermo& th, const std::string& id, double t, double p,
                          const Thermo::Flash& flash);

struct ColumnSpec {
    int stages; // stage 1 the total condenser, the last the reboiler
    int feed_stage;
    std::vector<double> feed; // component flows, kmol/s
    double feed_vfrac;
    double distillate;                    // kmol/s
    double reflux;                        // kmol/s
    double p_top, dp_condenser, dp_stage; // N/m2
};

struct ColumnResult {
    ColumnDoc column;
    StreamDoc feed, distillate, bottoms;
};

/// Solves the column and builds its document: profiles, compositions, tray
/// report, and the feed and product streams with the given identifiers.
ColumnResult solve_column(const Thermo& th, const ColumnSpec& spec, const std::string& feed_id,
                          const std::string& dist_id, const std::string& bot_id);

} // namespace tools
