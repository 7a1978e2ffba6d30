#pragma once
// An independent second reading of a summary document, to check the built-in
// toolkit's reader against: RapidJSON for the JSON, the C library's strtod for
// the numbers. It checks only what the reader read, not the document's rules.

#include "summary_document.h"

#include <string>
#include <string_view>

namespace oracle {

/// Whether RapidJSON takes `text` (after any byte order mark) as JSON, NaN and
/// Infinity allowed.
bool is_json(std::string_view text);

/// Where `doc`, as the built-in toolkit read it from `text`, differs from
/// RapidJSON's reading of the same text; empty when nowhere. Numbers compare
/// bit for bit; texts blank-padded to their fields.
std::string differences(std::string_view text, const toolkit::detail::Document& doc);

} // namespace oracle
