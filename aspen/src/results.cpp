#include "results.h"

#include <charconv>

namespace aspen::detail {

namespace {

long number_of(std::string_view text)
{
    long v = -1;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && p == text.data() + text.size() ? v : -1;
}

} // namespace

Results::Results(const RecordFile& file) : file_(file)
{
    const auto& records = file.records();
    for (std::size_t i = 0; i < records.size(); ++i) {
        const DataRecord& r = records[i];
        if (r.path.size() < 4)
            continue;
        const bool block = r.path[0] == "BLOCK";
        if (!block && r.path[0] != "STREAM")
            continue;
        auto& list = block ? blocks_ : streams_;
        auto& index = block ? block_index_ : stream_index_;
        const auto [it, added] = index.emplace(r.path[2], list.size());
        if (added)
            list.push_back({r.path[1], r.path[2], {}});
        list[it->second].records.push_back(i);
    }
}

const Object* Results::stream(std::string_view id) const
{
    const auto it = stream_index_.find(id);
    return it == stream_index_.end() ? nullptr : &streams_[it->second];
}

std::vector<std::size_t> Results::run_records(std::string_view name) const
{
    std::vector<std::size_t> out;
    const auto& records = file_.records();
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& path = records[i].path;
        if ((path.size() == 2 && path[0] == "RUN-STATUS" && path[1] == name) ||
            (path.size() == 2 && path[0] == name && path[1] == name))
            out.push_back(i);
    }
    return out;
}

bool Results::decode(std::size_t index, std::vector<Entry>& out, std::string& why) const
{
    out.clear();
    const DataRecord& r = file_.records()[index];
    if (r.layout == kNoLayout) {
        why = "line " + std::to_string(r.line) + ": the record names the layout " +
              std::string(r.layout_name) + ", which is not defined before it";
        return false;
    }
    std::vector<Value> values;
    if (!file_.values(r, values, why))
        return false;
    const std::uint64_t slots = file_.slots(r.layout);
    if (!file_.fixed(r.layout)) {
        // A layout of variable length: the values stand without labels.
        for (const Value& v : values) {
            Entry e;
            e.value = v;
            out.push_back(e);
        }
        return true;
    }
    if (values.size() != slots) {
        why = "line " + std::to_string(r.line) + ": the record holds " +
              std::to_string(values.size()) + " values for the " + std::to_string(slots) +
              " slots of its layout " + std::string(r.layout_name);
        return false;
    }
    out.reserve(values.size());
    std::vector<Label> labels;
    Field scratch;
    for (std::uint64_t s = 0; s < slots; ++s) {
        labels.clear();
        file_.labels(r.layout, s, labels);
        Entry e;
        e.value = values[s];
        for (const Label& l : labels) {
            const IdSet& set = file_.id_sets()[l.set];
            for (const std::string& cls : set.classes) {
                const Field* f = file_.field(l, cls, scratch);
                if (!f)
                    continue;
                // A "#n" set's item is made afresh each time: keep numbers only.
                const std::string_view text = f == &scratch ? std::string_view() : f->text;
                if (cls == "PROPERTIES") {
                    if (e.code < 0) {
                        e.code = static_cast<int>(number_of(f->text));
                        e.dim = f->dim;
                    }
                } else if (cls == "COMPONENTS") {
                    e.component = text;
                } else if (cls == "TRAY_NO" || cls == "NSTAGE") {
                    e.stage = number_of(f->text);
                } else if (cls == "STRSEQ" || cls == "IN_STR" || cls == "OUT_STR") {
                    e.seq = number_of(f->text);
                } else if (cls == "STREAM" || cls == "STREAMS" || cls == "FLASH-ID") {
                    e.stream = text;
                } else if (cls == "SUBSTREAM") {
                    e.substream = text;
                } else if (cls == "PHASE") {
                    e.phase = text;
                }
            }
        }
        out.push_back(e);
    }
    return true;
}

bool Results::entries(const Object& object, std::string_view name, std::vector<Entry>& out,
                      std::string& why) const
{
    out.clear();
    std::vector<Entry> one;
    for (const std::size_t i : object.records) {
        if (file_.records()[i].path[3] != name)
            continue;
        if (!decode(i, one, why))
            return false;
        out.insert(out.end(), one.begin(), one.end());
    }
    return true;
}

} // namespace aspen::detail
