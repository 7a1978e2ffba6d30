#pragma once
// Conversions between the toolkit's blank-padded fixed-width fields and the
// records' trimmed texts, and two small helpers of the data layer.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace simdata {

/// Text to a field of width w: the text followed by blanks up to w characters.
/// A text of w or more characters is returned whole, without blanks.
std::string pad_field(std::string_view text, std::size_t w);

/// Field to text: trailing blanks removed, but never below two characters
/// (a one-character text keeps one blank, an all-blank field gives two blanks).
/// A field of width 1 gives its one character; an empty field gives "".
std::string field_text(std::string_view field);

/// `count` fields of width w, back to back, each converted with field_text.
std::vector<std::string> field_texts(std::string_view fields, std::size_t w, std::size_t count);

/// Divides each value by the sum of all (summed first to last). A zero sum
/// leaves every value 0: a phase without flow has no composition, and dividing
/// would write NaN into the column data file.
void normalise(std::span<double> values);

/// `text` without the characters of `space` at either end.
inline std::string_view trim(std::string_view text, std::string_view space = " \t\r\n")
{
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

/// `text` without its trailing blanks: a fixed-width field's text.
inline std::string_view trim_blanks(std::string_view text)
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

/// True when `field` begins with `prefix` (case-sensitive, first prefix.size() characters).
inline bool begins(std::string_view field, std::string_view prefix)
{
    return field.substr(0, prefix.size()) == prefix;
}

} // namespace simdata
