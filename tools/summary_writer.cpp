#include "summary_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace tools {
namespace {

std::string quoted(const std::string& s)
{
    std::string q = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            q += '\\';
        q += c;
    }
    q += '"';
    return q;
}

void add_text(std::string& out, const char* key, const std::string& value, bool always = false)
{
    if (value.empty() && !always)
        return;
    out += ", \"";
    out += key;
    out += "\": ";
    out += quoted(value);
}

std::string numbers(const std::vector<double>& v)
{
    std::string out = "[";
    for (std::size_t i = 0; i < v.size(); ++i) {
        out += i ? ", " : " ";
        out += number_text(v[i]);
    }
    out += v.empty() ? "]" : " ]";
    return out;
}

} // namespace

std::string number_text(double x)
{
    if (x == 0)
        return "0";
    // Ten significant digits: far finer than any simulator converges, and a
    // document a person can read.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.10g", x);
    const double rounded = std::strtod(buf, nullptr);
    // Plain decimals where they stay short: 200000 rather than 2e+05.
    const double mag = std::fabs(rounded);
    const auto format =
        mag >= 1e-6 && mag < 1e16 ? std::chars_format::fixed : std::chars_format::general;
    const auto r = std::to_chars(buf, buf + sizeof buf, rounded, format);
    return std::string(buf, r.ptr);
}

std::vector<ProfileDoc> profile_docs(StageProfiles p)
{
    return {
        {"B_TEMP", "TEMPERATURE", "K", std::move(p.temp)},
        {"B_PRES", "PRESSURE", "N/SQM", std::move(p.pres)},
        {"LIQ_FLOW", "MOLE-FLOW", "KMOL/SEC", std::move(p.liq_flow)},
        {"VAP_FLOW", "MOLE-FLOW", "KMOL/SEC", std::move(p.vap_flow)},
        {"LIQ_ENTH", "MOLE-ENTHALP", "J/KMOL", std::move(p.liq_enth)},
        {"VAP_ENTH", "MOLE-ENTHALP", "J/KMOL", std::move(p.vap_enth)},
        {"DUTY", "HEAT", "WATT", std::move(p.duty)},
        {"FEED_FLOW", "MOLE-FLOW", "KMOL/SEC", std::move(p.feed_flow)},
    };
}

std::vector<std::string> fraction_texts(const std::vector<double>& fractions)
{
    constexpr std::int64_t one = 10'000'000'000; // ten decimals
    double sum = 0;
    for (double f : fractions)
        sum += f;
    std::vector<std::int64_t> units(fractions.size());
    std::int64_t total = 0;
    for (std::size_t i = 0; i < fractions.size(); ++i) {
        units[i] = std::llround(fractions[i] / sum * double(one));
        total += units[i];
    }
    if (!units.empty()) {
        const auto largest = std::max_element(units.begin(), units.end());
        *largest += one - total;
    }
    std::vector<std::string> out;
    for (std::int64_t u : units) {
        if (u == one) {
            out.push_back("1");
            continue;
        }
        std::string digits = std::to_string(u);
        digits.insert(0, 10 - digits.size(), '0');
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
        out.push_back(digits.empty() ? "0" : "0." + digits);
    }
    return out;
}

