#pragma once
// How a reason for refusing a summary document shows where and what: the JSON
// path of the value, document texts on one short line, and the line and
// column of a byte offset.

#include <cstddef>
#include <string>
#include <string_view>

namespace toolkit::detail {

/// Where in the document a value sits. Built on the stack as the reader
/// descends and only turned into text when something is wrong, so a valid
/// document costs no string work for paths.
struct JsonPath {
    const JsonPath* parent = nullptr;
    std::string_view key;
    std::size_t index = 0;
    bool is_index = false;

    /// A step below this path, which must outlive it: only a named path has
    /// steps, so that no step points to a temporary that is gone.
    JsonPath member(std::string_view name) const& { return {this, name, 0, false}; }
    JsonPath element(std::size_t i) const& { return {this, {}, i, true}; }
    JsonPath member(std::string_view name) const&& = delete;
    JsonPath element(std::size_t i) const&& = delete;

    /// As a reason shows it: blocks[2].column.profiles.B_TEMP.values[3]; empty
    /// for the document itself.
    std::string text() const;
    /// A refusal at this value: "PATH: problem" ("document: problem" for the document itself).
    std::string reason(std::string_view problem) const;
};

/// A document text as a reason shows it: on one line (control characters
/// escaped) and at most `limit` bytes, cut at a character boundary, "..."
/// marking the cut.
std::string shown(std::string_view text, std::size_t limit = 64);

/// shown(text) in double quotes.
std::string quoted(std::string_view text, std::size_t limit = 64);

/// "line L, column C" of byte `offset` of `text`, for people who open the file
/// in an editor.
std::string line_and_column(std::string_view text, std::size_t offset);

} // namespace toolkit::detail
