#include "summary_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace tools {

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

namespace {

template <std::size_t W> toolkit::Text<W> field(const std::string& s)
{
    toolkit::Text<W> t;
    if (!t.assign(s))
        throw std::length_error("\"" + s + "\" is longer than " + std::to_string(W) +
                                " characters");
    return t;
}

/// `x` as its ten-digit text reads back.
double rounded(double x)
{
    return std::strtod(number_text(x).c_str(), nullptr);
}

std::vector<double> rounded(const std::vector<double>& v)
{
    std::vector<double> out;
    out.reserve(v.size());
    for (const double x : v)
        out.push_back(rounded(x));
    return out;
}

} // namespace

toolkit::Document to_document(const SummaryDoc& doc)
{
    constexpr std::size_t id = simdata::kIdWidth, name = simdata::kNameWidth,
                          units = simdata::kUnitsWidth, short_ = simdata::kShortWidth;
    toolkit::Document d;
    d.run_id = field<id>(doc.run_id);
    d.date = field<80>(doc.date);
    d.title = field<20>(doc.title);
    d.description = field<80>(doc.description);
    toolkit::LabelTable labels(d.labels);
    for (const StreamDoc& st : doc.streams) {
        toolkit::Stream& s = d.streams.emplace_back();
        s.id = field<id>(st.id);
        s.type = field<id>(st.type);
        for (const PropertyEntry& e : st.properties) {
            toolkit::PropertyLabel l;
            l.name = field<name>(e.name);
            l.phase = field<id>(e.phase);
            l.basis = field<short_>(e.basis);
            l.component = field<id>(e.component);
            l.desc = field<name>(e.desc);
            l.units = field<units>(e.units);
            s.properties.push_back({labels.index(l), rounded(e.value)});
        }
    }
    const auto stream_at = [&](const std::string& sid) {
        for (std::size_t i = 0; i < doc.streams.size(); ++i)
            if (doc.streams[i].id == sid)
                return i;
        throw std::invalid_argument("no stream " + sid);
    };
    for (const BlockDoc& bl : doc.blocks) {
        toolkit::Block& b = d.blocks.emplace_back();
        b.id = field<id>(bl.id);
        b.type = field<name>(bl.type);
        for (const PortDoc& p : bl.inlets)
            b.inlets.push_back({stream_at(p.stream), field<short_>(p.port), p.stage, p.info});
        for (const PortDoc& p : bl.outlets)
            b.outlets.push_back({stream_at(p.stream), field<short_>(p.port), p.stage, p.info});
        b.pumparounds = bl.pumparounds;
        if (!bl.column)
            continue;
        const ColumnDoc& c = *bl.column;
        toolkit::Column& col = b.column.emplace();
        col.stages = c.stages;
        for (const std::string& comp : c.components)
            col.components.push_back(field<id>(comp));
        for (const auto& [code, entry] : c.catalogue)
            col.catalogue.push_back({code, field<name>(entry)});
        for (const ProfileDoc& p : c.profiles)
            col.profiles.push_back(
                {field<name>(p.id), field<name>(p.desc), field<units>(p.units), rounded(p.values)});
        for (const CompositionDoc& p : c.compositions) {
            toolkit::Profile& out = col.compositions.emplace_back();
            out.id = field<name>(p.id);
            out.desc = field<name>(p.desc);
            out.units = field<units>(p.units);
            for (const auto& row : p.rows)
                for (const std::string& text : fraction_texts(row))
                    out.values.push_back(std::strtod(text.c_str(), nullptr));
        }
        col.tray_stages = c.tray_stages;
        for (const TraySetDoc& s : c.tray_sets) {
            toolkit::TraySet& t = col.tray_sets.emplace_back();
            t.label.name = field<name>(s.name);
            t.label.phase = field<id>(s.phase);
            t.label.basis = field<short_>(s.basis);
            t.label.desc = field<name>(s.desc);
            t.label.units = field<units>(s.units);
            t.values = rounded(s.values);
        }
    }
    return d;
}

std::string to_json(const SummaryDoc& doc)
{
    return toolkit::write_document(to_document(doc));
}

bool write_file(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out.flush());
}

} // namespace tools
