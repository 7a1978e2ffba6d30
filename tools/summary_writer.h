#pragma once
// A summary document as plain records, for the programs that make documents,
// and its JSON text as the built-in toolkit writes it (toolkit::write_document),
// numbers rounded as the examples give them.

#include "toolkit/document.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tools {

struct PropertyEntry {
    std::string name, phase, basis, component;
    double value = 0;
    std::string desc, units;
};

struct StreamDoc {
    std::string id, type;
    std::vector<PropertyEntry> properties;
};

struct PortDoc {
    std::string stream, port;
    int stage = 0, info = 0;
};

struct ProfileDoc {
    std::string id, desc, units;
    std::vector<double> values;
};

struct CompositionDoc {
    std::string id, desc, units;
    std::vector<std::vector<double>> rows; // one row per stage
};

struct TraySetDoc {
    std::string name, phase, basis, desc, units;
    std::vector<double> values;
};

struct ColumnDoc {
    int stages = 0;
    std::vector<std::string> components;
    std::vector<std::pair<int, std::string>> catalogue;
    std::vector<ProfileDoc> profiles;
    std::vector<CompositionDoc> compositions;
    std::vector<int> tray_stages;
    std::vector<TraySetDoc> tray_sets;
};

struct BlockDoc {
    std::string id, type;
    std::vector<PortDoc> inlets, outlets;
    int pumparounds = 0;
    std::optional<ColumnDoc> column;
};

struct SummaryDoc {
    std::string run_id, date, title, description;
    std::vector<StreamDoc> streams;
    std::vector<BlockDoc> blocks;
};

/// The stage profiles of a column, one value per stage each.
struct StageProfiles {
    std::vector<double> temp, pres, liq_flow, vap_flow, liq_enth, vap_enth, duty, feed_flow;
};

/// The profiles a column document carries, with the unit texts of the SI set.
std::vector<ProfileDoc> profile_docs(StageProfiles p);

/// `x` rounded to ten significant digits, in the shortest decimal text that
/// reads back as exactly that rounded value.
std::string number_text(double x);

/// Fractions rounded to ten decimals such that their decimal texts add up to
/// exactly 1 (the largest one takes up the rounding).
std::vector<std::string> fraction_texts(const std::vector<double>& fractions);

/// `doc` as a document model: numbers rounded to ten significant digits,
/// composition rows as fraction_texts() gives them. Throws for a text longer
/// than its field or a port naming no stream.
toolkit::Document to_document(const SummaryDoc& doc);

/// write_document(to_document(doc)).
std::string to_json(const SummaryDoc& doc);

/// Writes `text` to `path`; false when the file cannot be written.
bool write_file(const std::string& path, const std::string& text);

} // namespace tools
