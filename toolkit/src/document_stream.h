#pragma once
// The fast way in: a summary document read straight into its in-memory form
// while the JSON text is parsed, with no parse tree in between.

#include "summary_document.h"

#include <string_view>

namespace toolkit::detail {

/// What the fast reader made of a text.
enum class Streamed {
    Read,      ///< a document that meets the contract, in `doc`
    Refused,   ///< not one: the parse tree refuses it too, and says why
    LeftToTree ///< a number it cannot be sure to read as the parse tree does
};

/// Reads `json` (the text after any byte order mark) into `doc`. It gives no
/// reason: for anything but Read, parse_document reads the text again through
/// the parse tree, which checks in the contract's order, says why, and is the
/// authority on the rare numbers this leaves to it. Whatever this reads, the
/// parse tree reads the same.
Streamed stream_document(std::string_view json, Document& doc);

} // namespace toolkit::detail
