#include "dwsim/chemsep.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <set>

namespace dwsim::chemsep {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

/// Without its leading and trailing blanks. A NUL byte is not a blank: inside a line it is part
/// of the word it touches, so a number with a NUL in it is no number.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && is_blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back()))
        s.remove_suffix(1);
    return s;
}

/// Some ChemSep versions leave rows of NUL bytes in sections ([UNIFAC Data]): such a row is
/// blank.
bool is_blank_line(std::string_view s)
{
    return std::ranges::all_of(s, [](char c) { return c == '\0' || is_blank(c); });
}

bool starts_with(std::string_view s, std::string_view p)
{
    return s.substr(0, p.size()) == p;
}

/// Where the line that starts at `pos` ends (CR LF, LF or a CR alone); `next` gets where the
/// following line starts.
std::size_t line_end(std::string_view text, std::size_t pos, std::size_t& next)
{
    std::size_t e = pos;
    while (e < text.size() && text[e] != '\n' && text[e] != '\r')
        ++e;
    next = e;
    if (next < text.size())
        next += text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n' ? 2 : 1;
    return e;
}

/// The most numbers a line is split into: no line the reader takes holds more than eight, and
/// a line of millions would otherwise take eight bytes for every two of the text. The rest of
/// a longer line is its label, which no reader takes either.
constexpr std::size_t max_line_values = 64;

Line split_line(std::string_view raw)
{
    Line line;
    line.raw = raw;
    std::string_view rest = trim(raw);
    while (!rest.empty() && line.numbers.size() < max_line_values) {
        std::size_t end = 0;
        while (end < rest.size() && !is_blank(rest[end]))
            ++end;
        const auto v = parse_number(rest.substr(0, end));
        if (!v)
            break;
        line.numbers.push_back(*v);
        rest = trim(rest.substr(end));
    }
    line.label = rest;
    return line;
}

std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

/// The key a section is kept under, or "" for a section no reader looks at. Numbered sections
/// are kept up to max_ports; "[Side stream 2 from stage 9]" is kept as "side stream 2 from
/// stage" whatever the stage.
std::string kept_key(std::string_view name)
{
    static constexpr std::string_view fixed[] = {"chemsep",
                                                 "components",
                                                 "operation",
                                                 "flash",
                                                 "enthalpy",
                                                 "feeds",
                                                 "sidestreams",
                                                 "results",
                                                 "profiles",
                                                 "enthalpies/entropies",
                                                 "vapour properties",
                                                 "liquid properties",
                                                 "vapour phase compositions",
                                                 "liquid phase compositions",
                                                 "top product",
                                                 "bottom product"};
    if (name.size() > 64)
        return {}; // no section read has so long a name
    std::string key = lower(name);
    if (std::ranges::find(fixed, std::string_view(key)) != std::end(fixed))
        return key;
    for (const std::string_view prefix :
         {"feed stream ", "reflashed feed stream ", "side stream "}) {
        if (!starts_with(key, prefix))
            continue;
        std::size_t end = prefix.size();
        while (end < key.size() && end - prefix.size() < 6 &&
               std::isdigit(static_cast<unsigned char>(key[end])))
            ++end;
        if (end == prefix.size() ||
            std::stoul(key.substr(prefix.size(), end - prefix.size())) > max_ports)
            return {};
        if (end == key.size())
            return key;
        if (prefix == "side stream " &&
            starts_with(std::string_view(key).substr(end), " from stage"))
            return key.substr(0, end) + " from stage";
        return {};
    }
    return {};
}

/// A refusal: read_column() gives its reason.
struct Refusal {
    std::string why;
};

[[noreturn]] void refuse(std::string why)
{
    throw Refusal{std::move(why)};
}

