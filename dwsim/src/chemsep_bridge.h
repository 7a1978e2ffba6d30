#pragma once
// ChemSep columns: units embedded in a flowsheet as CAPE-OPEN units, and standalone column
// files, read by the ChemSep reader and mapped onto the flowsheet's compounds and streams.

#include "classify.h"
#include "flowsheet.h"

#include "dwsim/chemsep.h"

#include <optional>
#include <string>
#include <vector>

namespace dwsim::detail {

/// A ChemSep unit embedded as a CAPE-OPEN unit: its column, or nothing for a unit that is not
/// a column (then `b.type` says what it is).
std::optional<ColumnResult> read_chemsep(const Flowsheet& fs, pugi::xml_node obj, Block& b,
                                         std::vector<simdata::Warning>& warnings);

/// The column of a ChemSep text, embedded or standalone (no DWSIM streams, no estimator): the
/// one reader of both. Nothing for a unit that is not a column (then `b.type` says what it is).
std::optional<ColumnResult> sep_column(const Flowsheet& fs, const chemsep::SepFile& sep, Block& b,
                                       const std::string& where,
                                       std::vector<chemsep::ConnectedStream> streams,
                                       std::vector<simdata::Warning>& warnings);

} // namespace dwsim::detail
