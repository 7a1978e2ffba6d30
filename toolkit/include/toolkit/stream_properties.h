#pragma once
// The properties a summary document lists for a material stream, in the order
// every reader of the document finds them. The readers of other programs' files
// fill a MaterialStream and add each property with their own rules for texts
// and values.

#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace toolkit {

/// A quantity of the whole stream and of each of its phases.
struct ByPhase {
    double total, liquid, vapour;
};

/// A material stream's values in the document's units (K, N/SQM, KMOL/SEC,
/// J/KMOL, J/KMOL-K). The component lists hold one value for each component
/// named, at least.
struct MaterialStream {
    double temperature, pressure, vapour_fraction;
    ByPhase flow;
    std::span<const double> component_flows; ///< each component's total flow
    std::span<const double> z, x, y;         ///< overall, liquid and vapour mole fractions
    ByPhase enthalpy, entropy;               ///< molar
    double molecular_weight;                 ///< listed only when finite
};

/// Calls `add(name, phase, basis, component, value, desc, units)` for each
/// property of `s`, `component_ids` naming its components, in the document's order.
template <typename Add>
void list_material_properties(const MaterialStream& s, std::span<const std::string> component_ids,
                              Add&& add)
{
    const std::size_t nc = component_ids.size();
    add("TEMP", "TOTAL", "", "", s.temperature, "TEMPERATURE", "K");
    add("PRES", "TOTAL", "", "", s.pressure, "PRESSURE", "N/SQM");
    add("VFRAC", "TOTAL", "", "", s.vapour_fraction, "", "");
    add("LFRAC", "TOTAL", "", "", 1 - s.vapour_fraction, "", "");
    add("MOLEFLMX", "TOTAL", "", "", s.flow.total, "MOLE-FLOW", "KMOL/SEC");
    add("MOLEFLMX", "LIQUID", "", "", s.flow.liquid, "MOLE-FLOW", "KMOL/SEC");
    add("MOLEFLMX", "VAPOR", "", "", s.flow.vapour, "MOLE-FLOW", "KMOL/SEC");
    for (std::size_t i = 0; i < nc; ++i)
        add("MOLEFLOW", "TOTAL", "", component_ids[i], s.component_flows[i], "MOLE-FLOW",
            "KMOL/SEC");
    for (std::size_t i = 0; i < nc; ++i)
        add("MOLEFLOW", "LIQUID", "", component_ids[i], s.x[i] * s.flow.liquid, "MOLE-FLOW",
            "KMOL/SEC");
    for (std::size_t i = 0; i < nc; ++i)
        add("MOLEFLOW", "VAPOR", "", component_ids[i], s.y[i] * s.flow.vapour, "MOLE-FLOW",
            "KMOL/SEC");
    for (std::size_t i = 0; i < nc; ++i)
        add("MOLEFRAC", "TOTAL", "", component_ids[i], s.z[i], "MOLE-FRAC", "");
    for (std::size_t i = 0; i < nc; ++i)
        add("MOLEFRAC", "LIQUID", "", component_ids[i], s.x[i], "MOLE-FRAC", "");
    for (std::size_t i = 0; i < nc; ++i)
        add("MOLEFRAC", "VAPOR", "", component_ids[i], s.y[i], "MOLE-FRAC", "");
    add("HMX", "TOTAL", "MOLE", "", s.enthalpy.total, "ENTHALPY", "J/KMOL");
    add("HMX", "LIQUID", "MOLE", "", s.enthalpy.liquid, "ENTHALPY", "J/KMOL");
    add("HMX", "VAPOR", "MOLE", "", s.enthalpy.vapour, "ENTHALPY", "J/KMOL");
    add("SMX", "TOTAL", "MOLE", "", s.entropy.total, "ENTROPY", "J/KMOL-K");
    add("SMX", "LIQUID", "MOLE", "", s.entropy.liquid, "ENTROPY", "J/KMOL-K");
    add("SMX", "VAPOR", "MOLE", "", s.entropy.vapour, "ENTROPY", "J/KMOL-K");
    if (std::isfinite(s.molecular_weight))
        add("MW", "TOTAL", "", "", s.molecular_weight, "MOLE-WEIGHT", "");
}

} // namespace toolkit
