#pragma once
// What a column goes through once read, whichever reader read it: its profiles checked against
// what a column data file can hold, its port streams' enthalpies and entropies estimated, and
// the estimator's notes on its compounds.

#include "flowsheet.h"

#include <string>
#include <vector>

namespace dwsim::detail {

/// Refuses a column whose profiles a column data file cannot hold: lengths other than the
/// stage count, values that are not finite, temperatures and pressures outside what the ideal
/// model and the file accept, negative flows, mole fractions outside [0, 1].
void check_profiles(const ColumnResult& c, const std::string& where);

/// The estimator's notes on the compounds present on any stage of `col`.
std::vector<std::string> compound_notes(const Flowsheet& fs, const ColumnResult& col);

/// Every enthalpy and entropy of a port stream from the ideal model: each phase at the stream's
/// T and P and its own composition (the overall one when the phase's is not given), the totals
/// weighted by the vapour fraction.
void estimate_stream(const Flowsheet& fs, StreamState& st, const std::string& where,
                     std::vector<simdata::Warning>& warnings);

} // namespace dwsim::detail
