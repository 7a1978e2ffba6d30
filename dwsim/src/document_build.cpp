// Assembling the summary document from the blocks: streams, ports and stage profiles, each text
// cut to its field and each value checked to be finite.

#include "document_build.h"

#include "dwsim/names.h"
#include "text.h"

#include "toolkit/stream_properties.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

namespace dwsim::detail {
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
        // A phase or overall composition may list fewer compounds than the flowsheet: the
        // others are absent from it.
        const std::size_t nc = comp_ids.size();
        const auto padded = [nc](const std::vector<double>& v) {
            std::vector<double> out(nc, 0.0);
            std::copy_n(v.begin(), std::min(nc, v.size()), out.begin());
            return out;
        };
        const std::vector<double> z = padded(s.z), x = padded(s.x), y = padded(s.y);
        std::vector<double> flows(nc);
        for (std::size_t i = 0; i < nc; ++i)
            flows[i] = z[i] * s.flow;
        const toolkit::MaterialStream m{s.temperature,
                                        s.pressure,
                                        s.vapour_fraction,
                                        {s.flow, s.liquid_flow, s.vapour_flow},
                                        flows,
                                        z,
                                        x,
                                        y,
                                        {s.enthalpy, s.liquid_enthalpy, s.vapour_enthalpy},
                                        {s.entropy, s.liquid_entropy, s.vapour_entropy},
                                        s.molecular_weight};
        toolkit::list_material_properties(
            m, comp_ids, [&](const auto&... label_and_value) { prop(st, label_and_value...); });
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
        t.label.name = field<simdata::kNameWidth>("SMX");
        t.label.phase = field<simdata::kIdWidth>(phase);
        t.label.basis = field<simdata::kShortWidth>("MOLE");
        t.label.desc = field<simdata::kNameWidth>("MOLE-ENTROPY");
        t.label.units = field<simdata::kUnitsWidth>("J/KMOL-K");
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

} // namespace

std::vector<std::string> compound_ids(const Flowsheet& fs)
{
    std::vector<std::string> names, formulas, cas;
    for (const Compound& c : fs.compounds) {
        names.push_back(c.name);
        formulas.push_back(c.formula);
        cas.push_back(c.cas);
    }
    return component_ids(names, formulas, cas);
}

void note_compound_ids(const Flowsheet& fs, std::vector<simdata::Warning>& warnings)
{
    const std::vector<std::string> ids = compound_ids(fs);
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] != ascii_upper(fs.compounds[i].name))
            warnings.push_back(
                {{}, "component " + ids[i] + " stands for " + in_quotes(fs.compounds[i].name)});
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

    const std::vector<std::string> comp_ids = compound_ids(fs);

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

} // namespace dwsim::detail
