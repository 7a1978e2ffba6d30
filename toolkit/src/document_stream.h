#pragma once
// The fast way in: a summary document read straight into its in-memory form
// while the JSON text is parsed, with no parse tree in between.

#include "summary_document.h"

#include <string_view>

namespace toolkit::detail {

/// Reads `json` (the text after any byte order mark) into `doc` if it is a
/// document that meets the contract, and says whether it was. It gives no
/// reason: for a document it refuses, parse_document reads the text again
/// through the parse tree, which checks in the contract's order and says why.
/// Accepts nothing that reading does not, and builds the same `doc`.
bool stream_document(std::string_view json, Document& doc);

} // namespace toolkit::detail