/// A value for a message: whole numbers in full (4294967297, not 4.29497e+09).
std::string shown(double v)
{
    if (std::isnan(v))
        return "*";
    char text[40];
    if (std::isfinite(v) && v == std::floor(v) && std::abs(v) < 1e18)
        std::snprintf(text, sizeof text, "%.0f", v);
    else
        std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

/// Whether `v` is a whole number from `lo` to `hi`: checked as a double, before it becomes an
/// int, so that no count wraps.
bool whole_in(double v, double lo, double hi)
{
    return std::isfinite(v) && v == std::floor(v) && v >= lo && v <= hi;
}

/// A word of a line for a message: control bytes as '?'.
std::string word_of(std::string_view s)
{
    std::size_t end = 0;
    while (end < s.size() && !is_blank(s[end]))
        ++end;
    std::string w(s.substr(0, std::min<std::size_t>(end, 40)));
    for (char& c : w)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return w;
}

/// What is wrong with a table's row that holds text after its numbers: the text, or that it
/// holds more values than a line is split into.
std::string row_text(const Line& l)
{
    if (l.numbers.size() == max_line_values)
        return " holds more than " + std::to_string(max_line_values - 1) + " values";
    return " holds \"" + word_of(l.label) + "\" where a number should be";
}

/// The one number of a labelled line ("12 Stages"); a line with more is refused.
double single(const Line& l, std::string_view section)
{
    if (l.numbers.size() != 1)
        refuse("[" + std::string(section) + "]: the line \"" + std::string(l.label) + "\" holds " +
               std::to_string(l.numbers.size()) + " values, not 1");
    return l.numbers[0];
}

struct Reader {
    const SepFile& sep;

    const Section& need(const std::string& name)
    {
        const auto* s = sep.section(name);
        if (!s)
            refuse("the ChemSep text has no [" + name + "] section");
        return *s;
    }
};

/// One row per stage of a table: a row starts with its stage number and holds exactly `width`
/// values after it. Where ChemSep versions print different widths (`widths` lists them) the
/// table's own is the one most of its rows hold; a row that holds another is refused.
std::vector<std::vector<double>> stage_table(const Section& lines, const std::string& name,
                                             int stages, std::initializer_list<std::size_t> widths)
{
    std::vector<std::vector<double>> rows(static_cast<std::size_t>(stages));
    std::vector<bool> seen(rows.size(), false);
    for (const Line& l : lines) {
        if (l.numbers.empty())
            continue; // headings and units
        const double v = l.numbers[0];
        if (!whole_in(v, 1, stages))
            refuse("[" + name + "] holds a row for stage " + shown(v) + " in a column of " +
                   std::to_string(stages) + " stages");
        const auto s = static_cast<std::size_t>(v) - 1;
        if (seen[s])
            refuse("[" + name + "] holds two rows for stage " + shown(v));
        if (!l.label.empty())
            refuse("[" + name + "]: the row of stage " + shown(v) + row_text(l));
        seen[s] = true;
        rows[s].assign(l.numbers.begin() + 1, l.numbers.end());
    }
    for (std::size_t s = 0; s < rows.size(); ++s)
        if (!seen[s])
            refuse("[" + name + "] does not hold one row per stage for " + std::to_string(stages) +
                   " stages: stage " + std::to_string(s + 1) + " has none");
    std::size_t width = std::max(widths);
    std::size_t most = 0;
    for (const std::size_t w : widths)
        if (const auto n = static_cast<std::size_t>(std::ranges::count_if(
                rows, [w](const std::vector<double>& r) { return r.size() == w; }));
            n > most) {
            most = n;
            width = w;
        }
    for (std::size_t s = 0; s < rows.size(); ++s)
        if (rows[s].size() != width)
            refuse("[" + name + "]: the row of stage " + std::to_string(s + 1) + " holds " +
                   std::to_string(rows[s].size()) + " values, not " + std::to_string(width));
    return rows;
}

/// The two stage numbers of "Component  Mole fractions on stages: 96 to100" (older versions:
/// "... on stage   1 to   5"), as numbers.
std::vector<double> block_stages(std::string_view tail)
{
    std::vector<double> out;
    std::size_t i = 0;
    while (i < tail.size()) {
        if (!std::isdigit(static_cast<unsigned char>(tail[i]))) {
            ++i;
            continue;
        }
        std::size_t e = i;
        while (e < tail.size() && std::isdigit(static_cast<unsigned char>(tail[e])))
            ++e;
        out.push_back(parse_number(tail.substr(i, e - i)).value_or(nan));
        i = e;
    }
    return out;
}

/// Five-stage composition blocks: "Component  Mole fractions on stages: a to b" then rows
/// "i v_a ... v_b".
void composition_blocks(const Section& lines, const std::string& name, int stages,
                        std::size_t components, std::vector<std::vector<double>>& out)
{
    const auto cells = components * static_cast<std::size_t>(stages);
    const std::string cover = "the ChemSep composition blocks do not cover " +
                              std::to_string(stages) + " stages and " + std::to_string(components) +
                              " components";
    // Every value takes two bytes at least: a shorter section cannot hold them all, and
    // nothing is made for it.
    if (cells > lines.text().size() / 2)
        refuse(cover + " ([" + name + "] is too short)");
    out.assign(static_cast<std::size_t>(stages), std::vector<double>(components, nan));
    std::vector<bool> filled(cells, false);
    std::size_t count = 0;
    int first = 0, last = -1;
    for (const Line& l : lines) {
        const auto at = l.raw.find("on stage");
        if (at != std::string_view::npos) {
            const std::vector<double> range = block_stages(l.raw.substr(at + 8));
            if (range.size() != 2)
                refuse(cover);
            if (!whole_in(range[0], 1, stages) || !whole_in(range[1], range[0], stages))
                refuse(cover + " ([" + name + "] holds a block of stages " + shown(range[0]) +
                       " to " + shown(range[1]) + ")");
            first = static_cast<int>(range[0]);
            last = static_cast<int>(range[1]);
            continue;
        }
        if (l.numbers.empty() || last < first)
            continue;
        const double i = l.numbers[0];
        const std::string row = "[" + name + "]: the row of component " + shown(i) +
                                " for stages " + std::to_string(first) + " to " +
                                std::to_string(last);
        if (!whole_in(i, 1, static_cast<double>(components)))
            refuse(row + " names a component out of range (1 to " + std::to_string(components) +
                   ")");
        if (!l.label.empty())
            refuse(row + row_text(l));
        if (l.numbers.size() != static_cast<std::size_t>(last - first + 2))
            refuse(row + " holds " + std::to_string(l.numbers.size() - 1) + " values, not " +
                   std::to_string(last - first + 1));
        const auto k = static_cast<std::size_t>(i) - 1;
        for (int s = first; s <= last; ++s) {
            const std::size_t cell = static_cast<std::size_t>(s - 1) * components + k;
            if (filled[cell])
                refuse(row + " is printed twice");
            filled[cell] = true;
            out[static_cast<std::size_t>(s - 1)][k] =
                l.numbers[static_cast<std::size_t>(s - first + 1)];
            ++count;
        }
    }
    if (count != cells)
        refuse(cover);
}

/// A stream block; false when a line it must hold is missing. A line that holds more values
/// than its label takes is refused.
bool stream_block(const Section& lines, const std::string& name, std::size_t components, int stages,
                  StreamBlock& b)
{
    auto it = lines.begin();
    const auto end = lines.end();
    auto count_is = [&](std::initializer_list<std::size_t> allowed) {
        if (std::ranges::find(allowed, it->numbers.size()) == allowed.end())
            refuse("[" + name + "]: the line \"" + std::string(it->label) + "\" holds " +
                   std::to_string(it->numbers.size()) + " values, not " +
                   std::to_string(*allowed.begin()));
    };
    auto next = [&](std::string_view label_start, double& v) {
        if (it == end || it->numbers.empty() || !starts_with(it->label, label_start))
            return false;
        count_is({1});
        v = it->numbers[0];
        ++it;
        return true;
    };
    // "H Enthalpy" or, from 8.27 on, "H HV HL Enthalpy".
    auto per_phase = [&](std::string_view label_start, double& total, double& v, double& l) {
        if (it == end || it->numbers.empty() || !starts_with(it->label, label_start))
            return false;
        count_is({1, 3});
        total = it->numbers[0];
        if (it->numbers.size() == 3) {
            v = it->numbers[1];
            l = it->numbers[2];
        }
        ++it;
        return true;
    };
    double stage = 0;
    if (!next("Stage", stage) || !next("Flow rate", b.flow) ||
        !next("Temperature", b.temperature) || !next("Pressure", b.pressure))
        return false;
    if (!whole_in(stage, 0, stages))
        refuse("[" + name + "] is on stage " + shown(stage) + " of a column of " +
               std::to_string(stages) + " stages");
    b.stage = static_cast<int>(stage);
    if (!per_phase("Enthalpy", b.enthalpy, b.vapour_enthalpy, b.liquid_enthalpy) ||
        !per_phase("Entropy", b.entropy, b.vapour_entropy, b.liquid_entropy) ||
        !next("Vapour fraction", b.vapour_fraction))
        return false;
    double split = 0;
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
    for (; it != end; ++it)
        if (starts_with(it->label, "Molar mass") && !it->numbers.empty()) {
            count_is({1});
            (std::isnan(mw_v) ? mw_v : mw_l) = it->numbers[0];
        }
    // The mixture's molar mass from the phases' (vapour first when present).
    if (has_vapour && has_liquid && b.flow > 0)
        b.molecular_weight = (b.vapour_flow * mw_v + b.liquid_flow * mw_l) / b.flow;
    else
        b.molecular_weight = mw_v;
    return true;
}

} // namespace

