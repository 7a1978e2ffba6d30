// The JSON text of a summary document: one property, port, catalogue entry or
// composition row per line, each profile's values on one line, members in the
// order the format lists them.

#include "toolkit/document.h"

#include "utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace toolkit {
namespace {

class Writer {
  public:
    std::string out;

    void raw(std::string_view s) { out.append(s); }

    void string(std::string_view s)
    {
        out += '"';
        for (std::size_t i = 0; i < s.size();) {
            const char c = s[i];
            const auto u = static_cast<unsigned char>(c);
            if (u >= 0x80) {
                const std::size_t n = detail::utf8_length(s, i);
                if (n == 0) {
                    out += "\xEF\xBF\xBD"; // U+FFFD for a byte that is not UTF-8
                    ++i;
                } else {
                    out.append(s.substr(i, n));
                    i += n;
                }
                continue;
            }
            ++i;
            switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (u < 0x20) {
                    static constexpr char hex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += hex[u >> 4];
                    out += hex[u & 15];
                } else {
                    out += c;
                }
            }
        }
        out += '"';
    }
    template <std::size_t W> void text(const Text<W>& t) { string(t.trimmed()); }

    void number(double v)
    {
        if (std::isnan(v)) {
            out += "NaN";
        } else if (std::isinf(v)) {
            out += v < 0 ? "-Infinity" : "Infinity";
        } else if (v == 0 && std::signbit(v)) {
            out += "-0.0"; // "-0" reads back as the integer 0
        } else {
            char buf[32];
            const auto r = std::to_chars(buf, buf + sizeof buf, v);
            out.append(buf, r.ptr);
        }
    }
    void integer(simdata::i32 v) { out += std::to_string(v); }

    /// `, "key": ` and the text, left out when the text is blank.
    template <std::size_t W> void optional(std::string_view key, const Text<W>& t)
    {
        if (t.trimmed().empty())
            return;
        member(key);
        text(t);
    }
    /// `, "key": `
    void member(std::string_view key)
    {
        out += ", \"";
        out += key;
        out += "\": ";
    }
    void numbers(const double* v, std::size_t n)
    {
        out += n == 0 ? "[" : "[ ";
        for (std::size_t i = 0; i < n; ++i) {
            if (i > 0)
                out += ", ";
            number(v[i]);
        }
        out += n == 0 ? "]" : " ]";
    }

    void document(const Document& doc);
    void stream(const Document& doc, const Stream& s);
    void block(const Document& doc, const Block& b);
    void ports(const Document& doc, const std::vector<Port>& ports);
    void column(const Column& c);
    void profiles(const std::vector<Profile>& list, bool composition, std::size_t width,
                  simdata::i32 stages);
};

