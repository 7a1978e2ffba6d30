#pragma once
// The summary document built from a flowsheet's blocks: the streams at the columns' ports,
// every block with its ports, each column's stage profiles.

#include "classify.h"
#include "flowsheet.h"
#include "simdata/warnings.h"
#include "toolkit/document.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace dwsim::detail {

/// Thrown when a value for the document is not a finite number; what() names it.
struct NotFinite : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// The component identifiers of the flowsheet's compounds, in their order.
std::vector<std::string> compound_ids(const Flowsheet& fs);

/// A warning, for the whole file, for each component identifier that is not
/// its compound's name spelled out (cut or numbered), naming the compound it
/// stands for.
void note_compound_ids(const Flowsheet& fs, std::vector<simdata::Warning>& warnings);

/// The document of `blocks`, which it names `block_ids`. `estimated`: the columns' stage
/// enthalpies and entropies come from the ideal model, which the document's description says.
/// Throws NotFinite for a value that is not a finite number.
toolkit::Document build_document(const Flowsheet& fs, const std::vector<Block>& blocks,
                                 const std::vector<std::string>& block_ids, bool estimated);

} // namespace dwsim::detail