void Section::iterator::advance()
{
    while (pos_ < body_.size()) {
        const std::size_t start = pos_;
        const std::size_t e = line_end(body_, start, pos_);
        const std::string_view raw = body_.substr(start, e - start);
        if (is_blank_line(raw))
            continue;
        start_ = start;
        line_ = split_line(raw);
        at_end_ = false;
        return;
    }
    at_end_ = true;
}

std::vector<Line> Section::lines() const
{
    std::vector<Line> out;
    for (const Line& l : *this)
        out.push_back(l);
    return out;
}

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

const Section* SepFile::section(std::string_view name) const
{
    // Versions differ in capitals ("[Reflashed feed stream 1]", "[Reboiler heat duty]").
    const auto it = sections.find(lower(name));
    return it == sections.end() ? nullptr : &it->second;
}

SepFile parse_sep(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    SepFile sep;
    // The section being read: its key, and where its lines begin.
    std::string current;
    std::size_t body = 0;
    auto close = [&](std::size_t end) {
        if (!current.empty())
            sep.sections.try_emplace(current, Section(text.substr(body, end - body)));
        current.clear();
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const std::size_t end = line_end(text, start, pos);
        const std::string_view t = trim(text.substr(start, end - start));
        if (t.size() < 2 || t.front() != '[')
            continue;
        const auto close_bracket = t.find(']');
        if (close_bracket == std::string_view::npos)
            continue;
        close(start);
        // A section printed twice keeps its first copy.
        if (std::string key = kept_key(trim(t.substr(1, close_bracket - 1)));
            !key.empty() && !sep.sections.contains(key)) {
            current = std::move(key);
            body = pos;
        }
    }
    close(text.size());
    return sep;
}