void Writer::document(const Document& doc)
{
    raw("{\n  \"summary_format\": 1,\n  \"run_id\": ");
    text(doc.run_id);
    raw(",\n  \"date\": ");
    text(doc.date);
    if (!doc.title.trimmed().empty()) {
        raw(",\n  \"title\": ");
        text(doc.title);
    }
    if (!doc.description.trimmed().empty()) {
        raw(",\n  \"description\": ");
        text(doc.description);
    }
    raw(",\n  \"streams\": [");
    for (std::size_t i = 0; i < doc.streams.size(); ++i) {
        raw(i > 0 ? ",\n    " : "\n    ");
        stream(doc, doc.streams[i]);
    }
    raw(doc.streams.empty() ? "],\n  \"blocks\": [" : "\n  ],\n  \"blocks\": [");
    for (std::size_t i = 0; i < doc.blocks.size(); ++i) {
        raw(i > 0 ? ",\n    " : "\n    ");
        block(doc, doc.blocks[i]);
    }
    raw(doc.blocks.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

void Writer::stream(const Document& doc, const Stream& s)
{
    raw("{ \"id\": ");
    text(s.id);
    raw(", \"type\": ");
    text(s.type);
    raw(", \"properties\": [");
    for (std::size_t k = 0; k < s.properties.size(); ++k) {
        const StreamProperty& p = s.properties[k];
        raw(k > 0 ? ",\n      { \"name\": " : "\n      { \"name\": ");
        // A description out of range (which check_document refuses) is written blank.
        const PropertyLabel l = p.label < doc.labels.size() ? doc.labels[p.label] : PropertyLabel{};
        text(l.name);
        optional("phase", l.phase);
        optional("basis", l.basis);
        optional("component", l.component);
        optional("qualifier", l.qualifier);
        optional("qualifier4", l.qualifier4);
        member("value");
        number(p.value);
        optional("desc", l.desc);
        optional("units", l.units);
        raw(" }");
    }
    raw(s.properties.empty() ? "] }" : "\n    ] }");
}

void Writer::ports(const Document& doc, const std::vector<Port>& ports)
{
    for (std::size_t k = 0; k < ports.size(); ++k) {
        const Port& p = ports[k];
        raw(k > 0 ? ",\n        { \"stream\": " : " { \"stream\": ");
        if (p.stream < doc.streams.size())
            text(doc.streams[p.stream].id);
        else
            string(""); // out of range, which check_document refuses
        optional("port", p.label);
        member("stage");
        integer(p.stage);
        member("info");
        integer(p.info);
        raw(" }");
    }
    raw(ports.empty() ? "]" : " ]");
}

void Writer::block(const Document& doc, const Block& b)
{
    raw("{ \"id\": ");
    text(b.id);
    raw(", \"type\": ");
    text(b.type);
    if (!b.name.empty()) {
        member("name");
        string(b.name);
    }
    raw(",\n      \"inlets\": [");
    ports(doc, b.inlets);
    raw(",\n      \"outlets\": [");
    ports(doc, b.outlets);
    raw(",\n      \"pumparounds\": ");
    integer(b.pumparounds);
    if (b.column) {
        raw(",\n      \"column\": {\n        \"stages\": ");
        column(*b.column);
        raw(" }");
    }
    raw(" }");
}

void Writer::column(const Column& c)
{
    integer(c.stages);
    raw(",\n        \"components\": [");
    for (std::size_t k = 0; k < c.components.size(); ++k) {
        raw(k > 0 ? ", " : " ");
        text(c.components[k]);
    }
    raw(c.components.empty() ? "]" : " ]");
    raw(",\n        \"property_catalogue\": [");
    for (std::size_t k = 0; k < c.catalogue.size(); ++k) {
        raw(k > 0 ? ",\n          { \"code\": " : "\n          { \"code\": ");
        integer(c.catalogue[k].code);
        member("name");
        text(c.catalogue[k].name);
        raw(" }");
    }
    raw(c.catalogue.empty() ? "]" : " ]");
    raw(",\n        \"profiles\": {");
    profiles(c.profiles, false, 0, c.stages);
    raw(",\n        \"compositions\": {");
    profiles(c.compositions, true, c.components.size(), c.stages);
    raw(",\n        \"tray_report\": {\n          \"stages\": [");
    for (std::size_t k = 0; k < c.tray_stages.size(); ++k) {
        raw(k > 0 ? ", " : " ");
        integer(c.tray_stages[k]);
    }
    raw(c.tray_stages.empty() ? "]" : " ]");
    raw(",\n          \"sets\": [");
    for (std::size_t i = 0; i < c.tray_sets.size(); ++i) {
        const TraySet& s = c.tray_sets[i];
        raw(i > 0 ? ",\n            { \"name\": " : "\n            { \"name\": ");
        const PropertyLabel& l = s.label;
        text(l.name);
        optional("qualifier", l.qualifier);
        optional("phase", l.phase);
        optional("component", l.component);
        optional("qualifier4", l.qualifier4);
        optional("basis", l.basis);
        optional("desc", l.desc);
        optional("units", l.units);
        raw(",\n              \"values\": ");
        numbers(s.values.data(), s.values.size());
        raw(" }");
    }
    raw(c.tray_sets.empty() ? "] }" : " ] }");
}

void Writer::profiles(const std::vector<Profile>& list, bool composition, std::size_t width,
                      simdata::i32 stages)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Profile& p = list[i];
        raw(i > 0 ? ",\n          " : "\n          ");
        text(p.id);
        raw(": { \"desc\": ");
        text(p.desc);
        raw(", \"units\": ");
        text(p.units);
        if (!composition) {
            raw(",\n            \"values\": ");
            numbers(p.values.data(), p.values.size());
            raw(" }");
            continue;
        }
        // Stage-major values as one row per stage. Values that do not fill
        // whole rows end in a short row, which a reader refuses; with no
        // components every row is empty.
        raw(", \"values\": [");
        std::size_t rows = 0;
        if (width == 0 && p.values.empty()) {
            for (; rows < static_cast<std::size_t>(std::max(stages, 0)); ++rows)
                raw(rows > 0 ? ",\n            []" : "\n            []");
        } else {
            const std::size_t cut = width == 0 ? p.values.size() : width;
            for (std::size_t begin = 0; begin < p.values.size(); begin += cut, ++rows) {
                raw(rows > 0 ? ",\n            " : "\n            ");
                numbers(p.values.data() + begin, std::min(cut, p.values.size() - begin));
            }
        }
        raw(rows == 0 ? "] }" : " ] }");
    }
    raw(list.empty() ? "}" : "\n        }");
}

} // namespace

std::string write_document(const Document& doc)
{
    Writer w;
    w.document(doc);
    return std::move(w.out);
}

} // namespace toolkit
