#pragma once
// The parts of a DWSIM flowsheet's XML that the import reads, and the helpers
// that read numbers and lists from it. A failure throws Failure with a one-line
// reason that names the element.

#include "dwsim/column.h"
#include "simdata/text.h"
#include "simdata/warnings.h"

#include <pugixml.hpp>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dwsim::detail {

class Estimator;

/// The root element of a flowsheet's XML.
inline constexpr std::string_view root_name = "DWSIM_Simulation_Data";

/// Why a flowsheet, or one of its units, cannot be read. `mark` is the few
/// words a block list shows beside a unit that failed ("no results"); empty
/// for the general "cannot be read".
struct Failure {
    std::string why;
    std::string mark;
};

[[noreturn]] inline void fail(std::string why)
{
    throw Failure{std::move(why), {}};
}

[[noreturn]] inline void fail(std::string mark, std::string why)
{
    throw Failure{std::move(why), std::move(mark)};
}

struct Compound {
    std::string name, formula, cas;
};

struct Flowsheet {
    pugi::xml_node root;
    std::string version;          ///< GeneralInfo/BuildVersion, "" when absent
    std::string source = "DWSIM"; ///< the document's run id and the start of its title
    std::vector<Compound> compounds;
    std::unordered_map<std::string, int> compound_at;         ///< name -> index in compounds
    std::unordered_map<std::string, std::string> tags;        ///< object id -> user's name
    std::unordered_map<std::string, pugi::xml_node> objects;  ///< object id -> SimulationObject
    std::unordered_map<std::string, pugi::xml_node> graphics; ///< object id -> GraphicObject
    const Estimator* estimator = nullptr;

    /// The user's name of object `id`, or `id` when it has none.
    std::string tag(const std::string& id) const;
    /// Index of the compound called `name`, or -1.
    int compound_index(std::string_view name) const;
};

/// A text without the blanks, tabs and line ends around it.
using simdata::trim;
/// `text` as valid UTF-8: each byte that does not belong to a well-formed sequence (a stray
/// 0xFF, a cut sequence, an overlong form, a surrogate) becomes U+FFFD. Names go from the
/// file to the document, the block list and the messages, all of which are UTF-8.
std::string valid_utf8(std::string_view text);
/// The text of child `name` of `node`, trimmed; "" when absent.
std::string_view child_text(pugi::xml_node node, const char* name);
/// `text` as a number; NaN when it is not one.
double to_number(std::string_view text);
/// Child `name` of `node` as a finite number; fails naming `where`/`name`.
double required_number(pugi::xml_node node, const char* name, const std::string& where);
/// A DWSIM list "{a; b; c}" of finite numbers; fails naming `where`.
std::vector<double> number_list(std::string_view text, const std::string& where);

/// The component flows (kmol/s, compound order) of the stream object `id`:
/// its mixture phase's compounds' MolarFlow.
std::vector<double> component_flows(const Flowsheet& fs, const std::string& id);

/// Sets the stage enthalpies and entropies of `col` from the ideal model at
/// each stage's temperature, pressure and liquid (vapour) composition.
void estimate_stages(const Flowsheet& fs, ColumnResult& col);

/// Reads the stream object `id` as seen at a column port. `port_pressure`, when given, is the
/// pressure of the port's stage: taken, with a warning, where the stream's own is not a
/// pressure.
StreamState read_stream(const Flowsheet& fs, const std::string& id,
                        std::vector<simdata::Warning>& warnings,
                        double port_pressure = std::numeric_limits<double>::quiet_NaN());

enum class ColumnKind { Distillation, Absorber, ReboiledAbsorber, RefluxedAbsorber };

/// A DWSIM energy stream at a column: the condenser's (outlet, stage 1) or
/// the reboiler's (inlet, last stage).
struct EnergyPort {
    std::string stream;
    bool inlet = false;
    int stage = 0;
};

/// Reads a native DWSIM column object into `col`.
void read_native_column(const Flowsheet& fs, pugi::xml_node obj, ColumnKind kind, ColumnResult& col,
                        std::vector<EnergyPort>& energy, std::vector<simdata::Warning>& warnings);

} // namespace dwsim::detail
