// Checks and estimates on a column that has been read (column_results.h).

#include "column_results.h"

#include "estimate.h"
#include "text.h"

#include <cmath>

namespace dwsim::detail {

void check_profiles(const ColumnResult& c, const std::string& where)
{
    const std::size_t n = c.temperature.size(), nc = c.compounds.size();
    auto sized = [&](const std::vector<double>& v, const char* what, bool may_be_empty) {
        if (v.size() != n && !(may_be_empty && v.empty()))
            fail(where + ": the " + what + " profile holds " + std::to_string(v.size()) +
                 " values for " + std::to_string(n) + " stages");
    };
    sized(c.pressure, "pressure", false);
    sized(c.liquid_flow, "liquid flow", false);
    sized(c.vapour_flow, "vapour flow", false);
    sized(c.duty, "duty", false);
    sized(c.feed_flow, "feed flow", false);
    sized(c.liquid_enthalpy, "liquid enthalpy", true);
    sized(c.vapour_enthalpy, "vapour enthalpy", true);
    sized(c.liquid_entropy, "liquid entropy", true);
    sized(c.vapour_entropy, "vapour entropy", true);
    if (c.x.size() != n || c.y.size() != n)
        fail(where + ": the composition profiles do not have one row per stage");
    auto stage_value = [&](std::size_t k, double v, const char* what, double lo, double hi) {
        if (!(std::isfinite(v) && v >= lo && v <= hi))
            fail(where + ": stage " + std::to_string(k + 1) + "'s " + what +
                 " is out of range: " + std::to_string(v));
    };
    constexpr double big = 1e30;
    for (std::size_t k = 0; k < n; ++k) {
        stage_value(k, c.temperature[k], "temperature [K]", 1e-3, 5000);
        stage_value(k, c.pressure[k], "pressure [Pa]", 1e-3, 1e9);
        // Saved flowsheets are not always converged: a trace of negative flow or mole fraction
        // is what was stored; a flow far below zero is not a column's.
        stage_value(k, c.liquid_flow[k], "liquid flow [kmol/s]", -1e-3, 1e9);
        stage_value(k, c.vapour_flow[k], "vapour flow [kmol/s]", -1e-3, 1e9);
        stage_value(k, c.duty[k], "duty [W]", -big, big);
        stage_value(k, c.feed_flow[k], "feed flow [kmol/s]", -1e-3, 1e9);
        for (const auto* v : {&c.liquid_enthalpy, &c.vapour_enthalpy})
            if (!v->empty())
                stage_value(k, (*v)[k], "enthalpy [J/kmol]", -big, big);
        for (const auto* v : {&c.liquid_entropy, &c.vapour_entropy})
            if (!v->empty())
                stage_value(k, (*v)[k], "entropy [J/kmol/K]", -big, big);
        for (const auto* rows : {&c.x, &c.y}) {
            if ((*rows)[k].size() != nc)
                fail(where + ": stage " + std::to_string(k + 1) +
                     "'s composition does not list every compound");
            for (double f : (*rows)[k])
                stage_value(k, f, "mole fraction", -1, 2);
        }
    }
}

std::vector<std::string> compound_notes(const Flowsheet& fs, const ColumnResult& col)
{
    std::vector<double> used(fs.compounds.size(), 0.0);
    for (const auto* rows : {&col.x, &col.y})
        for (const auto& row : *rows)
            for (std::size_t i = 0; i < row.size() && i < used.size(); ++i)
                used[i] += row[i];
    return fs.estimator->notes(used);
}

void estimate_stream(const Flowsheet& fs, StreamState& st, const std::string& where,
                     std::vector<simdata::Warning>& warnings)
{
    const std::vector<double>& x = st.x.empty() ? st.z : st.x;
    const std::vector<double>& y = st.y.empty() ? st.z : st.y;
    const PhaseValues l = fs.estimator->liquid(st.temperature, st.pressure, x);
    const PhaseValues v = fs.estimator->vapour(st.temperature, st.pressure, y);
    const double vf = st.vapour_fraction;
    st.liquid_enthalpy = l.enthalpy;
    st.liquid_entropy = l.entropy;
    st.vapour_enthalpy = v.enthalpy;
    st.vapour_entropy = v.entropy;
    st.enthalpy = vf * v.enthalpy + (1 - vf) * l.enthalpy;
    st.entropy = vf * v.entropy + (1 - vf) * l.entropy;
    warnings.push_back({{},
                        where + ": stream " + in_quotes(st.name.empty() ? st.id : st.name) +
                            ": enthalpies and entropies estimated with an ideal model",
                        true});
}

} // namespace dwsim::detail
