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
std::string fscnv(std::string_view text, std::size_t w);

/// Field to text: trailing blanks removed, but never below two characters
/// (a one-character text keeps one blank, an all-blank field gives two blanks).
/// A field of width 1 gives its one character; an empty field gives "".
std::string cscnv(std::string_view field);

/// `count` fields of width w, back to back, each converted with cscnv.
std::vector<std::string> acscnv(std::string_view fields, std::size_t w, std::size_t count);

/// Divides each value by the sum of all (summed first to last). A zero sum
/// leaves every value 0: a phase without flow has no composition, and dividing
/// would write NaN into the column data file.
void normalise(std::span<double> values);

/// `text` without its trailing blanks: a fixed-width field's text.
inline std::string_view trim_blanks(std::string_view text)
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

/// A block as every block list shows it (the desktop program's block dialog,
/// `tessaline-convert --list`): its name and, in parentheses, its type, each
/// up to its last character that is neither blank nor NUL and never empty
/// ("B3 (RADFRAC)"); then its full name in quotes where the file gives one that
/// differs from the name, and the block's mark in brackets where it has one
/// (`DC-02 (CHEMSEP) "Column 2" [no results]`).
std::string block_entry(std::string_view name, std::string_view type,
                        std::string_view full_name = {}, std::string_view mark = {});

/// True when `field` begins with `prefix` (case-sensitive, first prefix.size() characters).
inline bool begins(std::string_view field, std::string_view prefix)
{
    return field.substr(0, prefix.size()) == prefix;
}

} // namespace simdata
