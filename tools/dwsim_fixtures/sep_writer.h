#pragma once

// Writes small ChemSep column texts (.sep) and their CAPE-OPEN persisted data from a simple,
// self-consistent model: constant molar overflow, linear temperature profile, compositions that
// move from the top product's towards the bottoms'. Stage flow balances close exactly under
// ChemSep's conventions, so the fixtures exercise the reader's bookkeeping.

#include <string>
#include <utility>
#include <vector>

namespace sepfix {

enum class Mode { Split, SplitBelow, NotSplit };

struct FeedInput {
    int stage = 0;
    Mode mode = Mode::Split;
    double flow = 0;            ///< kmol/s
    double vapour_fraction = 0; ///< of the feed as it enters (after the reflash)
    std::vector<double> z;      ///< mole fractions, the unit's component order
    double temperature = 350, pressure = 101325;
};

struct DrawInput {
    int stage = 0;
    bool vapour = false;
    double flow = 0; ///< kmol/s
};

struct UnitModel {
    std::string unit_name = "COL-1";
    std::vector<std::string> names, cas;
    std::vector<double> molecular_weights;
    int condenser = 1; ///< ChemSep's code: 1 total, 3 partial (vapour), 4 partial (L & V), 5 none
    int reboiler = 1;  ///< 1 partial, 2 total (vapour product), 3 total (liquid product), 5 none
    int stages = 10;   ///< condenser and reboiler included
    std::vector<FeedInput> feeds;
    std::vector<DrawInput> side_draws; ///< a code-4 condenser's vapour product: vapour, stage 1
    /// The side draws' port names where the user gave them; ChemSep's own "SidestreamK" else.
    std::vector<std::string> draw_names;
    double top_product = 0.4; ///< kmol/s leaving stage 1 as printed "Vapour Flow"
    double reflux = 0.8;      ///< kmol/s, stage 1's "Liquid Flow"
    double pressure = 101325; ///< Pa, every stage
    double top_temperature = 340, bottom_temperature = 380; ///< K
    bool enthalpies = true; ///< false: an enthalpy model of "None" (all zeros printed)
    bool per_phase_stream_enthalpies = false; ///< 8.27 and later print HV, HL on the H line
    std::string version = "8.14";
};

/// The unit's .sep text, CR LF line ends.
std::string write_sep(const UnitModel& model);

/// The persisted data DWSIM stores for the unit: base64 of CSUO, length, text, opaque tail.
std::string write_persisted_data(const UnitModel& model);

/// The .sep text of a ChemSep flash (`1 Operation Flash`) of `names`, fed `flow` kmol/s of
/// `z`; a liquid-liquid flash (a decanter) when `decanter`.
std::string write_flash_sep(const std::vector<std::string>& names,
                            const std::vector<std::string>& cas, const std::vector<double>& z,
                            double flow, bool decanter);

/// Persisted data around any .sep text.
std::string persisted_data_of(const std::string& sep_text);

/// A two- or three-component unit with sensible numbers for tests and fixtures.
UnitModel example_unit(int condenser, int reboiler);

/// The smallest sensible column: two components, five stages, one feed on stage 3.
UnitModel small_unit();

/// Small ChemSep column files, each the small unit's text with one fault or one way of saving
/// it: a row with a value too many or too few, a NUL inside a number, counts and stage numbers
/// past 2^32, a byte-order mark, CR-only and mixed line ends, UTF-16, a component listed twice,
/// 301 stages, a leading NUL. By name (a file name without its extension), in a fixed order.
std::vector<std::pair<std::string, std::string>> hostile_sep_files();

} // namespace sepfix
