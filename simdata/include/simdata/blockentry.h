#pragma once
// How one block of a simulation is named wherever blocks are listed: in the
// block selection dialog and in tessaline-convert --list.

#include <string>
#include <string_view>

namespace simdata {

/// A blank-padded field as the block list shows it: up to its last character that is neither
/// blank nor NUL; an all-blank field gives one blank.
std::string_view shown_field(std::string_view field);

/// "NAME (TYPE)", each field up to its last character that is neither blank
/// nor NUL (an all-blank field gives one blank), then the block's full name in
/// the file in double quotes where it has one that differs from NAME, then
/// the block's mark in brackets where it has one: what keeps a column from
/// converting (`DC-02 (CHEMSEP) "Column 2" [no results]`).
std::string block_entry(std::string_view name, std::string_view type,
                        std::string_view full_name = {}, std::string_view mark = {});

} // namespace simdata