std::string to_json(const SummaryDoc& doc)
{
    std::string o = "{\n  \"summary_format\": 1,\n";
    o += "  \"run_id\": " + quoted(doc.run_id) + ",\n";
    o += "  \"date\": " + quoted(doc.date) + ",\n";
    if (!doc.title.empty())
        o += "  \"title\": " + quoted(doc.title) + ",\n";
    if (!doc.description.empty())
        o += "  \"description\": " + quoted(doc.description) + ",\n";

    o += "  \"streams\": [";
    for (std::size_t s = 0; s < doc.streams.size(); ++s) {
        const StreamDoc& st = doc.streams[s];
        o += s ? ",\n" : "\n";
        o += "    { \"id\": " + quoted(st.id) + ", \"type\": " + quoted(st.type) +
             ", \"properties\": [";
        for (std::size_t p = 0; p < st.properties.size(); ++p) {
            const PropertyEntry& e = st.properties[p];
            o += p ? ",\n" : "\n";
            o += "      { \"name\": " + quoted(e.name);
            add_text(o, "phase", e.phase);
            add_text(o, "basis", e.basis);
            add_text(o, "component", e.component);
            o += ", \"value\": " + number_text(e.value);
            add_text(o, "desc", e.desc);
            add_text(o, "units", e.units);
            o += " }";
        }
        o += st.properties.empty() ? "] }" : "\n    ] }";
    }
    o += "\n  ],\n  \"blocks\": [";

    for (std::size_t b = 0; b < doc.blocks.size(); ++b) {
        const BlockDoc& bl = doc.blocks[b];
        o += b ? ",\n" : "\n";
        o += "    { \"id\": " + quoted(bl.id) + ", \"type\": " + quoted(bl.type) + ",\n";
        for (const auto* ports : {&bl.inlets, &bl.outlets}) {
            o += ports == &bl.inlets ? "      \"inlets\": [" : "      \"outlets\": [";
            for (std::size_t i = 0; i < ports->size(); ++i) {
                const PortDoc& p = (*ports)[i];
                o += i ? ",\n        " : " ";
                o += "{ \"stream\": " + quoted(p.stream);
                add_text(o, "port", p.port);
                o += ", \"stage\": " + std::to_string(p.stage) +
                     ", \"info\": " + std::to_string(p.info) + " }";
            }
            o += ports->empty() ? "],\n" : " ],\n";
        }
        o += "      \"pumparounds\": " + std::to_string(bl.pumparounds);
        if (bl.column) {
            const ColumnDoc& c = *bl.column;
            o += ",\n      \"column\": {\n        \"stages\": " + std::to_string(c.stages) + ",\n";
            o += "        \"components\": [";
            for (std::size_t i = 0; i < c.components.size(); ++i)
                o += (i ? ", " : " ") + quoted(c.components[i]);
            o += " ],\n        \"property_catalogue\": [";
            for (std::size_t i = 0; i < c.catalogue.size(); ++i)
                o += std::string(i ? ",\n          " : "\n          ") +
                     "{ \"code\": " + std::to_string(c.catalogue[i].first) +
                     ", \"name\": " + quoted(c.catalogue[i].second) + " }";
            o += " ],\n        \"profiles\": {";
            for (std::size_t i = 0; i < c.profiles.size(); ++i) {
                const ProfileDoc& p = c.profiles[i];
                o += i ? ",\n" : "\n";
                o += "          " + quoted(p.id) + ": { \"desc\": " + quoted(p.desc) +
                     ", \"units\": " + quoted(p.units) +
                     ",\n            \"values\": " + numbers(p.values) + " }";
            }
            o += "\n        },\n        \"compositions\": {";
            for (std::size_t i = 0; i < c.compositions.size(); ++i) {
                const CompositionDoc& p = c.compositions[i];
                o += i ? ",\n" : "\n";
                o += "          " + quoted(p.id) + ": { \"desc\": " + quoted(p.desc) +
                     ", \"units\": " + quoted(p.units) + ", \"values\": [";
                for (std::size_t r = 0; r < p.rows.size(); ++r) {
                    o += r ? ",\n            [" : "\n            [";
                    const auto texts = fraction_texts(p.rows[r]);
                    for (std::size_t k = 0; k < texts.size(); ++k)
                        o += (k ? ", " : " ") + texts[k];
                    o += " ]";
                }
                o += " ] }";
            }
            o += "\n        },\n        \"tray_report\": {\n          \"stages\": [";
            for (std::size_t i = 0; i < c.tray_stages.size(); ++i)
                o += (i ? ", " : " ") + std::to_string(c.tray_stages[i]);
            o += " ],\n          \"sets\": [";
            for (std::size_t i = 0; i < c.tray_sets.size(); ++i) {
                const TraySetDoc& s = c.tray_sets[i];
                o += i ? ",\n" : "\n";
                o += "            { \"name\": " + quoted(s.name);
                add_text(o, "phase", s.phase);
                add_text(o, "basis", s.basis);
                add_text(o, "desc", s.desc);
                add_text(o, "units", s.units);
                o += ",\n              \"values\": " + numbers(s.values) + " }";
            }
            o += " ] } }";
        }
        o += " }";
    }
    o += "\n  ]\n}\n";
    return o;
}

bool write_file(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out.flush());
}

} // namespace tools
