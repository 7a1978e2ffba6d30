// From a flowsheet's bytes to a summary document.

#include "dwsim/import.h"

#include "archive.h"
#include "dwsim/names.h"
#include "estimate.h"
#include "flowsheet.h"

#include "dwsim/chemsep.h"
#include "dwsim/thermo.h"
#include "toolkit/document.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <new>
#include <optional>
#include <stdexcept>

namespace dwsim {
namespace detail {

namespace {

// The first `n` characters of a date or version text, which real files give
// in plain ASCII: any other byte becomes '?', so that cutting the text can
// never split a character.
std::string printable_ascii(std::string_view text, std::size_t n)
{
    std::string out(text.substr(0, n));
    for (char& c : out)
        if (c < 0x20 || c > 0x7e)
            c = '?';
    return out;
}

} // namespace

std::string Flowsheet::tag(const std::string& id) const
{
    const auto it = tags.find(id);
    // An object without a tag goes by its identifier, which the file may give
    // in any bytes.
    return it == tags.end() || it->second.empty() ? valid_utf8(id) : it->second;
}

int Flowsheet::compound_index(std::string_view name) const
{
    auto it = compound_at.find(std::string(name));
    if (it == compound_at.end())
        it = compound_at.find(valid_utf8(name)); // as the Compounds list keeps it
    return it == compound_at.end() ? -1 : it->second;
}

std::string_view trim(std::string_view s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos)
        return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::string_view child_text(pugi::xml_node node, const char* name)
{
    return trim(node.child(name).text().get());
}

double to_number(std::string_view text)
{
    text = trim(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size())
        return std::numeric_limits<double>::quiet_NaN();
    return v;
}

double required_number(pugi::xml_node node, const char* name, const std::string& where)
{
    if (!node.child(name))
        fail(where + " has no " + name);
    const std::string_view t = child_text(node, name);
    const double v = to_number(t);
    if (!std::isfinite(v))
        fail(where + "/" + name + " is not a finite number: \"" + std::string(t.substr(0, 40)) +
             "\"");
    return v;
}

std::vector<double> number_list(std::string_view text, const std::string& where)
{
    text = trim(text);
    if (text.size() < 2 || text.front() != '{' || text.back() != '}')
        fail(where + " is not a list {a; b; ...}");
    text = trim(text.substr(1, text.size() - 2));
    std::vector<double> v;
    while (!text.empty()) {
        const auto semi = text.find(';');
        const std::string_view item = trim(text.substr(0, semi));
        const double x = to_number(item);
        if (!std::isfinite(x))
            fail(where + " holds a value that is not a finite number: \"" +
                 std::string(item.substr(0, 40)) + "\"");
        v.push_back(x);
        if (semi == std::string_view::npos)
            break;
        text = text.substr(semi + 1);
    }
    return v;
}

std::string valid_utf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = byte(i);
        std::size_t len = c < 0x80             ? 1
                          : (c & 0xE0) == 0xC0 ? 2
                          : (c & 0xF0) == 0xE0 ? 3
                          : (c & 0xF8) == 0xF0 ? 4
                                               : 0;
        bool ok = len > 0 && i + len <= text.size();
        for (std::size_t k = 1; ok && k < len; ++k)
            ok = (byte(i + k) & 0xC0) == 0x80;
        if (ok && len > 1) {
            unsigned cp = c & (0xFFu >> (len + 1));
            for (std::size_t k = 1; k < len; ++k)
                cp = (cp << 6) | (byte(i + k) & 0x3Fu);
            static constexpr unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
            ok = cp >= least[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        if (ok) {
            out.append(text.substr(i, len));
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

} // namespace detail

namespace {

using namespace detail;

constexpr int max_depth = 256;
constexpr std::string_view root_name = "DWSIM_Simulation_Data";

std::string in_quotes(std::string_view s)
{
    return "\"" + std::string(s) + "\"";
}

std::string_view without_bom(std::string_view s)
{
    if (s.starts_with("\xEF\xBB\xBF"))
        s.remove_prefix(3);
    return s;
}

/// The name of the first element of an XML text, skipping the declaration,
/// comments, processing instructions and a DOCTYPE; "" when none is in `head`.
std::string_view first_element(std::string_view head)
{
    std::string_view s = without_bom(head);
    for (;;) {
        const auto lt = s.find('<');
        if (lt == std::string_view::npos || trim(s.substr(0, lt)).size() != 0)
            return {};
        s.remove_prefix(lt);
        if (s.starts_with("<?")) {
            const auto e = s.find("?>");
            if (e == std::string_view::npos)
                return {};
            s.remove_prefix(e + 2);
        } else if (s.starts_with("<!--")) {
            const auto e = s.find("-->");
            if (e == std::string_view::npos)
                return {};
            s.remove_prefix(e + 3);
        } else if (s.starts_with("<!DOCTYPE")) {
            // Passed over here so that the reader, which refuses it, says so.
            const auto gt = s.find('>'), open = s.find('[');
            const auto end = open < gt ? s.find("]>", open) : gt;
            if (end == std::string_view::npos)
                return {};
            s.remove_prefix(s[end] == ']' ? end + 2 : end + 1);
        } else if (s.starts_with("<!")) {
            return {};
        } else {
            s.remove_prefix(1);
            const auto e = s.find_first_of(" \t\r\n/>");
            return s.substr(0, e);
        }
    }
}

/// The ASCII characters of a UTF-16 text's start (either byte order, with or without a byte
/// order mark), enough to find its first element; "" when `head` does not look like UTF-16.
/// DWSIM writes UTF-8, but a flowsheet saved again by another tool may be UTF-16, which the XML
/// reader takes as it is.
std::string utf16_head(std::string_view head)
{
    bool little = false;
    if (head.starts_with("\xFF\xFE"))
        little = true;
    else if (head.starts_with("\xFE\xFF"))
        little = false;
    else if (head.size() >= 2 && head[0] == '<' && head[1] == '\0')
        little = true;
    else if (head.size() >= 2 && head[0] == '\0' && head[1] == '<')
        little = false;
    else
        return {};
    std::string ascii;
    for (std::size_t i = 0; i + 1 < head.size(); i += 2) {
        const unsigned char lo = static_cast<unsigned char>(head[little ? i : i + 1]);
        const unsigned char hi = static_cast<unsigned char>(head[little ? i + 1 : i]);
        if (hi == 0 && lo < 0x80)
            ascii += static_cast<char>(lo);
        else if (!(i == 0 && (lo == 0xFF || lo == 0xFE)))
            ascii += '?';
    }
    return ascii;
}

bool names_flowsheet_root(std::string_view head)
{
    if (first_element(head) == root_name)
        return true;
    const std::string ascii = utf16_head(head);
    return !ascii.empty() && first_element(ascii) == root_name;
}

class DepthCheck : public pugi::xml_tree_walker {
  public:
    bool too_deep = false;
    bool for_each(pugi::xml_node&) override
    {
        if (depth() > max_depth) {
            too_deep = true;
            return false;
        }
        return true;
    }
};

enum class Kind {
    Distillation,
    Absorber,
    ReboiledAbsorber,
    RefluxedAbsorber,
    ChemSep,
    Shortcut,
    Other
};

struct Block {
    std::string object, name, type;
    Kind kind = Kind::Other;
    std::optional<ColumnResult> column;
    std::vector<EnergyPort> energy;
    std::string mark, fault; ///< a column that cannot be read: why
    int pumparounds = 0;
};

std::string_view class_name(std::string_view type)
{
    const auto dot = type.rfind('.');
    return dot == std::string_view::npos ? type : type.substr(dot + 1);
}

bool is_true(std::string_view s)
{
    return s == "true" || s == "True";
}

std::string to_lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string upper12(std::string_view s)
{
    std::string t = ascii_upper(s);
    std::erase(t, '-');
    return t.substr(0, 12);
}

/// Classifies a unit operation; false for streams, which are not blocks.
bool classify(pugi::xml_node obj, Block& b)
{
    const std::string_view cls = class_name(child_text(obj, "Type"));
    if (cls == "MaterialStream" || cls == "EnergyStream")
        return false;
    if (cls == "DistillationColumn") {
        if (is_true(child_text(obj, "ReboiledAbsorber")))
            b.kind = Kind::ReboiledAbsorber;
        else if (is_true(child_text(obj, "RefluxedAbsorber")))
            b.kind = Kind::RefluxedAbsorber;
        else
            b.kind = Kind::Distillation;
    } else if (cls == "AbsorptionColumn") {
        b.kind = Kind::Absorber;
    } else if (cls == "ReboiledAbsorber") {
        b.kind = Kind::ReboiledAbsorber;
    } else if (cls == "RefluxedAbsorber") {
        b.kind = Kind::RefluxedAbsorber;
    } else if (cls == "ShortcutColumn") {
        b.kind = Kind::Shortcut;
    } else if (cls == "CapeOpenUO" &&
               std::string_view(obj.child("CAPEOPEN_Object_Info").child_value("Name"))
                       .find("ChemSep") != std::string_view::npos) {
        b.kind = Kind::ChemSep;
    }
    switch (b.kind) {
    case Kind::Distillation:
        b.type = "DISTILLATION";
        break;
    case Kind::Absorber:
        b.type = "ABSORBER";
        break;
    case Kind::ReboiledAbsorber:
        b.type = "REB-ABSORBER";
        break;
    case Kind::RefluxedAbsorber:
        b.type = "REF-ABSORBER";
        break;
    case Kind::ChemSep:
        b.type = "CHEMSEP";
        break;
    case Kind::Shortcut:
        b.type = "SHORTCUT";
        break;
    case Kind::Other:
        b.type = upper12(cls);
        // A CAPE-OPEN unit says what it is by its own name ("Thermal Energy Mixer").
        if (cls == "CapeOpenUO")
            if (std::string t = ascii_upper(child_text(obj.child("CAPEOPEN_Object_Info"), "Name"));
                !t.empty())
                b.type = t.substr(0, 12);
        break;
    }
    if (b.type.empty())
        b.type = "UNIT";
    return true;
}

/// `text` on one line (control characters as blanks), cut to at most `bytes`
/// bytes without splitting a UTF-8 sequence.
std::string one_line(const std::string& text, std::size_t bytes)
{
    std::string t = text;
    for (char& c : t)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    if (t.size() > bytes) {
        std::size_t n = bytes;
        while (n > 0 && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80)
            --n;
        t.resize(n);
    }
    return t;
}

// --- the summary document -------------------------------------------------

/// Thrown when a value for the document is not a finite number; what() names it.
struct NotFinite : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// `value` for the document: never -0 (a plain 0), never anything not finite.
double finite(double value, std::string_view what)
{
    if (!std::isfinite(value))
        throw NotFinite(std::string(what));
    return value == 0 ? 0.0 : value;
}

/// `s` as a field of the document. Every text the import makes fits its field;
/// one that does not is the import's own fault, and said to be.
template <std::size_t W> toolkit::Text<W> field(std::string_view s)
{
    toolkit::Text<W> t;
    if (!t.assign(s))
        fail("internal fault: the text \"" + one_line(std::string(s), 100) +
             "\" does not fit the summary document's " + std::to_string(W) + "-character field");
    return t;
}

using Id = toolkit::Text<simdata::kIdWidth>;
using Name = toolkit::Text<simdata::kNameWidth>;
using Units = toolkit::Text<simdata::kUnitsWidth>;
using Short = toolkit::Text<simdata::kShortWidth>;

struct DocumentBuilder {
    toolkit::Document& doc;
    toolkit::LabelTable labels;
    const std::vector<std::string>& comp_ids;

    void prop(toolkit::Stream& st, std::string_view name, std::string_view phase,
              std::string_view basis, std::string_view component, double value,
              std::string_view desc, std::string_view units)
    {
        toolkit::PropertyLabel l;
        l.name = field<simdata::kNameWidth>(name);
        l.phase = field<simdata::kIdWidth>(phase);
        l.basis = field<simdata::kShortWidth>(basis);
        l.component = field<simdata::kIdWidth>(component);
        l.desc = field<simdata::kNameWidth>(desc);
        l.units = field<simdata::kUnitsWidth>(units);
        // Every stream lists the same properties in the same order.
        const std::size_t k = st.properties.size();
        const std::uint32_t hint =
            doc.streams.size() > 1 && k < doc.streams[doc.streams.size() - 2].properties.size()
                ? doc.streams[doc.streams.size() - 2].properties[k].label
                : std::numeric_limits<std::uint32_t>::max();
        st.properties.push_back({labels.index(l, hint), finite(value, name)});
    }

    void material(const std::string& id, const StreamState& s)
    {
        toolkit::Stream& st = doc.streams.emplace_back();
        st.id = field<simdata::kIdWidth>(id);
        st.type = field<simdata::kIdWidth>("MATERIAL");
        const std::size_t nc = comp_ids.size();
        auto frac = [&](const std::vector<double>& v, std::size_t i) {
            return i < v.size() ? v[i] : 0.0;
        };
        prop(st, "TEMP", "TOTAL", "", "", s.temperature, "TEMPERATURE", "K");
        prop(st, "PRES", "TOTAL", "", "", s.pressure, "PRESSURE", "N/SQM");
        prop(st, "VFRAC", "TOTAL", "", "", s.vapour_fraction, "", "");
        prop(st, "LFRAC", "TOTAL", "", "", 1 - s.vapour_fraction, "", "");
        prop(st, "MOLEFLMX", "TOTAL", "", "", s.flow, "MOLE-FLOW", "KMOL/SEC");
        prop(st, "MOLEFLMX", "LIQUID", "", "", s.liquid_flow, "MOLE-FLOW", "KMOL/SEC");
        prop(st, "MOLEFLMX", "VAPOR", "", "", s.vapour_flow, "MOLE-FLOW", "KMOL/SEC");
        for (std::size_t i = 0; i < nc; ++i)
            prop(st, "MOLEFLOW", "TOTAL", "", comp_ids[i], frac(s.z, i) * s.flow, "MOLE-FLOW",
                 "KMOL/SEC");
        for (std::size_t i = 0; i < nc; ++i)
            prop(st, "MOLEFLOW", "LIQUID", "", comp_ids[i], frac(s.x, i) * s.liquid_flow,
                 "MOLE-FLOW", "KMOL/SEC");
        for (std::size_t i = 0; i < nc; ++i)
            prop(st, "MOLEFLOW", "VAPOR", "", comp_ids[i], frac(s.y, i) * s.vapour_flow,
                 "MOLE-FLOW", "KMOL/SEC");
        for (std::size_t i = 0; i < nc; ++i)
            prop(st, "MOLEFRAC", "TOTAL", "", comp_ids[i], frac(s.z, i), "MOLE-FRAC", "");
        for (std::size_t i = 0; i < nc; ++i)
            prop(st, "MOLEFRAC", "LIQUID", "", comp_ids[i], frac(s.x, i), "MOLE-FRAC", "");
        for (std::size_t i = 0; i < nc; ++i)
            prop(st, "MOLEFRAC", "VAPOR", "", comp_ids[i], frac(s.y, i), "MOLE-FRAC", "");
        prop(st, "HMX", "TOTAL", "MOLE", "", s.enthalpy, "ENTHALPY", "J/KMOL");
        prop(st, "HMX", "LIQUID", "MOLE", "", s.liquid_enthalpy, "ENTHALPY", "J/KMOL");
        prop(st, "HMX", "VAPOR", "MOLE", "", s.vapour_enthalpy, "ENTHALPY", "J/KMOL");
        prop(st, "SMX", "TOTAL", "MOLE", "", s.entropy, "ENTROPY", "J/KMOL-K");
        prop(st, "SMX", "LIQUID", "MOLE", "", s.liquid_entropy, "ENTROPY", "J/KMOL-K");
        prop(st, "SMX", "VAPOR", "MOLE", "", s.vapour_entropy, "ENTROPY", "J/KMOL-K");
        if (std::isfinite(s.molecular_weight))
            prop(st, "MW", "TOTAL", "", "", s.molecular_weight, "MOLE-WEIGHT", "");
    }

    void heat(const std::string& id)
    {
        toolkit::Stream& st = doc.streams.emplace_back();
        st.id = field<simdata::kIdWidth>(id);
        st.type = field<simdata::kIdWidth>("HEAT");
    }

    static std::vector<double> values(const std::vector<double>& v, std::string_view what)
    {
        std::vector<double> out;
        out.reserve(v.size());
        for (const double x : v)
            out.push_back(finite(x, what));
        return out;
    }

    static toolkit::Profile profile(std::string_view id, std::string_view desc,
                                    std::string_view units, const std::vector<double>& v)
    {
        return {field<simdata::kNameWidth>(id), field<simdata::kNameWidth>(desc),
                field<simdata::kUnitsWidth>(units), values(v, id)};
    }

    /// Rows of one value per component, one row per stage, as stage-major values.
    static toolkit::Profile composition(std::string_view id,
                                        const std::vector<std::vector<double>>& rows)
    {
        toolkit::Profile p{
            field<simdata::kNameWidth>(id), field<simdata::kNameWidth>("MOLE-FRAC"), {}, {}};
        for (const auto& row : rows)
            for (const double x : row)
                p.values.push_back(finite(x, id));
        return p;
    }

    static toolkit::TraySet tray_set(std::string_view phase, const std::vector<double>& v)
    {
        toolkit::TraySet t;
        t.name = field<simdata::kNameWidth>("SMX");
        t.phase = field<simdata::kIdWidth>(phase);
        t.basis = field<simdata::kShortWidth>("MOLE");
        t.desc = field<simdata::kNameWidth>("MOLE-ENTROPY");
        t.units = field<simdata::kUnitsWidth>("J/KMOL-K");
        t.values = values(v, "SMX");
        return t;
    }

    toolkit::Column column(const ColumnResult& c) const
    {
        const std::size_t n = c.temperature.size();
        toolkit::Column col;
        col.stages = static_cast<simdata::i32>(n);
        for (const std::string& id : comp_ids)
            col.components.push_back(field<simdata::kIdWidth>(id));
        static const char* const catalogue[] = {"B_TEMP",   "B_PRES",   "LIQ_FLOW", "VAP_FLOW",
                                                "LIQ_ENTH", "VAP_ENTH", "DUTY",     "FEED_FLOW",
                                                "X",        "Y"};
        for (int i = 0; i < 10; ++i)
            col.catalogue.push_back({i + 1, field<simdata::kNameWidth>(catalogue[i])});
        col.profiles = {
            profile("B_TEMP", "TEMPERATURE", "K", c.temperature),
            profile("B_PRES", "PRESSURE", "N/SQM", c.pressure),
            profile("LIQ_FLOW", "MOLE-FLOW", "KMOL/SEC", c.liquid_flow),
            profile("VAP_FLOW", "MOLE-FLOW", "KMOL/SEC", c.vapour_flow),
            profile("LIQ_ENTH", "MOLE-ENTHALP", "J/KMOL", c.liquid_enthalpy),
            profile("VAP_ENTH", "MOLE-ENTHALP", "J/KMOL", c.vapour_enthalpy),
            profile("DUTY", "HEAT", "WATT", c.duty),
            profile("FEED_FLOW", "MOLE-FLOW", "KMOL/SEC", c.feed_flow),
        };
        col.compositions = {composition("X", c.x), composition("Y", c.y)};
        for (std::size_t k = 0; k < n; ++k)
            col.tray_stages.push_back(static_cast<simdata::i32>(k + 1));
        col.tray_sets = {tray_set("LIQUID", c.liquid_entropy), tray_set("VAPOR", c.vapour_entropy)};
        return col;
    }
};

const char* port_label(PortKind k)
{
    switch (k) {
    case PortKind::Feed:
        return "F(IN";
    case PortKind::LiquidDistillate:
        return "LD(O";
    case PortKind::VapourDistillate:
        return "VD(O";
    case PortKind::Bottoms:
        return "B(OU";
    case PortKind::LiquidSideDraw:
    case PortKind::VapourSideDraw:
        return "SP(O";
    }
    return "";
}

toolkit::Document build_document(const Flowsheet& fs, const std::vector<Block>& blocks,
                                 const std::vector<std::string>& block_ids, bool estimated)
{
    // The streams at column ports, each once, in order of first appearance.
    std::vector<std::string> stream_objects;
    std::vector<const StreamState*> stream_states;
    std::map<std::string, std::size_t> stream_index;
    auto add_stream = [&](const std::string& object, const StreamState* s) {
        if (stream_index.emplace(object, stream_objects.size()).second) {
            stream_objects.push_back(object);
            stream_states.push_back(s);
        }
    };
    for (const Block& b : blocks) {
        if (!b.column)
            continue;
        for (const Port& p : b.column->ports)
            add_stream(p.stream.id, &p.stream);
        for (const EnergyPort& e : b.energy)
            add_stream(e.stream, nullptr);
    }
    std::vector<std::string> stream_names;
    for (std::size_t i = 0; i < stream_objects.size(); ++i)
        stream_names.push_back(stream_states[i] && !stream_states[i]->name.empty()
                                   ? stream_states[i]->name
                                   : fs.tag(stream_objects[i]));
    const std::vector<std::string> stream_ids = short_ids(stream_names, 8, "S");

    std::vector<std::string> names, formulas, cas;
    for (const Compound& c : fs.compounds) {
        names.push_back(c.name);
        formulas.push_back(c.formula);
        cas.push_back(c.cas);
    }
    const std::vector<std::string> comp_ids = component_ids(names, formulas, cas);

    toolkit::Document doc;
    DocumentBuilder w{doc, toolkit::LabelTable(doc.labels), comp_ids};
    doc.run_id = field<simdata::kIdWidth>(fs.source);
    doc.date = field<80>(printable_ascii(child_text(fs.root.child("GeneralInfo"), "SavedOn"), 19));
    doc.title =
        field<20>(printable_ascii(fs.source + (fs.version.empty() ? "" : " " + fs.version), 20));
    const std::string kind = fs.source == "DWSIM" ? "DWSIM flowsheet" : "ChemSep column file";
    doc.description = field<80>(
        estimated ? kind + "; stage enthalpies and entropies estimated (ideal model)" : kind);
    doc.streams.reserve(stream_objects.size());
    for (std::size_t i = 0; i < stream_objects.size(); ++i) {
        if (stream_states[i])
            w.material(stream_ids[i], *stream_states[i]);
        else
            w.heat(stream_ids[i]);
    }
    doc.blocks.reserve(blocks.size());
    for (std::size_t bi = 0; bi < blocks.size(); ++bi) {
        const Block& b = blocks[bi];
        toolkit::Block& out = doc.blocks.emplace_back();
        out.id = field<simdata::kIdWidth>(block_ids[bi]);
        out.type = field<simdata::kNameWidth>(b.type);
        out.name = one_line(b.name, 200);
        if (!b.column)
            continue;
        int info = 0;
        auto port = [&](std::vector<toolkit::Port>& list, const std::string& object,
                        std::string_view label, int stage) {
            list.push_back(
                {stream_index.at(object), field<simdata::kShortWidth>(label), stage, ++info});
        };
        for (const Port& p : b.column->ports)
            if (p.kind == PortKind::Feed)
                port(out.inlets, p.stream.id, port_label(p.kind), p.stage);
        for (const EnergyPort& e : b.energy)
            if (e.inlet)
                port(out.inlets, e.stream, "QR(I", e.stage);
        for (const Port& p : b.column->ports)
            if (p.kind != PortKind::Feed)
                port(out.outlets, p.stream.id, port_label(p.kind), p.stage);
        for (const EnergyPort& e : b.energy)
            if (!e.inlet)
                port(out.outlets, e.stream, "", e.stage);
        out.column = w.column(*b.column);
    }
    return doc;
}

/// The material streams attached to the graphic object of `id`: inlets first.
std::vector<chemsep::ConnectedStream> attached_streams(const Flowsheet& fs, const std::string& id)
{
    std::vector<chemsep::ConnectedStream> streams;
    const auto g = fs.graphics.find(id);
    if (g == fs.graphics.end())
        return streams;
    for (const bool inlet : {true, false}) {
        const char* side = inlet ? "InputConnectors" : "OutputConnectors";
        const char* other = inlet ? "AttachedFromObjID" : "AttachedToObjID";
        for (pugi::xml_node c : g->second.child(side).children("Connector")) {
            if (!is_true(c.attribute("IsAttached").value()))
                continue;
            const std::string sid = c.attribute(other).value();
            const auto o = fs.objects.find(sid);
            if (o == fs.objects.end() ||
                class_name(child_text(o->second, "Type")) != "MaterialStream")
                continue;
            streams.push_back({sid, fs.tag(sid), inlet, component_flows(fs, sid)});
        }
    }
    return streams;
}

/// Refuses a column whose profiles a column data file cannot hold: lengths other than the
/// stage count, values that are not finite, temperatures and pressures outside what the ideal
/// model and the file accept, negative flows, mole fractions outside [0, 1].
void check_profiles(const ColumnResult& c, const std::string& where)
{
    const std::size_t n = c.temperature.size(), nc = c.compounds.size();
    auto sized = [&](const std::vector<double>& v, const char* what, bool may_be_empty) {
        if (v.size() != n && !(may_be_empty && v.empty()))
            fail(where + ": the " + what + " profile holds " + std::to_string(v.size()) +
                 " values for " + std::to_string(n) + " stages");
    };
    sized(c.pressure, "pressure", false);
    sized(c.liquid_flow, "liquid flow", false);
    sized(c.vapour_flow, "vapour flow", false);
    sized(c.duty, "duty", false);
    sized(c.feed_flow, "feed flow", false);
    sized(c.liquid_enthalpy, "liquid enthalpy", true);
    sized(c.vapour_enthalpy, "vapour enthalpy", true);
    sized(c.liquid_entropy, "liquid entropy", true);
    sized(c.vapour_entropy, "vapour entropy", true);
    if (c.x.size() != n || c.y.size() != n)
        fail(where + ": the composition profiles do not have one row per stage");
    auto stage_value = [&](std::size_t k, double v, const char* what, double lo, double hi) {
        if (!(std::isfinite(v) && v >= lo && v <= hi))
            fail(where + ": stage " + std::to_string(k + 1) + "'s " + what +
                 " is out of range: " + std::to_string(v));
    };
    constexpr double big = 1e30;
    for (std::size_t k = 0; k < n; ++k) {
        stage_value(k, c.temperature[k], "temperature [K]", 1e-3, 5000);
        stage_value(k, c.pressure[k], "pressure [Pa]", 1e-3, 1e9);
        // Saved flowsheets are not always converged: a trace of negative flow or mole fraction
        // is what was stored; a flow far below zero is not a column's.
        stage_value(k, c.liquid_flow[k], "liquid flow [kmol/s]", -1e-3, 1e9);
        stage_value(k, c.vapour_flow[k], "vapour flow [kmol/s]", -1e-3, 1e9);
        stage_value(k, c.duty[k], "duty [W]", -big, big);
        stage_value(k, c.feed_flow[k], "feed flow [kmol/s]", -1e-3, 1e9);
        for (const auto* v : {&c.liquid_enthalpy, &c.vapour_enthalpy})
            if (!v->empty())
                stage_value(k, (*v)[k], "enthalpy [J/kmol]", -big, big);
        for (const auto* v : {&c.liquid_entropy, &c.vapour_entropy})
            if (!v->empty())
                stage_value(k, (*v)[k], "entropy [J/kmol/K]", -big, big);
        for (const auto* rows : {&c.x, &c.y}) {
            if ((*rows)[k].size() != nc)
                fail(where + ": stage " + std::to_string(k + 1) +
                     "'s composition does not list every compound");
            for (double f : (*rows)[k])
                stage_value(k, f, "mole fraction", -1, 2);
        }
    }
}

/// The estimator's notes on the compounds present on any stage of `col`.
std::vector<std::string> compound_notes(const Flowsheet& fs, const ColumnResult& col)
{
    std::vector<double> used(fs.compounds.size(), 0.0);
    for (const auto* rows : {&col.x, &col.y})
        for (const auto& row : *rows)
            for (std::size_t i = 0; i < row.size() && i < used.size(); ++i)
                used[i] += row[i];
    return fs.estimator->notes(used);
}

/// Every enthalpy and entropy of a port stream from the ideal model: each phase at the stream's
/// T and P and its own composition (the overall one when the phase's is not given), the totals
/// weighted by the vapour fraction.
void estimate_stream(const Flowsheet& fs, StreamState& st, const std::string& where,
                     std::vector<simdata::Warning>& warnings)
{
    const std::vector<double>& x = st.x.empty() ? st.z : st.x;
    const std::vector<double>& y = st.y.empty() ? st.z : st.y;
    const PhaseValues l = fs.estimator->liquid(st.temperature, st.pressure, x);
    const PhaseValues v = fs.estimator->vapour(st.temperature, st.pressure, y);
    const double vf = st.vapour_fraction;
    st.liquid_enthalpy = l.enthalpy;
    st.liquid_entropy = l.entropy;
    st.vapour_enthalpy = v.enthalpy;
    st.vapour_entropy = v.entropy;
    st.enthalpy = vf * v.enthalpy + (1 - vf) * l.enthalpy;
    st.entropy = vf * v.entropy + (1 - vf) * l.entropy;
    warnings.push_back({{},
                        where + ": stream " + in_quotes(st.name.empty() ? st.id : st.name) +
                            ": enthalpies and entropies estimated with an ideal model",
                        true});
}

std::optional<ColumnResult> sep_column(const Flowsheet& fs, std::string sep_text, Block& b,
                                       const std::string& where,
                                       std::vector<chemsep::ConnectedStream> streams,
                                       std::vector<simdata::Warning>& warnings);

/// The mark a block list shows beside a ChemSep unit refused for `why`.
std::string chemsep_mark(std::string_view why)
{
    if (why.find("has no results") != std::string_view::npos)
        return "no results";
    if (why.find("did not converge") != std::string_view::npos)
        return "not converged";
    if (why.find("pump-around") != std::string_view::npos)
        return "pump-arounds";
    if (why.find("interconnected") != std::string_view::npos)
        return "interconnected";
    return {};
}

/// A ChemSep unit embedded as a CAPE-OPEN unit: its column, or nothing for a unit that is not
/// a column (then `b.type` says what it is).
std::optional<ColumnResult> read_chemsep(const Flowsheet& fs, pugi::xml_node obj, Block& b,
                                         std::vector<simdata::Warning>& warnings)
{
    const std::string& id = b.object;
    const std::string where = "ChemSep unit " + in_quotes(fs.tag(id));
    const pugi::xml_node data = obj.child("PersistedData");
    if (!data)
        fail(where + " has no PersistedData");
    const auto text = chemsep::decode_persisted_data(data.text().get());
    if (const auto* why = std::get_if<std::string>(&text))
        fail(where + ": " + *why);
    return sep_column(fs, std::move(std::get<chemsep::SepText>(text).bytes), b, where,
                      attached_streams(fs, id), warnings);
}

/// The column of a ChemSep text, embedded or standalone (no DWSIM streams, no estimator): the
/// one reader of both. Nothing for a unit that is not a column (then `b.type` says what it is).
std::optional<ColumnResult> sep_column(const Flowsheet& fs, std::string sep_text, Block& b,
                                       const std::string& where,
                                       std::vector<chemsep::ConnectedStream> streams,
                                       std::vector<simdata::Warning>& warnings)
{
    // Some ChemSep versions leave rows of NUL bytes in sections that are not read ([UNIFAC
    // Data]): blanks to the parser, so a NUL can never end a line's text early.
    std::replace(sep_text.begin(), sep_text.end(), '\0', ' ');
    const chemsep::SepFile sep = chemsep::parse_sep(sep_text);
    if (const std::string kind = chemsep::unit_kind(sep); kind != "COLUMN") {
        b.type = kind.empty() ? "CHEMSEP-UNIT" : kind;
        return std::nullopt;
    }
    const auto column = chemsep::read_column(sep);
    if (const auto* why = std::get_if<std::string>(&column)) {
        b.pumparounds = chemsep::pumparound_count(sep);
        fail(chemsep_mark(*why), where + ": " + *why);
    }

    chemsep::Flowsheet cf;
    for (const Compound& c : fs.compounds) {
        cf.names.push_back(c.name);
        cf.cas.push_back(c.cas);
    }
    cf.streams = std::move(streams);
    const Estimator* model = fs.estimator;
    cf.standalone = model == nullptr;
    if (model)
        cf.ideal_phases = [model](double t, double p, const std::vector<double>& x,
                                  const std::vector<double>& y) {
            const PhaseValues l = model->liquid(t, p, x), v = model->vapour(t, p, y);
            return chemsep::PhaseValues{l.enthalpy, v.enthalpy, l.entropy, v.entropy};
        };
    std::vector<std::string> notes;
    auto r = chemsep::map_column(std::get<chemsep::SepColumn>(column), cf, &notes);
    if (const auto* why = std::get_if<std::string>(&r))
        fail(chemsep_mark(*why), where + ": " + *why);
    for (const std::string& n : notes)
        warnings.push_back({{}, where + ": " + n, false});
    ColumnResult col = std::get<ColumnResult>(std::move(r));
    check_profiles(col, where);

    // Run without an enthalpy model, ChemSep prints no enthalpies at all: the stages' and the
    // streams' come from the ideal model, as for native columns.
    const bool estimate_all = col.liquid_enthalpy.empty();
    if (estimate_all && !model)
        fail("no enthalpies", where + ": ChemSep ran without an enthalpy model, and a ChemSep "
                                      "file alone holds no compound data to estimate them");
    if (estimate_all) {
        estimate_stages(fs, col);
        warnings.push_back({{},
                            where + ": stage enthalpies estimated with an ideal model (ChemSep "
                                    "ran without an enthalpy model)",
                            true});
        warnings.push_back({{},
                            where + ": stage entropies estimated with an ideal model (ChemSep "
                                    "ran without an enthalpy model)",
                            true});
    }
    for (Port& port : col.ports) {
        StreamState& st = port.stream;
        if (!std::isfinite(st.vapour_fraction) || !std::isfinite(st.flow))
            fail(where + ": the stream at the port on stage " + std::to_string(port.stage) +
                 " has no flow or vapour fraction");
        if (!(st.temperature > 0 && st.temperature <= 5000) ||
            !(st.pressure > 0 && st.pressure <= 1e9) || !(st.flow >= 0 && st.flow <= 1e9) ||
            !(st.vapour_fraction >= 0 && st.vapour_fraction <= 1))
            fail(where + ": the stream at the port on stage " + std::to_string(port.stage) +
                 " has a temperature, pressure, flow or vapour fraction out of range");
        if (!std::isfinite(st.vapour_flow))
            st.vapour_flow = st.flow * st.vapour_fraction;
        if (!std::isfinite(st.liquid_flow))
            st.liquid_flow = st.flow - st.vapour_flow;
        if (estimate_all) {
            estimate_stream(fs, st, where, warnings);
            continue;
        }
        // An absent phase of a port stream has no enthalpy or entropy in ChemSep's blocks: the
        // ideal model's, at the stream's state and composition.
        for (const bool vapour : {false, true}) {
            double& h = vapour ? st.vapour_enthalpy : st.liquid_enthalpy;
            double& e = vapour ? st.vapour_entropy : st.liquid_entropy;
            if (std::isfinite(h) && std::isfinite(e))
                continue;
            const std::vector<double>& comp =
                !(vapour ? st.y : st.x).empty() ? (vapour ? st.y : st.x) : st.z;
            const std::string stream = "stream " + in_quotes(st.name.empty() ? st.id : st.name);
            try {
                if (!model)
                    throw ThermoError("no compound data");
                const PhaseValues v = vapour ? model->vapour(st.temperature, st.pressure, comp)
                                             : model->liquid(st.temperature, st.pressure, comp);
                if (!std::isfinite(h))
                    h = v.enthalpy;
                if (!std::isfinite(e))
                    e = v.entropy;
                const bool absent = (vapour ? st.vapour_flow : st.liquid_flow) <= 0;
                warnings.push_back({{},
                                    stream + ": " + (vapour ? "vapour" : "liquid") +
                                        " enthalpy and entropy estimated (" +
                                        (absent ? "phase absent" : "not printed by ChemSep") + ")",
                                    true});
            } catch (const ThermoError& err) {
                // ChemSep's own column never depends on the flowsheet's compound data: the
                // phase takes the stream's total, which keeps the stream's enthalpy whole.
                if (!std::isfinite(h))
                    h = st.enthalpy;
                if (!std::isfinite(e))
                    e = st.entropy;
                const bool absent = (vapour ? st.vapour_flow : st.liquid_flow) <= 0;
                warnings.push_back({{},
                                    stream + ": " + (vapour ? "vapour" : "liquid") +
                                        " enthalpy and entropy set to the stream's total (" +
                                        (absent ? "phase absent" : "not printed by ChemSep") +
                                        "; " + err.what() + ")",
                                    true});
            }
        }
    }
    return col;
}

/// How many markup characters '<' an XML text may hold before it is parsed: each becomes a
/// node of about 64 bytes, so the count bounds the parse's memory. Public flowsheets hold one
/// per 25 bytes or more, and at most about a million (a 30 MB flowsheet); the limits leave
/// three times that density and six times that count, and keep the parse of any input, the
/// 512 MB of text included, under 1 GB.
constexpr std::size_t max_markup = 6'000'000;
constexpr std::size_t min_bytes_per_markup = 8;
constexpr std::size_t markup_floor = 100'000; // small texts may be dense

/// Every compound is a component of every column and of every stream the document holds, with
/// a description of its own for each property: about 4 KB of model apiece. DWSIM's databases
/// together offer a few thousand compounds, and a flowsheet uses tens; a list longer than this
/// is refused before anything is built for it.
constexpr std::size_t max_compounds = 10'000;

ImportResult import_xml(std::string& xml)
{
    ImportResult result;
    const auto markup = static_cast<std::size_t>(std::count(xml.begin(), xml.end(), '<'));
    if (markup > max_markup)
        fail("the XML holds " + std::to_string(markup) + " tags, more than the " +
             std::to_string(max_markup) + " a flowsheet this program reads may hold");
    if (markup > markup_floor && markup > xml.size() / min_bytes_per_markup)
        fail("the XML holds a tag every " + std::to_string(xml.size() / markup) +
             " bytes, denser than any flowsheet (empty elements by the million)");
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer_inplace(
        xml.data(), xml.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_auto);
    if (!parsed)
        fail(std::string("the XML is malformed at byte ") + std::to_string(parsed.offset) + ": " +
             parsed.description());
    for (pugi::xml_node n : doc.children())
        if (n.type() == pugi::node_doctype)
            fail("the XML holds a DOCTYPE declaration, which a flowsheet never has "
                 "(entities are not expanded)");
    DepthCheck depth;
    doc.traverse(depth);
    if (depth.too_deep)
        fail("the XML nests elements more than " + std::to_string(max_depth) + " levels deep");

    Flowsheet fs;
    fs.root = doc.document_element();
    if (std::string_view(fs.root.name()) != root_name)
        fail("the XML's root element is " + in_quotes(fs.root.name()) + ", not " +
             std::string(root_name));
    fs.version = std::string(child_text(fs.root.child("GeneralInfo"), "BuildVersion"));
    const pugi::xml_node compounds = fs.root.child("Compounds");
    if (const auto n = static_cast<std::size_t>(std::distance(
            compounds.children("Compound").begin(), compounds.children("Compound").end()));
        n > max_compounds)
        fail("Compounds lists " + std::to_string(n) + " compounds, more than the " +
             std::to_string(max_compounds) + " a flowsheet this program reads may hold");
    for (pugi::xml_node c : compounds.children("Compound")) {
        Compound k{valid_utf8(child_text(c, "Name")), valid_utf8(child_text(c, "Formula")),
                   valid_utf8(child_text(c, "CAS_Number"))};
        if (k.name.empty())
            fail("Compounds/Compound[" + std::to_string(fs.compounds.size() + 1) + "] has no Name");
        if (!fs.compound_at.emplace(k.name, static_cast<int>(fs.compounds.size())).second)
            fail("Compounds holds " + in_quotes(k.name) + " twice");
        fs.compounds.push_back(std::move(k));
    }
    for (pugi::xml_node g : fs.root.child("GraphicObjects").children("GraphicObject")) {
        const std::string id(child_text(g, "Name"));
        if (!id.empty()) {
            fs.tags.emplace(id, valid_utf8(child_text(g, "Tag")));
            fs.graphics.emplace(id, g);
        }
    }
    const pugi::xml_node objects = fs.root.child("SimulationObjects");
    if (!objects)
        fail("the flowsheet has no SimulationObjects");
    std::vector<Block> blocks;
    for (pugi::xml_node obj : objects.children("SimulationObject")) {
        const std::string id(child_text(obj, "Name"));
        if (id.empty())
            fail("SimulationObjects/SimulationObject[" + std::to_string(fs.objects.size() + 1) +
                 "] has no Name");
        fs.objects.emplace(id, obj);
        Block b;
        b.object = id;
        if (classify(obj, b))
            blocks.push_back(std::move(b));
    }
    std::vector<std::string> compound_names;
    for (const Compound& c : fs.compounds)
        compound_names.push_back(c.name);

    bool estimated = false;
    std::unique_ptr<Estimator> model;
    std::string model_problem;
    // Where each block's warnings begin: they are its own, named once the
    // blocks have their identifiers.
    std::vector<std::size_t> first_warning;
    for (Block& b : blocks) {
        first_warning.push_back(result.warnings.size());
        b.name = fs.tag(b.object);
        const pugi::xml_node obj = fs.objects.at(b.object);
        std::optional<ColumnKind> native;
        switch (b.kind) {
        case Kind::Distillation:
            native = ColumnKind::Distillation;
            break;
        case Kind::Absorber:
            native = ColumnKind::Absorber;
            break;
        case Kind::ReboiledAbsorber:
            native = ColumnKind::ReboiledAbsorber;
            break;
        case Kind::RefluxedAbsorber:
            native = ColumnKind::RefluxedAbsorber;
            break;
        default:
            break;
        }
        if (!native && b.kind != Kind::ChemSep)
            continue; // listed as a block without a column
        // What goes wrong with one unit stays with it: the others convert as before.
        std::vector<simdata::Warning> warnings;
        try {
            if (fs.compounds.empty())
                fail("the flowsheet has a column but no Compounds");
            if (!model && model_problem.empty()) {
                model = make_estimator(compounds, compound_names, fs.version, model_problem);
                fs.estimator = model.get();
            }
            if (!model)
                fail("no compound data", model_problem);
            if (b.kind == Kind::ChemSep) {
                b.column = read_chemsep(fs, obj, b, warnings);
                if (b.column && b.type == "CHEMSEP" &&
                    std::ranges::any_of(warnings, [](const simdata::Warning& w) {
                        return w.text.find("without an enthalpy model") != std::string::npos;
                    }))
                    estimated = true;
            } else {
                b.column.emplace();
                read_native_column(fs, obj, *native, *b.column, b.energy, warnings);
                check_profiles(*b.column, "column " + in_quotes(b.name));
                estimated = true;
            }
            if (b.column && std::ranges::any_of(warnings, [](const simdata::Warning& w) {
                    return w.text.find("stage enthalpies estimated") != std::string::npos;
                }))
                for (std::string& note : compound_notes(fs, *b.column))
                    warnings.push_back(
                        {{}, "column " + in_quotes(b.name) + ": " + std::move(note), true});
            for (simdata::Warning& w : warnings)
                result.warnings.push_back(std::move(w));
        } catch (const Failure& f) {
            b.column.reset();
            b.energy.clear();
            b.mark = f.mark.empty() ? "cannot be read" : f.mark;
            b.fault = one_line(f.why, 500);
        } catch (const ThermoError& e) {
            b.column.reset();
            b.energy.clear();
            b.mark = "no compound data";
            b.fault = one_line(
                (native ? "column " : "ChemSep unit ") + in_quotes(b.name) + ": " + e.what(), 500);
        }
    }

    std::vector<std::string> names;
    for (const Block& b : blocks)
        names.push_back(b.name);
    const std::vector<std::string> ids = short_ids(names, 8, "B");
    try {
        result.document = build_document(fs, blocks, ids, estimated);
    } catch (const NotFinite& e) {
        fail(std::string("a value of ") + e.what() + " is not a finite number");
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        result.blocks.push_back({ids[i], blocks[i].type, blocks[i].name});
        if (!blocks[i].fault.empty())
            result.faults.push_back(
                {ids[i], blocks[i].mark, blocks[i].fault, blocks[i].pumparounds});
        const std::size_t end =
            i + 1 < first_warning.size() ? first_warning[i + 1] : result.warnings.size();
        for (std::size_t w = first_warning[i]; w < end; ++w)
            result.warnings[w].block = ids[i];
    }
    result.ok = true;
    return result;
}

} // namespace

bool is_sep_text(std::string_view bytes)
{
    std::string_view s = without_bom(bytes.substr(0, 4096));
    const auto first = s.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && s.substr(first).starts_with("[ChemSep]");
}

ImportResult import_sep(std::string_view bytes, std::string_view file_stem)
{
    ImportResult result;
    try {
        if (!is_sep_text(bytes))
            fail("not a ChemSep column file: its first line is not [ChemSep]");
        std::string text(bytes);
        std::replace(text.begin(), text.end(), '\0', ' ');
        const chemsep::SepFile sep = chemsep::parse_sep(text);
        // The column's name: its title (`Title=ChemSep CO Unit Operation "DC-03"`, or any
        // other title), else the file's.
        std::string name(file_stem);
        if (const auto* head = sep.section("ChemSep"))
            for (const auto& l : *head) {
                const std::string_view raw = trim(l.raw);
                if (!raw.starts_with("Title="))
                    continue;
                std::string_view title = trim(raw.substr(6));
                const auto q = title.find('"'), e = title.rfind('"');
                if (q != std::string_view::npos && e > q + 1)
                    title = title.substr(q + 1, e - q - 1);
                if (!title.empty())
                    name = valid_utf8(title);
            }
        Flowsheet fs;
        fs.source = "ChemSep";
        // Its compounds are the file's own, in its order.
        if (const auto* comps = sep.section("Components"))
            for (const auto& l : *comps) {
                const auto cas = l.raw.find("CAS="), cid = l.raw.find("CID=");
                if (cas == std::string::npos)
                    continue;
                const auto end = l.raw.find(' ', cas);
                Compound c;
                c.cas = valid_utf8(l.raw.substr(
                    cas + 4, end == std::string::npos ? std::string::npos : end - cas - 4));
                c.name = cid == std::string::npos ? c.cas : valid_utf8(trim(l.raw.substr(cid + 4)));
                if (fs.compound_at.emplace(c.name, static_cast<int>(fs.compounds.size())).second)
                    fs.compounds.push_back(std::move(c));
            }
        Block b;
        b.object = "column";
        b.name = name;
        b.kind = Kind::ChemSep;
        b.type = "CHEMSEP";
        std::vector<simdata::Warning> warnings;
        try {
            b.column = sep_column(fs, std::move(text), b, "ChemSep column " + in_quotes(name), {},
                                  warnings);
            if (!b.column)
                fail("the ChemSep file holds a " + to_lower(b.type) + ", not a column");
            result.warnings = std::move(warnings);
        } catch (const Failure& f) {
            if (f.mark.empty() && !b.column && b.type != "CHEMSEP")
                throw;
            b.column.reset();
            b.mark = f.mark.empty() ? "cannot be read" : f.mark;
            b.fault = one_line(f.why, 500);
        }
        std::vector<Block> blocks{std::move(b)};
        const std::vector<std::string> ids = short_ids({blocks[0].name}, 8, "B");
        result.document = build_document(fs, blocks, ids, false);
        result.blocks.push_back({ids[0], blocks[0].type, blocks[0].name});
        for (simdata::Warning& w : result.warnings)
            w.block = ids[0];
        if (!blocks[0].fault.empty())
            result.faults.push_back(
                {ids[0], blocks[0].mark, blocks[0].fault, blocks[0].pumparounds});
        result.ok = true;
    } catch (const Failure& f) {
        result = {};
        result.reason = one_line(f.why, 500);
    } catch (const NotFinite& e) {
        result = {};
        result.reason = std::string("a value of ") + e.what() + " is not a finite number";
    } catch (const std::bad_alloc&) {
        result = {};
        result.reason = "not enough memory to read the ChemSep file";
    }
    return result;
}

bool is_flowsheet(std::string_view bytes)
{
    if (!is_zip(bytes))
        return names_flowsheet_root(bytes.substr(0, 8192));
    std::string xml, why;
    return extract_xml(bytes, xml, why) &&
           names_flowsheet_root(std::string_view(xml).substr(0, 8192));
}

bool is_flowsheet_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    // Any zip archive: no other reader takes archives, and a damaged one is
    // best refused with the archive's own reason.
    return is_zip(head) || names_flowsheet_root(head) || is_sep_text(head);
}

ImportResult import_flowsheet(std::string_view bytes)
{
    try {
        std::string xml, why;
        if (!extract_xml(bytes, xml, why))
            fail(why);
        return import_xml(xml);
    } catch (const Failure& f) {
        ImportResult r;
        r.reason = one_line(f.why, 500);
        return r;
    } catch (const ThermoError& e) {
        ImportResult r;
        r.reason = one_line(e.what(), 500);
        return r;
    } catch (const std::bad_alloc&) {
        ImportResult r;
        r.reason = "not enough memory to read the flowsheet";
        return r;
    }
}

ImportResult import_flowsheet_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ImportResult r;
        r.reason = "cannot open the flowsheet file";
        return r;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > max_xml_bytes) {
        ImportResult r;
        r.reason = ec ? "cannot read the flowsheet's size" : "the flowsheet is larger than 512 MB";
        return r;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (is_sep_text(bytes))
        return import_sep(bytes, path.stem().string());
    return import_flowsheet(bytes);
}

} // namespace dwsim