std::string unit_kind(const SepFile& sep)
{
    const auto* op = sep.section("Operation");
    if (!op)
        return {};
    std::string kind;
    for (const Line& l : *op) {
        if (l.label == "Operation Column")
            return "COLUMN";
        if (l.label == "Operation Flash")
            kind = "FLASH";
        // "10 Flash type LL flash temperature": a decanter.
        if (!kind.empty() && starts_with(l.label, "Flash type") &&
            l.label.find("LL ") != std::string_view::npos)
            return "DECANTER";
    }
    if (!kind.empty())
        if (const auto* flash = sep.section("Flash"))
            for (const Line& l : *flash)
                if (starts_with(l.label, "Flash type") &&
                    l.label.find("LL ") != std::string_view::npos)
                    return "DECANTER";
    return kind;
}

int pumparound_count(const SepFile& sep)
{
    if (const auto* op = sep.section("Operation"))
        for (const Line& l : *op)
            if (l.label == "Pumparound stages" && l.numbers.size() == 1 &&
                whole_in(l.numbers[0], 1, max_stages))
                return static_cast<int>(l.numbers[0]);
    return 0;
}

namespace {

/// For comparing component names: case and blanks do not count.
std::string folded(std::string_view s)
{
    std::string out;
    for (char c : s)
        if (!std::isspace(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

/// The components: names and CAS numbers, none listed twice.
void read_components(Reader& r, SepColumn& c)
{
    for (const Line& l : r.need("Components")) {
        const auto cas = l.raw.find("CAS=");
        if (cas != std::string_view::npos) {
            if (c.names.size() == max_components)
                refuse("[Components] lists more than " + std::to_string(max_components) +
                       " components");
            const auto end = l.raw.find(' ', cas);
            c.cas.emplace_back(
                l.raw.substr(cas + 4, end == std::string_view::npos ? end : end - cas - 4));
            const auto cid = l.raw.find("CID=");
            c.names.emplace_back(cid == std::string_view::npos ? std::string_view()
                                                               : trim(l.raw.substr(cid + 4)));
        } else if (starts_with(l.label, "Name=") && !c.names.empty()) {
            c.names.back() = std::string(trim(l.label.substr(5)));
        }
    }
    const std::size_t nc = c.names.size();
    if (nc == 0)
        refuse("the ChemSep text lists no components");
    // A component listed twice could not be told apart from the first: its compositions would
    // land on one compound.
    std::set<std::string> names, cas;
    for (std::size_t i = 0; i < nc; ++i)
        if (!names.insert(folded(c.names[i])).second ||
            (!c.cas[i].empty() && !cas.insert(c.cas[i]).second))
            refuse("[Components] lists component \"" + c.names[i] + "\" (CAS " + c.cas[i] +
                   ") twice");
}

/// The operation: a column, its stage count, condenser and reboiler, without pump-arounds or
/// interconnections; and the state its enthalpies are relative to.
void read_operation(Reader& r, SepColumn& c)
{
    const std::size_t nc = c.names.size();
    bool column = false;
    double stages = nan, condenser = c.condenser, reboiler = c.reboiler;
    for (const Line& l : r.need("Operation")) {
        if (l.numbers.empty())
            continue;
        if (l.label == "Operation Column")
            column = true;
        else if (starts_with(l.label, "Condenser"))
            condenser = single(l, "Operation");
        else if (starts_with(l.label, "Reboiler"))
            reboiler = single(l, "Operation");
        else if (l.label == "Stages")
            stages = single(l, "Operation");
        else if (l.label == "Pumparound stages" || l.label == "Interconnections") {
            const double v = single(l, "Operation");
            const bool pumps = l.label == "Pumparound stages";
            if (!whole_in(v, 0, max_stages))
                refuse("[Operation]: " + std::string(l.label) + " " + shown(v) +
                       " is out of range (0 to " + std::to_string(max_stages) + ")");
            if (v > 0 && pumps)
                refuse("the ChemSep column has pump-arounds (" + shown(v) +
                       "), which are not converted");
            if (v > 0)
                refuse("the ChemSep column has interconnected sections (a divided wall, " +
                       shown(v) + " interconnections), which are not converted");
        }
    }
    if (!column)
        refuse("the ChemSep unit is not a column");
    if (!whole_in(stages, 1, max_stages))
        refuse("the ChemSep column's stage count " + shown(stages) + " is out of range (1 to " +
               std::to_string(max_stages) + ")");
    const int n = c.stages = static_cast<int>(stages);
    if (condenser != 1 && condenser != 3 && condenser != 4 && condenser != 5)
        refuse("unknown ChemSep condenser code " + shown(condenser));
    if (reboiler != 1 && reboiler != 2 && reboiler != 3 && reboiler != 5)
        refuse("unknown ChemSep reboiler code " + shown(reboiler));
    c.condenser = static_cast<int>(condenser);
    c.reboiler = static_cast<int>(reboiler);
    if (nc * static_cast<std::size_t>(n) > max_values)
        refuse("the ChemSep column has " + std::to_string(n) + " stages of " + std::to_string(nc) +
               " components, more than the " + std::to_string(max_values) +
               " stage compositions this program reads");
    if (const auto* s = r.sep.section("Enthalpy"))
        for (const Line& l : *s) {
            if (l.numbers.empty())
                continue;
            if (starts_with(l.label, "Enthalpy reference state"))
                c.liquid_reference = single(l, "Enthalpy") == 2;
            else if (starts_with(l.label, "Formation enthalpies"))
                c.formation_enthalpies = single(l, "Enthalpy") == 2;
            else if (starts_with(l.label, "Enthalpy reference temperature") &&
                     std::isfinite(single(l, "Enthalpy")))
                c.reference_temperature = l.numbers[0];
        }
}

/// The feeds, each with its stage, mode and component flows, and the side draws.
void read_feeds_and_side_draws(Reader& r, SepColumn& c)
{
    const std::size_t nc = c.names.size();
    const int n = c.stages;
    for (const Line& l : r.need("Feeds")) {
        // "5 Stage Feed1{split}": the feed's name is its port's, which the user may have given
        // ("1 Stage Entr-Rich{split}").
        if (starts_with(l.label, "Stage ") && l.label.find('{') != std::string_view::npos &&
            !l.numbers.empty()) {
            const double stage = single(l, "Feeds");
            Feed f;
            if (l.label.find("{split-below}") != std::string_view::npos)
                f.mode = FeedMode::SplitBelow;
            else if (l.label.find("{not-split}") != std::string_view::npos)
                f.mode = FeedMode::NotSplit;
            else if (l.label.find("{split}") != std::string_view::npos)
                f.mode = FeedMode::Split;
            else
                refuse("unknown ChemSep feed mode in \"" + std::string(l.label) + "\"");
            if (!whole_in(stage, 1, n))
                refuse("a ChemSep feed enters stage " + shown(stage) + " of a column of " +
                       std::to_string(n));
            if (c.feeds.size() == max_ports)
                refuse("[Feeds] lists more than " + std::to_string(max_ports) + " feeds");
            f.stage = static_cast<int>(stage);
            c.feeds.push_back(f);
        } else if (starts_with(l.label, "Component") && l.label.ends_with("flow") &&
                   !c.feeds.empty() && !l.numbers.empty()) {
            if (c.feeds.back().component_flows.size() == nc)
                refuse("a ChemSep feed lists a different number of component flows");
            c.feeds.back().component_flows.push_back(single(l, "Feeds"));
        }
    }
    for (const auto& f : c.feeds)
        if (f.component_flows.size() != nc)
            refuse("a ChemSep feed lists a different number of component flows");
    if (const auto* s = r.sep.section("SideStreams"))
        for (const Line& l : *s) {
            if (starts_with(l.label, "Stage ") && !l.numbers.empty()) {
                const double st = single(l, "SideStreams");
                if (!whole_in(st, 1, n))
                    refuse("a ChemSep side stream leaves stage " + shown(st) +
                           ", outside the column of " + std::to_string(n));
                if (c.side_draws.size() == max_ports)
                    refuse("[SideStreams] lists more than " + std::to_string(max_ports) +
                           " side streams");
                c.side_draws.push_back({static_cast<int>(st), false});
            } else if (starts_with(l.label, "Phase") && !l.numbers.empty() && !c.side_draws.empty())
                c.side_draws.back().vapour = single(l, "SideStreams") == 1;
        }
    if ((c.feeds.size() + c.side_draws.size() + 2) * nc * 3 > max_values)
        refuse("the ChemSep column has " + std::to_string(c.feeds.size()) + " feeds and " +
               std::to_string(c.side_draws.size()) + " side streams of " + std::to_string(nc) +
               " components, more than this program reads");
}

/// The converged results: the stage profiles, energies, properties and compositions.
void read_results(Reader& r, SepColumn& c)
{
    const std::size_t nc = c.names.size();
    const int n = c.stages;
    if (!r.sep.section("Results") || !r.sep.section("Profiles"))
        refuse("the ChemSep column has no results");
    for (const Line& l : *r.sep.section("Results"))
        if (l.label == "Converged" && !l.numbers.empty() && single(l, "Results") != 1)
            refuse("the ChemSep column's results did not converge");
    for (const auto& row : stage_table(r.need("Profiles"), "Profiles", n, {5})) {
        c.temperature.push_back(row[0]);
        c.pressure.push_back(row[1]);
        c.vapour_flow.push_back(row[2]);
        c.liquid_flow.push_back(row[3]);
        c.duty.push_back(row[4]);
    }
    // Vapour and liquid enthalpies and entropies, the liquid's excess enthalpy of mixing.
    if (const auto* s = r.sep.section("Enthalpies/Entropies"))
        for (const auto& row : stage_table(*s, "Enthalpies/Entropies", n, {5})) {
            c.vapour_enthalpy.push_back(row[0]);
            c.liquid_enthalpy.push_back(row[1]);
            c.vapour_entropy.push_back(row[2]);
            c.liquid_entropy.push_back(row[3]);
        }
    // Molecular weight, density, viscosity, heat capacity, conductivity, (liquid: surface
    // tension,) standard density; older versions leave the standard density out.
    if (const auto* s = r.sep.section("Vapour Properties"); s && s->begin() != s->end())
        c.vapour_properties = stage_table(*s, "Vapour Properties", n, {5, 6});
    if (const auto* s = r.sep.section("Liquid Properties"); s && s->begin() != s->end())
        c.liquid_properties = stage_table(*s, "Liquid Properties", n, {6, 7});
    composition_blocks(r.need("Vapour phase compositions"), "Vapour phase compositions", n, nc,
                       c.y);
    composition_blocks(r.need("Liquid phase compositions"), "Liquid phase compositions", n, nc,
                       c.x);
}

/// The blocks of the feed streams and the products.
void read_stream_blocks(const SepFile& sep, SepColumn& c)
{
    const std::size_t nc = c.names.size();
    const int n = c.stages;
    for (std::size_t k = 1; k <= c.feeds.size(); ++k) {
        std::string name = "Reflashed Feed stream " + std::to_string(k);
        const auto* s = sep.section(name);
        if (!s)
            s = sep.section(name = "Feed stream " + std::to_string(k));
        StreamBlock b;
        if (!s || !stream_block(*s, name, nc, n, b))
            refuse("the ChemSep text has no readable block for feed " + std::to_string(k));
        c.feed_streams.push_back(std::move(b));
    }
    auto product = [&](const std::string& name) -> std::optional<StreamBlock> {
        const auto* s = sep.section(name);
        StreamBlock b;
        if (!s || !stream_block(*s, name, nc, n, b))
            return std::nullopt;
        return b;
    };
    c.top = product("Top product");
    c.bottom = product("Bottom product");
    if (!c.top || !c.bottom)
        refuse("the ChemSep text has no readable top or bottom product block");
    for (std::size_t k = 1; k <= c.side_draws.size(); ++k) {
        // "[Side stream 1 from stage 9]"; older versions print "[Side stream 1]".
        std::string name = "Side stream " + std::to_string(k);
        const auto* s = sep.section(name);
        if (!s)
            s = sep.section(name += " from stage");
        StreamBlock b;
        if (!s || !stream_block(*s, name, nc, n, b))
            refuse("the ChemSep text has no readable block for side stream " + std::to_string(k));
        c.side_streams.push_back(std::move(b));
    }
}

SepColumn column_of(const SepFile& sep)
{
    Reader r{sep};
    SepColumn c;
    read_components(r, c);
    read_operation(r, c);
    read_feeds_and_side_draws(r, c);
    read_results(r, c);
    read_stream_blocks(sep, c);
    return c;
}

} // namespace

Outcome<SepColumn> read_column(const SepFile& sep)
{
    try {
        return column_of(sep);
    } catch (Refusal& r) {
        return std::move(r.why);
    }
}

} // namespace dwsim::chemsep
