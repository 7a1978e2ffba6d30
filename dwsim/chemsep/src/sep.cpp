#include "dwsim/chemsep.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace dwsim::chemsep {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

std::string_view trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

bool starts_with(std::string_view s, std::string_view p)
{
    return s.substr(0, p.size()) == p;
}

Line split_line(std::string_view raw)
{
    Line line;
    line.raw = std::string(raw);
    std::string_view rest = trim(raw);
    while (!rest.empty()) {
        std::size_t end = 0;
        while (end < rest.size() && !std::isspace(static_cast<unsigned char>(rest[end])))
            ++end;
        const auto v = parse_number(rest.substr(0, end));
        if (!v)
            break;
        line.numbers.push_back(*v);
        rest = trim(rest.substr(end));
    }
    line.label = std::string(rest);
    return line;
}

} // namespace

std::optional<double> parse_number(std::string_view token)
{
    token = trim(token);
    if (token.empty())
        return std::nullopt;
    if (token == "*" || token == "NaN" || token == "nan" || token == "-NaN")
        return nan;
    if (token == "Infinity" || token == "+Infinity" || token == "inf")
        return std::numeric_limits<double>::infinity();
    if (token == "-Infinity" || token == "-inf")
        return -std::numeric_limits<double>::infinity();
    std::string s(token);
    for (char& c : s)
        if (c == 'D' || c == 'd')
            c = 'E';
    // Fortran drops the E of a three-digit exponent: 1.0+100, 1.0-100.
    if (s.find_first_of("Ee") == std::string::npos) {
        const auto sign = s.find_last_of("+-");
        if (sign != std::string::npos && sign > 0 && s[sign - 1] != 'E')
            s.insert(sign, "E");
    }
    const char* first = s.data();
    if (*first == '+')
        ++first;
    double v = 0;
    auto [ptr, ec] = std::from_chars(first, s.data() + s.size(), v);
    if (ec != std::errc() || ptr != s.data() + s.size())
        return std::nullopt;
    return v;
}

const std::vector<Line>* SepFile::section(const std::string& name) const
{
    if (const auto it = sections.find(name); it != sections.end())
        return &it->second;
    // Versions differ in capitals ("[Reflashed feed stream 1]", "[Reboiler heat duty]").
    auto lower = [](std::string_view s) {
        std::string out(s);
        for (char& c : out)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    const std::string wanted = lower(name);
    for (const auto& [key, lines] : sections)
        if (lower(key) == wanted)
            return &lines;
    return nullptr;
}

SepFile parse_sep(std::string_view text)
{
    SepFile sep;
    std::vector<Line>* current = nullptr;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        const std::string_view t = trim(raw);
        if (t.size() >= 2 && t.front() == '[' && t.find(']') != std::string_view::npos) {
            const std::string name(trim(t.substr(1, t.find(']') - 1)));
            // A section printed twice keeps its first copy.
            const auto [it, inserted] = sep.sections.try_emplace(name);
            current = inserted ? &it->second : nullptr;
            continue;
        }
        if (current && !t.empty())
            current->push_back(split_line(raw));
    }
    return sep;
}

namespace {

struct Reader {
    const SepFile& sep;
    std::string reason;

