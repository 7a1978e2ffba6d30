#pragma once
// How the import quotes a name in its messages and cuts a text to one line, for the faults it
// reports and the names it puts into the document.

#include <cstddef>
#include <string>
#include <string_view>

namespace dwsim::detail {

/// `s` between double quotes.
std::string in_quotes(std::string_view s);

/// `text` on one line (control characters as blanks), cut to at most `bytes`
/// bytes without splitting a UTF-8 sequence.
std::string one_line(const std::string& text, std::size_t bytes);

} // namespace dwsim::detail
