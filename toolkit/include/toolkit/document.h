#pragma once
// A summary document in memory, as the built-in toolkit answers from it:
// every text already blank-padded to the width the toolkit hands it out with,
// so that answering a request is a copy. The document reader fills it from
// JSON text (read_document), an importer of another file format fills it
// directly; BuiltinToolkit::open_document opens it either way. check_document
// holds every document to its rules, and write_document gives its JSON text.

#include "simdata/text.h"
#include "simdata/toolkit.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace toolkit {

/// A blank-padded field of exactly W characters; blank when made.
template <std::size_t W> struct Text {
    std::array<char, W> chars = blanks();

    friend bool operator==(const Text&, const Text&) = default;

    std::string_view view() const { return {chars.data(), W}; }
    /// The field without its trailing blanks, the form in which identifiers compare.
    std::string_view trimmed() const { return simdata::trim_blanks(view()); }

    /// Sets the field to `text`, blank-padded. False, and the field left as it
    /// was, when `text` is longer than the field.
    bool assign(std::string_view text)
    {
        if (text.size() > W)
            return false;
        chars = blanks();
        if (!text.empty())
            std::memcpy(chars.data(), text.data(), text.size());
        return true;
    }

    static constexpr std::array<char, W> blanks()
    {
        std::array<char, W> a{};
        a.fill(' ');
        return a;
    }
};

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

/// Document::labels as its writers fill it: a description seen before gets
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
    std::size_t stream = 0; ///< index into Document::streams
    Text<simdata::kShortWidth> label;
    simdata::i32 stage = 0;
    simdata::i32 info = 0;

    friend bool operator==(const Port&, const Port&) = default;
};

/// A stage profile, or a composition profile whose values are stage-major
/// (stage 1's components in order, then stage 2's, ...).
struct Profile {
    Text<simdata::kNameWidth> id;
    Text<simdata::kNameWidth> desc;
    Text<simdata::kUnitsWidth> units;
    std::vector<double> values;

    friend bool operator==(const Profile&, const Profile&) = default;
};

/// A property of the tray report, described as a stream property is, with a
/// value for each of the report's stages.
struct TraySet {
    PropertyLabel label;
    std::vector<double> values;

    friend bool operator==(const TraySet&, const TraySet&) = default;
};

struct CatalogueEntry {
    simdata::i32 code = 0;
    Text<simdata::kNameWidth> name;

    friend bool operator==(const CatalogueEntry&, const CatalogueEntry&) = default;
};

struct Column {
    simdata::i32 stages = 0;
    std::vector<Text<simdata::kIdWidth>> components;
    std::vector<CatalogueEntry> catalogue;
    std::vector<Profile> profiles;
    std::vector<Profile> compositions;
    std::vector<simdata::i32> tray_stages;
    std::vector<TraySet> tray_sets;

    friend bool operator==(const Column&, const Column&) = default;
};

struct Block {
    Text<simdata::kIdWidth> id;
    Text<simdata::kNameWidth> type;
    std::string name; ///< the full name in the source file; empty when not given
    std::vector<Port> inlets;
    std::vector<Port> outlets;
    simdata::i32 pumparounds = 0;
    std::optional<Column> column;
    /// A column in the source file that cannot be read as one: a short mark
    /// for block lists and the one-line reason. Not part of the document's
    /// text; a reader of another format sets them.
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

/// Whether `doc` obeys the document's rules, however it was made (read from
/// JSON text, whose reader checks only the JSON and the shape, or filled by an
/// importer of another format): texts in valid UTF-8 without control
/// characters, identifiers neither blank nor repeated within their list,
/// block names of at most simdata::kBlockNameBytes bytes, counts not
/// negative, one value per stage in each profile, one row of one value per
/// component per stage in each composition, one value per tray report stage
/// in each tray set, finite numbers, stream and property description indices
/// in range. On failure `reason` names the first fault in the order
/// write_document writes the document: the JSON path of the value, then what
/// is wrong (blocks[3].column.profiles.LIQ_ENTH.values: 9 values, expected 10
/// (stages)). Block marks and faults are not part of the document and are
/// not looked at.
bool check_document(const Document& doc, std::string& reason);

/// Whether the file at `file` is a summary document: its first non-blank byte
/// (after a UTF-8 byte order mark) is '{' and a "summary_format" member appears
/// within its first 64 KiB. Reads no more than that; false when it cannot be read.
bool is_summary_document(const std::filesystem::path& file);

/// Reads the summary document (JSON text) at `path` into `doc`. On failure
/// `reason` says why in one line: the JSON path of the first fault in the
/// text's order, or the byte offset, line and column of a fault of the JSON
/// itself; `doc` is then not to be used.
bool read_document(const std::filesystem::path& path, Document& doc, std::string& reason);

/// The JSON text of `doc` in the open summary format (format 1): texts without
/// their trailing blanks, optional members left out where blank, numbers in
/// the shortest text that reads back as the same double (-0 as -0.0, and
/// NaN, Infinity, -Infinity for what is not finite, which a reader refuses).
/// Strings are escaped as JSON requires; a byte that is not part of valid
/// UTF-8 is written as U+FFFD. For a document that check_document accepts,
/// reading the text back gives a model identical to `doc` (but for block
/// marks and faults, which are not written) when its labels are as a
/// LabelTable fills them.
std::string write_document(const Document& doc);

} // namespace toolkit