    const std::vector<Line>& need(const std::string& name)
    {
        static const std::vector<Line> none;
        const auto* s = sep.section(name);
        if (!s && reason.empty())
            reason = "the ChemSep text has no [" + name + "] section";
        return s ? *s : none;
    }
};

int as_int(double v)
{
    return std::isfinite(v) ? static_cast<int>(std::lround(v)) : -1;
}

/// Rows of a per-stage table: lines that start with the stage number and hold `min_values`
/// numbers after it.
bool stage_table(const std::vector<Line>& lines, int stages, std::size_t min_values,
                 std::vector<std::vector<double>>& rows)
{
    rows.assign(stages, {});
    int seen = 0;
    for (const auto& l : lines) {
        if (l.numbers.size() < min_values + 1 || !l.label.empty())
            continue;
        const int s = as_int(l.numbers[0]);
        if (s < 1 || s > stages || !rows[s - 1].empty())
            return false;
        rows[s - 1].assign(l.numbers.begin() + 1, l.numbers.end());
        ++seen;
    }
    return seen == stages;
}

/// Five-stage composition blocks: "Component  Mole fractions on stages: a to b" then rows
/// "i v_a ... v_b".
bool composition_blocks(const std::vector<Line>& lines, int stages, std::size_t components,
                        std::vector<std::vector<double>>& out)
{
    out.assign(stages, std::vector<double>(components, nan));
    int first = 0, last = -1;
    std::size_t filled = 0;
    for (const auto& l : lines) {
        // "Mole fractions on stages: 96 to100" (older versions: "... on stage   1 to   5").
        const auto at = l.raw.find("on stage");
        if (at != std::string::npos) {
            std::string tail = l.raw.substr(at + 8);
            for (char& c : tail)
                if (!std::isdigit(static_cast<unsigned char>(c)))
                    c = ' ';
            const Line nums = split_line(tail);
            if (nums.numbers.size() != 2)
                return false;
            first = as_int(nums.numbers[0]);
            last = as_int(nums.numbers[1]);
            if (first < 1 || last > stages || last < first)
                return false;
            continue;
        }
        if (!l.label.empty() || l.numbers.empty() || last < first)
            continue;
        const int i = as_int(l.numbers[0]);
        if (i < 1 || static_cast<std::size_t>(i) > components ||
            l.numbers.size() != static_cast<std::size_t>(last - first + 2))
            return false;
        for (int s = first; s <= last; ++s) {
            out[s - 1][i - 1] = l.numbers[s - first + 1];
            ++filled;
        }
    }
    return filled == components * static_cast<std::size_t>(stages);
}

bool stream_block(const std::vector<Line>& lines, std::size_t components, StreamBlock& b)
{
    std::size_t i = 0;
    auto next = [&](std::string_view label_start, double& v) {
        if (i >= lines.size() || lines[i].numbers.empty() ||
            !starts_with(lines[i].label, label_start))
            return false;
        v = lines[i].numbers[0];
        ++i;
        return true;
    };
    double stage = 0;
    if (!next("Stage", stage) || !next("Flow rate", b.flow) ||
        !next("Temperature", b.temperature) || !next("Pressure", b.pressure))
        return false;
    b.stage = as_int(stage);
    if (i < lines.size() && starts_with(lines[i].label, "Enthalpy") &&
        lines[i].numbers.size() >= 3) {
        b.vapour_enthalpy = lines[i].numbers[1];
        b.liquid_enthalpy = lines[i].numbers[2];
    }
    if (!next("Enthalpy", b.enthalpy))
        return false;
    if (i < lines.size() && starts_with(lines[i].label, "Entropy") &&
        lines[i].numbers.size() >= 3) {
        b.vapour_entropy = lines[i].numbers[1];
        b.liquid_entropy = lines[i].numbers[2];
    }
    double split = 0;
    if (!next("Entropy", b.entropy) || !next("Vapour fraction", b.vapour_fraction))
        return false;
    next("Liquid phase split", split);
    auto fractions = [&](std::vector<double>& z) {
        z.resize(components);
        for (auto& v : z)
            if (!next("Mole fraction", v))
                return false;
        return true;
    };
    if (!fractions(b.z))
        return false;
    const bool has_vapour = b.vapour_fraction > 0, has_liquid = b.vapour_fraction < 1;
    if (has_vapour && (!next("Flow rate", b.vapour_flow) || !fractions(b.y)))
        return false;
    if (has_liquid && (!next("Flow rate", b.liquid_flow) || !fractions(b.x)))
        return false;
    double mw_v = nan, mw_l = nan;
    for (; i < lines.size(); ++i)
        if (starts_with(lines[i].label, "Molar mass") && !lines[i].numbers.empty())
            (std::isnan(mw_v) ? mw_v : mw_l) = lines[i].numbers[0];
    // The mixture's molar mass from the phases' (vapour first when present).
    if (has_vapour && has_liquid && b.flow > 0)
        b.molecular_weight = (b.vapour_flow * mw_v + b.liquid_flow * mw_l) / b.flow;
    else
        b.molecular_weight = mw_v;
    return true;
}

} // namespace

std::string unit_kind(const SepFile& sep)
{
    const auto* op = sep.section("Operation");
    if (!op)
        return {};
    std::string kind;
    for (const auto& l : *op) {
        if (l.label == "Operation Column")
            return "COLUMN";
        if (l.label == "Operation Flash")
            kind = "FLASH";
        // "10 Flash type LL flash temperature": a decanter.
        if (!kind.empty() && starts_with(l.label, "Flash type") &&
            l.label.find("LL ") != std::string::npos)
            return "DECANTER";
    }
    if (!kind.empty())
        if (const auto* flash = sep.section("Flash"))
            for (const auto& l : *flash)
                if (starts_with(l.label, "Flash type") && l.label.find("LL ") != std::string::npos)
                    return "DECANTER";
    return kind;
}

