#pragma once
// The built-in toolkit's in-memory form of an open summary document: every
// text already blank-padded to the width the toolkit hands it out with, so
// that answering a request is a copy.

#include "simdata/text.h"
#include "simdata/toolkit.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace toolkit::detail {

using simdata::i32;

/// A blank-padded field of exactly W characters.
template <std::size_t W> struct Text {
    std::array<char, W> chars;

    friend bool operator==(const Text&, const Text&) = default;

    std::string_view view() const { return {chars.data(), W}; }
    /// The field without its trailing blanks, the form in which identifiers compare.
    std::string_view trimmed() const { return simdata::trim_blanks(view()); }
};

using simdata::trim_blanks;

/// What a stream property is, apart from its value. Every stream lists much
/// the same properties, so each distinct description is kept once, in
/// Document::labels, in the order of first appearance.
struct PropertyLabel {
    Text<simdata::kNameWidth> name;
    Text<simdata::kIdWidth> qualifier;
    Text<simdata::kIdWidth> phase;
    Text<simdata::kIdWidth> component;
    Text<simdata::kShortWidth> qualifier4;
    Text<simdata::kShortWidth> basis;
    Text<simdata::kNameWidth> desc;
    Text<simdata::kUnitsWidth> units;

    friend bool operator==(const PropertyLabel&, const PropertyLabel&) = default;
};

struct StreamProperty {
    std::uint32_t label; ///< index into Document::labels
    double value;

    friend bool operator==(const StreamProperty&, const StreamProperty&) = default;
};

/// Document::labels as the readers fill it: a description seen before gets
/// the index it had.
class LabelTable {
  public:
    explicit LabelTable(std::vector<PropertyLabel>& labels) : labels_(labels) {}

    /// The index of `label`, added when new. `hint` is a likely index (the
    /// same entry of the stream before), tried before the hash.
    std::uint32_t index(const PropertyLabel& label,
                        std::uint32_t hint = std::numeric_limits<std::uint32_t>::max());

  private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view bytes) const
        {
            return std::hash<std::string_view>{}(bytes);
        }
    };
    std::vector<PropertyLabel>& labels_;
    // By the bytes of the description, all of them texts.
    std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>> known_;
};

struct Stream {
    Text<simdata::kIdWidth> id;
    Text<simdata::kIdWidth> type;
    std::vector<StreamProperty> properties;

    friend bool operator==(const Stream&, const Stream&) = default;
};

struct Port {
    std::size_t stream; ///< index into Document::streams
    Text<simdata::kShortWidth> label;
    i32 stage;
    i32 info;

    friend bool operator==(const Port&, const Port&) = default;
};

/// A stage profile, or a composition profile whose values are stage-major.
struct Profile {
    Text<simdata::kNameWidth> id;
    Text<simdata::kNameWidth> desc;
    Text<simdata::kUnitsWidth> units;
    std::vector<double> values;

    friend bool operator==(const Profile&, const Profile&) = default;
};

struct TraySet {
    Text<simdata::kNameWidth> name;
    Text<simdata::kIdWidth> qualifier;
    Text<simdata::kIdWidth> phase;
    Text<simdata::kIdWidth> component;
    Text<simdata::kShortWidth> qualifier4;
    Text<simdata::kShortWidth> basis;
    Text<simdata::kNameWidth> desc;
    Text<simdata::kUnitsWidth> units;
    std::vector<double> values;

    friend bool operator==(const TraySet&, const TraySet&) = default;
};

struct CatalogueEntry {
    i32 code;
    Text<simdata::kNameWidth> name;

    friend bool operator==(const CatalogueEntry&, const CatalogueEntry&) = default;
};

struct Column {
    i32 stages = 0;
    std::vector<Text<simdata::kIdWidth>> components;
    std::vector<CatalogueEntry> catalogue;
    std::vector<Profile> profiles;
    std::vector<Profile> compositions;
    std::vector<i32> tray_stages;
    std::vector<TraySet> tray_sets;

    friend bool operator==(const Column&, const Column&) = default;
};

struct Block {
    Text<simdata::kIdWidth> id;
    Text<simdata::kNameWidth> type;
    std::string name; ///< the full name in the source file; empty when not given
    std::vector<Port> inlets;
    std::vector<Port> outlets;
    i32 pumparounds = 0;
    std::optional<Column> column;
    /// A column in the source file that cannot be read as one: a short mark
    /// for block lists and the one-line reason. Not part of the document's
    /// text; a reader of another format sets them (BuiltinToolkit::set_fault).
    std::string mark, fault;

    friend bool operator==(const Block&, const Block&) = default;
};

struct Document {
    Text<20> title;
    Text<simdata::kIdWidth> run_id;
    Text<80> date;
    Text<80> description;
    std::vector<PropertyLabel> labels;
    std::vector<Stream> streams;
    std::vector<Block> blocks;

    friend bool operator==(const Document&, const Document&) = default;
};

/// Whether `a` and `b` are the same model to the bit: == takes -0 for 0.
bool identical(const Document& a, const Document& b);

/// Reads and validates a whole document (document_reader.cpp). On failure
/// `reason` says why in one line: the JSON path of the first fault in the
/// text's order, or the byte offset, line and column of a fault of the JSON
/// itself. `doc` is then left empty.
bool parse_document(std::string_view text, Document& doc, std::string& reason);

/// parse_document on the file at `path`, read `chunk` bytes at a time.
bool read_document(const std::filesystem::path& path, Document& doc, std::string& reason,
                   std::size_t chunk = 64 * 1024);

} // namespace toolkit::detail
