// The rules of a summary document, the one place they are held: a document
// read from text (whose reader checks the JSON and its shape only) and a model
// filled by an importer pass the same check. The faults are looked for in the
// order write_document writes the document and named by their JSON path in
// that text.

#include "toolkit/document.h"

#include "reason_text.h"
#include "utf8.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

namespace toolkit {
namespace {

using detail::JsonPath;

struct Fault {};

bool has_control(std::string_view s)
{
    return std::any_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

class Checker {
  public:
    explicit Checker(std::string& reason) : reason_(reason) {}

    void document(const Document& doc);

  private:
    std::string& reason_;

    [[noreturn]] void fail(const JsonPath& at, std::string_view problem)
    {
        reason_ = at.reason(problem);
        throw Fault{};
    }
    void bytes(std::string_view s, const JsonPath& at)
    {
        if (!detail::valid_utf8(s))
            fail(at, "invalid UTF-8 in text");
    }
    template <std::size_t W> void text(const Text<W>& t, const JsonPath& at)
    {
        bytes(t.trimmed(), at);
        if (has_control(t.trimmed()))
            fail(at, "control character in text");
    }
    template <std::size_t W> void identifier(const Text<W>& t, const JsonPath& at)
    {
        text(t, at);
        if (t.trimmed().empty())
            fail(at, "blank identifier");
    }
    template <std::size_t W>
    void unique(const Text<W>& t, std::size_t index,
                std::unordered_map<std::string_view, std::size_t>& seen, std::string_view list,
                const JsonPath& at)
    {
        identifier(t, at);
        const auto [it, fresh] = seen.emplace(t.trimmed(), index);
        if (!fresh)
            fail(at, "duplicate identifier " + detail::quoted(t.trimmed()) + " (also " +
                         std::string(list) + "[" + std::to_string(it->second) + "])");
    }
    void number(double v, const JsonPath& at)
    {
        if (!std::isfinite(v))
            fail(at, "non-finite number");
    }
    void count(simdata::i32 n, const JsonPath& at)
    {
        if (n < 0)
            fail(at, "negative count " + std::to_string(n));
    }
    void expect_count(std::size_t n, std::size_t expected, const JsonPath& at,
                      std::string_view unit, std::string_view what)
    {
        if (n != expected)
            fail(at, std::to_string(n) + " " + std::string(unit) + ", expected " +
                         std::to_string(expected) + " (" + std::string(what) + ")");
    }

    void stream(const Document& doc, std::size_t i, std::vector<bool>& label_checked,
                const JsonPath& at);
    void block(const Document& doc, const Block& b, const JsonPath& at);
    void column(const Column& c, const JsonPath& at);
    /// A profile's key (unique among `ids`) and its description and units.
    void profile_texts(const Profile& p, std::unordered_map<std::string_view, std::size_t>& ids,
                       std::size_t index, const JsonPath& at);

    std::unordered_map<std::string_view, std::size_t> stream_ids_, block_ids_;
};

void Checker::document(const Document& doc)
{
    const JsonPath root;
    text(doc.run_id, root.member("run_id"));
    text(doc.date, root.member("date"));
    text(doc.title, root.member("title"));
    text(doc.description, root.member("description"));
    const JsonPath streams = root.member("streams");
    std::vector<bool> label_checked(doc.labels.size());
    for (std::size_t i = 0; i < doc.streams.size(); ++i)
        stream(doc, i, label_checked, streams.element(i));
    const JsonPath blocks = root.member("blocks");
    for (std::size_t i = 0; i < doc.blocks.size(); ++i) {
        const JsonPath at = blocks.element(i);
        unique(doc.blocks[i].id, i, block_ids_, "blocks", at.member("id"));
        block(doc, doc.blocks[i], at);
    }
}

void Checker::stream(const Document& doc, std::size_t i, std::vector<bool>& label_checked,
                     const JsonPath& at)
{
    const Stream& s = doc.streams[i];
    unique(s.id, i, stream_ids_, "streams", at.member("id"));
    text(s.type, at.member("type"));
    const JsonPath list = at.member("properties");
    for (std::size_t k = 0; k < s.properties.size(); ++k) {
        const JsonPath e = list.element(k);
        const StreamProperty& p = s.properties[k];
        if (p.label >= doc.labels.size())
            fail(e, "no property description " + std::to_string(p.label) + " (" +
                        std::to_string(doc.labels.size()) + " described)");
        // A description is checked where it first appears: the first fault
        // in the text's order is there.
        if (!label_checked[p.label]) {
            const PropertyLabel& l = doc.labels[p.label];
            text(l.name, e.member("name"));
            text(l.phase, e.member("phase"));
            text(l.basis, e.member("basis"));
            text(l.component, e.member("component"));
            text(l.qualifier, e.member("qualifier"));
            text(l.qualifier4, e.member("qualifier4"));
            number(p.value, e.member("value"));
            text(l.desc, e.member("desc"));
            text(l.units, e.member("units"));
            label_checked[p.label] = true;
        } else {
            number(p.value, e.member("value"));
        }
    }
}

void Checker::block(const Document& doc, const Block& b, const JsonPath& at)
{
    text(b.type, at.member("type"));
    {
        const JsonPath name = at.member("name");
        bytes(b.name, name);
        if (b.name.size() > simdata::kBlockNameBytes)
            fail(name, detail::quoted(b.name) + " has " + std::to_string(b.name.size()) +
                           " bytes, at most " + std::to_string(simdata::kBlockNameBytes) +
                           " allowed");
        if (has_control(b.name))
            fail(name, "control character in text");
    }
    for (const bool outlet : {false, true}) {
        const JsonPath list = at.member(outlet ? "outlets" : "inlets");
        const auto& ports = outlet ? b.outlets : b.inlets;
        for (std::size_t k = 0; k < ports.size(); ++k) {
            const JsonPath e = list.element(k);
            if (ports[k].stream >= doc.streams.size())
                fail(e.member("stream"), "no stream " + std::to_string(ports[k].stream) + " (" +
                                             std::to_string(doc.streams.size()) + " streams)");
            text(ports[k].label, e.member("port"));
        }
    }
    count(b.pumparounds, at.member("pumparounds"));
    if (b.column)
        column(*b.column, at.member("column"));
}

void Checker::profile_texts(const Profile& p,
                            std::unordered_map<std::string_view, std::size_t>& ids,
                            std::size_t index, const JsonPath& at)
{
    bytes(p.id.trimmed(), at);
    if (has_control(p.id.trimmed()))
        fail(at, "control character in text");
    if (p.id.trimmed().empty())
        fail(at, "blank identifier");
    if (!ids.emplace(p.id.trimmed(), index).second)
        fail(at, "duplicate identifier " + detail::quoted(p.id.trimmed()));
    text(p.desc, at.member("desc"));
    text(p.units, at.member("units"));
}

void Checker::column(const Column& c, const JsonPath& at)
{
    count(c.stages, at.member("stages"));
    const auto stages = static_cast<std::size_t>(c.stages);
    {
        const JsonPath list = at.member("components");
        std::unordered_map<std::string_view, std::size_t> seen;
        for (std::size_t k = 0; k < c.components.size(); ++k)
            unique(c.components[k], k, seen, "components", list.element(k));
    }
    {
        const JsonPath list = at.member("property_catalogue");
        for (std::size_t k = 0; k < c.catalogue.size(); ++k) {
            const JsonPath entry = list.element(k);
            text(c.catalogue[k].name, entry.member("name"));
        }
    }
    {
        const JsonPath list = at.member("profiles");
        std::unordered_map<std::string_view, std::size_t> ids;
        for (std::size_t i = 0; i < c.profiles.size(); ++i) {
            const Profile& p = c.profiles[i];
            const JsonPath pat = list.member(p.id.trimmed());
            profile_texts(p, ids, i, pat);
            const JsonPath vat = pat.member("values");
            for (std::size_t k = 0; k < p.values.size(); ++k)
                number(p.values[k], vat.element(k));
            expect_count(p.values.size(), stages, vat, "values", "stages");
        }
    }
    {
        // Rows of one value per component, as write_document cuts the values.
        const JsonPath list = at.member("compositions");
        const std::size_t width = c.components.size();
        std::unordered_map<std::string_view, std::size_t> ids;
        for (std::size_t i = 0; i < c.compositions.size(); ++i) {
            const Profile& p = c.compositions[i];
            const JsonPath pat = list.member(p.id.trimmed());
            profile_texts(p, ids, i, pat);
            const JsonPath vat = pat.member("values");
            std::size_t rows = 0;
            if (width == 0 && p.values.empty()) {
                rows = stages;
            } else {
                const std::size_t cut = width == 0 ? p.values.size() : width;
                for (std::size_t begin = 0; begin < p.values.size(); begin += cut, ++rows) {
                    const JsonPath row = vat.element(rows);
                    const std::size_t n = std::min(cut, p.values.size() - begin);
                    for (std::size_t k = 0; k < n; ++k)
                        number(p.values[begin + k], row.element(k));
                    expect_count(n, width, row, "values", "components");
                }
            }
            expect_count(rows, stages, vat, "rows", "stages");
        }
    }
    const JsonPath report = at.member("tray_report");
    const JsonPath sets = report.member("sets");
    for (std::size_t i = 0; i < c.tray_sets.size(); ++i) {
        const TraySet& s = c.tray_sets[i];
        const JsonPath e = sets.element(i);
        const PropertyLabel& l = s.label;
        text(l.name, e.member("name"));
        text(l.qualifier, e.member("qualifier"));
        text(l.phase, e.member("phase"));
        text(l.component, e.member("component"));
        text(l.qualifier4, e.member("qualifier4"));
        text(l.basis, e.member("basis"));
        text(l.desc, e.member("desc"));
        text(l.units, e.member("units"));
        const JsonPath vat = e.member("values");
        for (std::size_t k = 0; k < s.values.size(); ++k)
            number(s.values[k], vat.element(k));
        expect_count(s.values.size(), c.tray_stages.size(), vat, "values", "tray report stages");
    }
}

} // namespace

bool check_document(const Document& doc, std::string& reason)
{
    Checker checker(reason);
    try {
        checker.document(doc);
        return true;
    } catch (const Fault&) {
        return false;
    }
}

} // namespace toolkit