int pumparound_count(const SepFile& sep)
{
    if (const auto* op = sep.section("Operation"))
        for (const auto& l : *op)
            if (l.label == "Pumparound stages" && !l.numbers.empty() && as_int(l.numbers[0]) > 0)
                return as_int(l.numbers[0]);
    return 0;
}

Outcome<SepColumn> read_column(const SepFile& sep)
{
    Reader r{sep, {}};
    SepColumn c;
    // Components.
    for (const auto& l : r.need("Components")) {
        const auto cas = l.raw.find("CAS=");
        if (cas != std::string::npos) {
            const auto end = l.raw.find(' ', cas);
            c.cas.push_back(l.raw.substr(cas + 4, end == std::string::npos ? end : end - cas - 4));
            const auto cid = l.raw.find("CID=");
            c.names.push_back(cid == std::string::npos ? ""
                                                       : std::string(trim(l.raw.substr(cid + 4))));
        } else if (starts_with(l.label, "Name=") && !c.names.empty()) {
            c.names.back() = std::string(trim(l.label.substr(5)));
        }
    }
    const std::size_t nc = c.names.size();
    if (r.reason.empty() && nc == 0)
        return std::string("the ChemSep text lists no components");
    // Operation.
    bool column = false;
    for (const auto& l : r.need("Operation")) {
        if (l.numbers.empty())
            continue;
        const int v = as_int(l.numbers[0]);
        if (l.label == "Operation Column")
            column = true;
        else if (starts_with(l.label, "Condenser"))
            c.condenser = v;
        else if (starts_with(l.label, "Reboiler"))
            c.reboiler = v;
        else if (l.label == "Stages")
            c.stages = v;
        else if (l.label == "Pumparound stages" && v > 0)
            return "the ChemSep column has pump-arounds (" + std::to_string(v) +
                   "), which are not converted";
        else if (l.label == "Interconnections" && v > 0)
            return "the ChemSep column has interconnected sections (a divided wall, " +
                   std::to_string(v) + " interconnections), which are not converted";
    }
    if (!r.reason.empty())
        return r.reason;
    if (!column)
        return std::string("the ChemSep unit is not a column");
    if (c.stages < 1 || c.stages > 10000)
        return std::string("the ChemSep column's stage count is not valid");
    if (!std::ranges::count(std::vector{1, 3, 4, 5}, c.condenser))
        return "unknown ChemSep condenser code " + std::to_string(c.condenser);
    if (!std::ranges::count(std::vector{1, 2, 3, 5}, c.reboiler))
        return "unknown ChemSep reboiler code " + std::to_string(c.reboiler);
    const int n = c.stages;
    if (const auto* s = sep.section("Enthalpy"))
        for (const auto& l : *s) {
            if (l.numbers.empty())
                continue;
            if (starts_with(l.label, "Enthalpy reference state"))
                c.liquid_reference = as_int(l.numbers[0]) == 2;
            else if (starts_with(l.label, "Formation enthalpies"))
                c.formation_enthalpies = as_int(l.numbers[0]) == 2;
            else if (starts_with(l.label, "Enthalpy reference temperature") &&
                     std::isfinite(l.numbers[0]))
                c.reference_temperature = l.numbers[0];
        }
    // Feeds and side draws.
    for (const auto& l : r.need("Feeds")) {
        // "5 Stage Feed1{split}": the feed's name is its port's, which the user may have given
        // ("1 Stage Entr-Rich{split}").
        if (starts_with(l.label, "Stage ") && l.label.find('{') != std::string::npos &&
            !l.numbers.empty()) {
            Feed f;
            f.stage = as_int(l.numbers[0]);
            if (l.label.find("{split-below}") != std::string::npos)
                f.mode = FeedMode::SplitBelow;
            else if (l.label.find("{not-split}") != std::string::npos)
                f.mode = FeedMode::NotSplit;
            else if (l.label.find("{split}") != std::string::npos)
                f.mode = FeedMode::Split;
            else
                return "unknown ChemSep feed mode in \"" + l.label + "\"";
            if (f.stage < 1 || f.stage > n)
                return "a ChemSep feed enters stage " + std::to_string(f.stage) +
                       " of a column of " + std::to_string(n);
            c.feeds.push_back(f);
        } else if (starts_with(l.label, "Component") && l.label.ends_with("flow") &&
                   !c.feeds.empty() && !l.numbers.empty()) {
            c.feeds.back().component_flows.push_back(l.numbers[0]);
        }
    }
    for (const auto& f : c.feeds)
        if (f.component_flows.size() != nc)
            return std::string("a ChemSep feed lists a different number of component flows");
    if (const auto* s = sep.section("SideStreams"))
        for (const auto& l : *s) {
            if (starts_with(l.label, "Stage ") && !l.numbers.empty()) {
                const int st = as_int(l.numbers[0]);
                if (st < 1 || st > n)
                    return std::string("a ChemSep side stream leaves a stage outside the column");
                c.side_draws.push_back({st, false});
            } else if (starts_with(l.label, "Phase") && !l.numbers.empty() && !c.side_draws.empty())
                c.side_draws.back().vapour = as_int(l.numbers[0]) == 1;
        }
    // Results.
    if (!sep.section("Results") || !sep.section("Profiles"))
        return std::string("the ChemSep column has no results");
    for (const auto& l : *sep.section("Results"))
        if (l.label == "Converged" && !l.numbers.empty() && l.numbers[0] != 1)
            return std::string("the ChemSep column's results did not converge");
    std::vector<std::vector<double>> rows;
    if (!stage_table(r.need("Profiles"), n, 5, rows))
        return "[Profiles] does not hold one row per stage for " + std::to_string(n) + " stages";
    for (const auto& row : rows) {
        c.temperature.push_back(row[0]);
        c.pressure.push_back(row[1]);
        c.vapour_flow.push_back(row[2]);
        c.liquid_flow.push_back(row[3]);
        c.duty.push_back(row[4]);
    }
    if (const auto* s = sep.section("Enthalpies/Entropies")) {
        if (!stage_table(*s, n, 4, rows))
            return std::string("[Enthalpies/Entropies] does not hold one row per stage");
        for (const auto& row : rows) {
            c.vapour_enthalpy.push_back(row[0]);
            c.liquid_enthalpy.push_back(row[1]);
            c.vapour_entropy.push_back(row[2]);
            c.liquid_entropy.push_back(row[3]);
        }
    }
    if (const auto* s = sep.section("Vapour Properties"); s && !s->empty())
        if (!stage_table(*s, n, 3, c.vapour_properties))
            c.vapour_properties.clear();
    if (const auto* s = sep.section("Liquid Properties"); s && !s->empty())
        if (!stage_table(*s, n, 3, c.liquid_properties))
            c.liquid_properties.clear();
    if (!composition_blocks(r.need("Vapour phase compositions"), n, nc, c.y) ||
        !composition_blocks(r.need("Liquid phase compositions"), n, nc, c.x))
        return r.reason.empty()
                   ? "the ChemSep composition blocks do not cover " + std::to_string(n) +
                         " stages and " + std::to_string(nc) + " components"
                   : r.reason;
    // Stream blocks.
    for (std::size_t k = 1; k <= c.feeds.size(); ++k) {
        const auto* s = sep.section("Reflashed Feed stream " + std::to_string(k));
        if (!s)
            s = sep.section("Feed stream " + std::to_string(k));
        StreamBlock b;
        if (!s || !stream_block(*s, nc, b))
            return "the ChemSep text has no readable block for feed " + std::to_string(k);
        c.feed_streams.push_back(std::move(b));
    }
    auto product = [&](const std::string& name) -> std::optional<StreamBlock> {
        const auto* s = sep.section(name);
        StreamBlock b;
        if (!s || !stream_block(*s, nc, b))
            return std::nullopt;
        return b;
    };
    c.top = product("Top product");
    c.bottom = product("Bottom product");
    if (!c.top || !c.bottom)
        return std::string("the ChemSep text has no readable top or bottom product block");
    for (std::size_t k = 1; k <= c.side_draws.size(); ++k) {
        // "[Side stream 1 from stage 9]"; older versions print "[Side stream 1]".
        const std::string plain = "Side stream " + std::to_string(k);
        const std::vector<Line>* s = sep.section(plain);
        for (const auto& [name, lines] : sep.sections)
            if (!s && starts_with(name, plain + " from stage"))
                s = &lines;
        StreamBlock b;
        if (!s || !stream_block(*s, nc, b))
            return "the ChemSep text has no readable block for side stream " + std::to_string(k);
        c.side_streams.push_back(std::move(b));
    }
    return c;
}

} // namespace dwsim::chemsep
