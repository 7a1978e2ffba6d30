// The fuzz target's work on Aspen Plus files: the record grammar read
// generically, every record's values matched to its slots, and the whole
// reader into a summary document that the built-in toolkit must accept.

#include "exercise.h"

#include "aspen/import.h"
#include "aspen/records.h"

namespace fuzz {

namespace {

bool one_line(const std::string& s)
{
    return !s.empty() && s.find('\n') == std::string::npos && s.find('\r') == std::string::npos;
}

} // namespace

std::string exercise_aspen(std::string_view data)
{
    std::string problems;
    aspen::RecordFile records;
    std::string why;
    if (records.read(data, why)) {
        std::vector<aspen::Value> values;
        std::vector<aspen::Label> labels;
        aspen::Field scratch;
        for (const aspen::DataRecord& r : records.records()) {
            if (!records.values(r, values, why)) {
                if (!one_line(why))
                    problems += "a value's refusal is not one line: " + why + "\n";
                continue;
            }
            if (r.layout == aspen::kNoLayout || !records.fixed(r.layout) ||
                records.slots(r.layout) != values.size())
                continue;
            for (std::uint64_t s = 0; s < values.size(); ++s) {
                labels.clear();
                records.labels(r.layout, s, labels);
                for (const aspen::Label& l : labels) {
                    if (l.set >= records.id_sets().size()) {
                        problems += "a label names no id set\n";
                        continue;
                    }
                    for (const std::string& cls : records.id_sets()[l.set].classes)
                        if (!records.field(l, cls, scratch))
                            problems += "a label's item is out of its set\n";
                }
            }
        }
    } else if (!one_line(why) || !why.starts_with("line ")) {
        problems += "a refusal does not name its line in one line: " + why + "\n";
    }
    const aspen::Result r = aspen::read_bytes(data, "fuzz.bkp");
    if (!r.ok) {
        if (!one_line(r.reason))
            problems += "the reader's refusal is not one line: " + r.reason + "\n";
    } else {
        std::string reason;
        if (!toolkit::check_document(r.document, reason))
            problems +=
                "the reader built a document the built-in toolkit refuses: " + reason + "\n";
        for (const toolkit::Block& b : r.document.blocks)
            if (!b.mark.empty() && !b.fault.empty() && !one_line(b.fault))
                problems += "a column's fault is not one line: " + b.fault + "\n";
    }
    return problems;
}

} // namespace fuzz
