#pragma once

// A column's results as read from a flowsheet, in SI units (K, Pa, kmol/s, W, J/kmol, J/kmol/K),
// before they are written as a summary document. Both column readers fill it: the native DWSIM
// column reader and the reader of embedded ChemSep units.

#include <limits>
#include <string>
#include <vector>

namespace dwsim {

inline constexpr double not_stored = std::numeric_limits<double>::quiet_NaN();

/// A stream at a column port. Values the file does not hold are NaN (or an empty vector) until
/// they are estimated.
struct StreamState {
    std::string id;                      ///< the flowsheet's object id of the stream
    std::string name;                    ///< the name the user gave it
    double temperature = not_stored;     ///< K
    double pressure = not_stored;        ///< Pa
    double flow = not_stored;            ///< kmol/s, all phases
    double vapour_fraction = not_stored; ///< molar
    double liquid_flow = not_stored;     ///< kmol/s
    double vapour_flow = not_stored;     ///< kmol/s
    std::vector<double> z, x, y; ///< overall, liquid, vapour mole fractions in compound order;
                                 ///< empty when the phase is absent
    double enthalpy = not_stored, liquid_enthalpy = not_stored, vapour_enthalpy = not_stored;
    double entropy = not_stored, liquid_entropy = not_stored, vapour_entropy = not_stored;
    double molecular_weight = not_stored; ///< kg/kmol
};

enum class PortKind {
    Feed,
    LiquidDistillate,
    VapourDistillate,
    Bottoms,
    LiquidSideDraw,
    VapourSideDraw
};

struct Port {
    PortKind kind = PortKind::Feed;
    int stage = 0; ///< 1-based from the top; stage 1 is the condenser when there is one
    StreamState stream;
};

/// A per-stage property beyond the fixed profiles (molecular weight, density, ...), written as
/// a tray report set.
struct StageProperty {
    std::string name, phase, basis, desc, units;
    std::vector<double> values; ///< one per stage
};

struct ColumnResult {
    std::vector<std::string> compounds; ///< the flowsheet's compound names, in its order
    std::vector<double> temperature;    ///< per stage, K
    std::vector<double> pressure;       ///< per stage, Pa
    std::vector<double> liquid_flow;    ///< all liquid leaving the stage, side draws included
    std::vector<double> vapour_flow;    ///< all vapour leaving the stage, side draws included
    std::vector<double> duty;           ///< W, heat added positive (a condenser is negative)
    std::vector<double> feed_flow;      ///< kmol/s entering each stage
    std::vector<double> liquid_enthalpy, vapour_enthalpy; ///< J/kmol; empty when not stored
    std::vector<double> liquid_entropy, vapour_entropy;   ///< J/kmol/K; empty when not stored
    std::vector<std::vector<double>> x, y;                ///< [stage][compound]
    std::vector<Port> ports;
    std::vector<StageProperty> stage_properties;
};

} // namespace dwsim
