// Native DWSIM columns (distillation columns and absorbers) and the streams at
// their ports.

#include "estimate.h"
#include "flowsheet.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace dwsim::detail {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

std::string in_quotes(std::string_view s)
{
    return "\"" + std::string(s) + "\"";
}

/// The first child `name` of `node` that has element children (DWSIM writes
/// a second one holding only a type name).
pugi::xml_node filled_child(pugi::xml_node node, const char* name)
{
    for (pugi::xml_node c : node.children(name))
        if (c.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; }))
            return c;
    return {};
}

/// A temperature the ideal model can be asked about: above 0 and at most 5000 K.
double temperature(pugi::xml_node node, const char* name, const std::string& where)
{
    const double t = required_number(node, name, where);
    if (!(t > 0 && t <= 5000))
        fail(where + "/" + name + " is not a temperature between 0 and 5000 K: " +
             std::string(child_text(node, name).substr(0, 40)));
    return t;
}

/// A pressure above 0 and at most 1e9 Pa.
double pressure(pugi::xml_node node, const char* name, const std::string& where)
{
    const double p = required_number(node, name, where);
    if (!(p > 0 && p <= 1e9))
        fail(where + "/" + name + " is not a pressure between 0 and 1e9 Pa: " +
             std::string(child_text(node, name).substr(0, 40)));
    return p;
}

struct PhaseData {
    bool found = false;
    double flow = 0;                      // kmol/s
    std::vector<double> comp_flows;       // kmol/s, compound order
    std::vector<double> fractions;        // as stored
    double enthalpy = nan, entropy = nan; // J/kmol, J/kmol/K
    pugi::xml_node props;
};

PhaseData read_phase(const Flowsheet& fs, pugi::xml_node phase, const std::string& where)
{
    PhaseData d;
    d.found = true;
    d.props = filled_child(phase, "Properties");
    d.comp_flows.assign(fs.compounds.size(), 0.0);
    d.fractions.assign(fs.compounds.size(), 0.0);
    const double flow = to_number(child_text(d.props, "molarflow"));
    if (!d.props.child("molarflow"))
        d.flow = 0;
    else if (!std::isfinite(flow) || flow < 0)
        fail(where +
             "/Properties/molarflow is not a flow: " + in_quotes(child_text(d.props, "molarflow")));
    else
        d.flow = flow / 1000;
    d.enthalpy = to_number(child_text(d.props, "molar_enthalpy")) * 1000;
    d.entropy = to_number(child_text(d.props, "molar_entropy")) * 1000;
    for (pugi::xml_node c : filled_child(phase, "Compounds").children("Compound")) {
        const int i = fs.compound_index(child_text(c, "Name"));
        if (i < 0)
            continue;
        const double f = to_number(child_text(c, "MolarFlow"));
        const double z = to_number(child_text(c, "MoleFraction"));
        if (d.flow > 0 && (!std::isfinite(f) || f < 0))
            fail(where + "/Compounds/Compound[" + std::string(child_text(c, "Name")) +
                 "]/MolarFlow is not a flow: " + in_quotes(child_text(c, "MolarFlow")));
        d.comp_flows[i] = std::isfinite(f) ? f / 1000 : 0;
        d.fractions[i] = std::isfinite(z) ? z : 0;
    }
    return d;
}

std::vector<double> fractions_of(const std::vector<double>& flows)
{
    double sum = 0;
    for (double f : flows)
        sum += f;
    std::vector<double> x(flows.size(), 0.0);
    if (sum > 0)
        for (std::size_t i = 0; i < flows.size(); ++i)
            x[i] = flows[i] / sum;
    return x;
}

/// Splits DWSIM's compids ("a,b,c"; names may hold commas) against the
/// flowsheet's compound names: the longest name that ends at a comma wins.
std::vector<int> split_compids(const Flowsheet& fs, std::string_view text, const std::string& where)
{
    std::vector<int> order;
    std::size_t pos = 0;
    while (pos < text.size()) {
        int best = -1;
        std::size_t best_len = 0;
        for (std::size_t i = 0; i < fs.compounds.size(); ++i) {
            const std::string& n = fs.compounds[i].name;
            if (n.size() > best_len && text.substr(pos, n.size()) == n &&
                (pos + n.size() == text.size() || text[pos + n.size()] == ',')) {
                best = static_cast<int>(i);
                best_len = n.size();
            }
        }
        if (best < 0)
            fail(where + "/Results/compids names a compound the flowsheet does not have: " +
                 in_quotes(text.substr(pos, text.find(',', pos) - pos)));
        order.push_back(best);
        pos += best_len + 1;
    }
    return order;
}

std::vector<double> stage_list(pugi::xml_node results, const char* name, std::size_t n,
                               const std::string& where)
{
    const pugi::xml_node node = results.child(name);
    if (!node)
        fail(where + "/Results has no " + name);
    std::vector<double> v = number_list(child_text(results, name), where + "/Results/" + name);
    if (v.size() != n)
        fail(where + "/Results/" + name + " holds " + std::to_string(v.size()) + " values for " +
             std::to_string(n) + " stages");
    return v;
}

std::vector<std::vector<double>> stage_rows(const Flowsheet& fs, pugi::xml_node results,
                                            const char* name, std::size_t n,
                                            const std::vector<int>& order, const std::string& where)
{
    const pugi::xml_node node = results.child(name);
    if (!node)
        fail(where + "/Results has no " + name);
    std::vector<std::vector<double>> rows;
    for (pugi::xml_node d : node.children("data")) {
        if (rows.size() == n)
            fail(where + "/Results/" + name + " holds more rows than the " + std::to_string(n) +
                 " stages");
        const std::string at =
            where + "/Results/" + name + "/data[" + std::to_string(rows.size() + 1) + "]";
        const std::vector<double> v = number_list(trim(d.text().get()), at);
        if (v.size() != order.size())
            fail(at + " holds " + std::to_string(v.size()) + " values for " +
                 std::to_string(order.size()) + " compounds");
        std::vector<double> row(fs.compounds.size(), 0.0);
        for (std::size_t i = 0; i < order.size(); ++i)
            row[order[i]] = v[i];
        rows.push_back(std::move(row));
    }
    if (rows.size() != n)
        fail(where + "/Results/" + name + " holds " + std::to_string(rows.size()) + " rows for " +
             std::to_string(n) + " stages");
    return rows;
}

/// Checks that the column's saved streams close the balance of every
/// compound within 0.1 %.
void check_balance(const std::string& name, const ColumnResult& col,
                   const std::vector<std::string>& compound_names,
                   std::vector<simdata::Warning>& warnings)
{
    const std::size_t nc = col.compounds.size();
    std::vector<double> in(nc, 0.0), out(nc, 0.0);
    double total = 0;
    for (const Port& p : col.ports) {
        auto& side = p.kind == PortKind::Feed ? in : out;
        for (std::size_t i = 0; i < nc && i < p.stream.z.size(); ++i)
            side[i] += p.stream.z[i] * p.stream.flow;
        if (p.kind == PortKind::Feed)
            total += p.stream.flow;
    }
    std::size_t worst = nc;
    double worst_rel = 0;
    for (std::size_t i = 0; i < nc; ++i) {
        const double scale = std::max(in[i], out[i]);
        const double diff = std::fabs(in[i] - out[i]);
        if (scale <= 0 || diff <= 1e-9 * total)
            continue;
        if (diff / scale > worst_rel) {
            worst_rel = diff / scale;
            worst = i;
        }
    }
    if (worst < nc && worst_rel > 1e-3) {
        char pct[32];
        const auto r =
            std::to_chars(pct, pct + sizeof pct, worst_rel * 100, std::chars_format::fixed, 2);
        warnings.push_back({{},
                            "column " + in_quotes(name) + ": the saved streams do not close the " +
                                "balance of " + compound_names[worst] + " (off by " +
                                std::string(pct, r.ptr) + " %)",
                            false});
    }
}

} // namespace

std::vector<double> component_flows(const Flowsheet& fs, const std::string& id)
{
    std::vector<double> flows(fs.compounds.size(), 0.0);
    const auto it = fs.objects.find(id);
    if (it == fs.objects.end())
        return flows;
    for (pugi::xml_node p : it->second.child("Phases").children("Phase")) {
        if (child_text(p, "ID") != "0")
            continue;
        for (pugi::xml_node c : filled_child(p, "Compounds").children("Compound")) {
            const int i = fs.compound_index(child_text(c, "Name"));
            const double f = to_number(child_text(c, "MolarFlow"));
            if (i >= 0 && std::isfinite(f))
                flows[i] = f / 1000;
        }
        break;
    }
    return flows;
}

void estimate_stages(const Flowsheet& fs, ColumnResult& col)
{
    const std::size_t n = col.temperature.size();
    col.liquid_enthalpy.resize(n);
    col.vapour_enthalpy.resize(n);
    col.liquid_entropy.resize(n);
    col.vapour_entropy.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        const PhaseValues l = fs.estimator->liquid(col.temperature[k], col.pressure[k], col.x[k]);
        const PhaseValues v = fs.estimator->vapour(col.temperature[k], col.pressure[k], col.y[k]);
        col.liquid_enthalpy[k] = l.enthalpy;
        col.liquid_entropy[k] = l.entropy;
        col.vapour_enthalpy[k] = v.enthalpy;
        col.vapour_entropy[k] = v.entropy;
    }
}

StreamState read_stream(const Flowsheet& fs, const std::string& id,
                        std::vector<simdata::Warning>& warnings, double port_pressure)
{
    const auto it = fs.objects.find(id);
    const std::string tag = fs.tag(id);
    const std::string where = "stream " + in_quotes(tag);
    if (it == fs.objects.end())
        fail(where + ": no SimulationObject named " + in_quotes(id));
    pugi::xml_node phases = it->second.child("Phases");
    if (!phases)
        fail(where + ": no Phases");
    PhaseData ph[3];
    for (pugi::xml_node p : phases.children("Phase")) {
        const std::string_view pid = child_text(p, "ID");
        const int k = pid == "0" ? 0 : pid == "1" ? 1 : pid == "2" ? 2 : -1;
        if (k >= 0 && !ph[k].found)
            ph[k] = read_phase(fs, p, where + "/Phases/Phase[ID=" + std::string(pid) + "]");
    }
    if (!ph[0].found)
        fail(where + ": no Phase with ID 0 (the mixture)");
    for (PhaseData& p : ph)
        if (!p.found) { // a phase left out: absent
            p.comp_flows.assign(fs.compounds.size(), 0.0);
            p.fractions.assign(fs.compounds.size(), 0.0);
        }
    StreamState s;
    s.id = id;
    s.name = tag;
    const std::string mix = where + "/Phases/Phase[ID=0]/Properties";
    s.temperature = temperature(ph[0].props, "temperature", mix);
    if (const double p = to_number(child_text(ph[0].props, "pressure"));
        std::isfinite(port_pressure) && !(p > 0 && p <= 1e9)) {
        // A pressure no stream can have (a gauge value saved as absolute): the stream is at
        // the pressure of the stage it enters or leaves.
        s.pressure = port_pressure;
        warnings.push_back({{},
                            where + ": its pressure " +
                                std::string(child_text(ph[0].props, "pressure")).substr(0, 40) +
                                " Pa is not a pressure; the stage's is taken",
                            false});
    } else {
        s.pressure = pressure(ph[0].props, "pressure", mix);
    }
    if (!ph[0].props.child("molarflow"))
        fail(mix + " has no molarflow");
    s.flow = ph[0].flow;
    s.molecular_weight = to_number(child_text(ph[0].props, "molecularWeight"));
    s.liquid_flow = ph[1].flow;
    s.vapour_flow = ph[2].flow;
    s.vapour_fraction = s.flow > 0 ? s.vapour_flow / s.flow : 0;
    s.z = s.flow > 0 ? fractions_of(ph[0].comp_flows) : ph[0].fractions;
    if (s.liquid_flow > 0)
        s.x = fractions_of(ph[1].comp_flows);
    if (s.vapour_flow > 0)
        s.y = fractions_of(ph[2].comp_flows);

    // A phase split that no longer matches the overall flows (a stream left
    // as it was by an earlier run).
    bool stale = std::fabs(s.liquid_flow + s.vapour_flow - s.flow) > 1e-6 * std::max(s.flow, 1e-12);
    for (std::size_t i = 0; i < fs.compounds.size() && !stale; ++i)
        stale = std::fabs(ph[1].comp_flows[i] + ph[2].comp_flows[i] - ph[0].comp_flows[i]) >
                1e-6 * std::max(s.flow, 1e-12);
    if (stale && s.flow > 0)
        warnings.push_back({{},
                            where + ": its liquid and vapour component flows disagree with its " +
                                "overall flows (a stale phase split)",
                            false});

    const Estimator* model = fs.estimator;
    auto phase_values = [&](int k, bool vapour, double& h, double& sv) {
        const bool present = (vapour ? s.vapour_flow : s.liquid_flow) > 0;
        h = ph[k].enthalpy;
        sv = ph[k].entropy;
        if (present && std::isfinite(h) && std::isfinite(sv))
            return;
        const std::vector<double>& comp = present ? (vapour ? s.y : s.x) : s.z;
        const PhaseValues e = vapour ? model->vapour(s.temperature, s.pressure, comp)
                                     : model->liquid(s.temperature, s.pressure, comp);
        h = e.enthalpy;
        sv = e.entropy;
        warnings.push_back({{},
                            where + ": " + (vapour ? "vapour" : "liquid") +
                                " enthalpy and entropy estimated (" +
                                (present ? "not stored" : "phase absent") + ")",
                            true});
    };
    phase_values(1, false, s.liquid_enthalpy, s.liquid_entropy);
    phase_values(2, true, s.vapour_enthalpy, s.vapour_entropy);
    s.enthalpy = ph[0].enthalpy;
    s.entropy = ph[0].entropy;
    if (!std::isfinite(s.enthalpy) || !std::isfinite(s.entropy)) {
        const double lf = s.flow > 0 ? s.liquid_flow / s.flow : 1, vf = s.vapour_fraction;
        s.enthalpy = lf * s.liquid_enthalpy + vf * s.vapour_enthalpy;
        s.entropy = lf * s.liquid_entropy + vf * s.vapour_entropy;
        warnings.push_back(
            {{}, where + ": overall enthalpy and entropy estimated from its phases", true});
    }
    return s;
}

void read_native_column(const Flowsheet& fs, pugi::xml_node obj, ColumnKind kind, ColumnResult& col,
                        std::vector<EnergyPort>& energy, std::vector<simdata::Warning>& warnings)
{
    const std::string id(child_text(obj, "Name"));
    const std::string tag = fs.tag(id);
    const std::string where = "column " + in_quotes(tag);
    const std::string_view calculated = child_text(obj, "Calculated");
    if (calculated == "false" || calculated == "False")
        fail("no results", where + " has no results (Calculated is false)");

    std::vector<pugi::xml_node> stages;
    for (pugi::xml_node s : obj.child("Stages").children("Stage"))
        stages.push_back(s);
    const std::size_t n = stages.size();
    if (n == 0)
        fail(where + ": Stages holds no Stage");
    const pugi::xml_node results = obj.child("Results");
    if (!results)
        fail(where + " has no Results");
    const std::vector<int> order = split_compids(fs, child_text(results, "compids"), where);
    if (order.empty())
        fail(where + ": Results/compids is empty");

    const std::size_t nc = fs.compounds.size();
    for (const Compound& c : fs.compounds)
        col.compounds.push_back(c.name);
    col.temperature.resize(n);
    col.pressure.resize(n);
    col.duty.assign(n, 0.0);
    col.feed_flow.assign(n, 0.0);
    for (std::size_t k = 0; k < n; ++k) {
        const std::string at = where + "/Stages/Stage[" + std::to_string(k + 1) + "]";
        col.temperature[k] = temperature(stages[k], "T", at);
        col.pressure[k] = pressure(stages[k], "P", at);
        const double q = to_number(child_text(stages[k].child("Q"), "Value"));
        if (std::isfinite(q))
            col.duty[k] = q * 1000;
    }
    const auto lf = stage_list(results, "Lf", n, where);
    const auto vf = stage_list(results, "Vf", n, where);
    const auto lss = stage_list(results, "LSSf", n, where);
    const auto vss = stage_list(results, "VSSf", n, where);
    col.liquid_flow.resize(n);
    col.vapour_flow.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        col.liquid_flow[k] = (lf[k] + lss[k]) / 1000;
        col.vapour_flow[k] = (vf[k] + vss[k]) / 1000;
    }
    col.x = stage_rows(fs, results, "xf", n, order, where);
    col.y = stage_rows(fs, results, "yf", n, order, where);

    const bool condenser = kind == ColumnKind::Distillation || kind == ColumnKind::RefluxedAbsorber;
    const bool reboiler = kind == ColumnKind::Distillation || kind == ColumnKind::ReboiledAbsorber;
    if (condenser)
        col.duty[0] = -required_number(obj, "CondenserDuty", where) * 1000;
    if (reboiler)
        col.duty[n - 1] = -required_number(obj, "ReboilerDuty", where) * 1000;

    // A stream's stage: a stage ID (up to 5.x) or a stage name (6.x on).
    auto stage_of = [&](std::string_view ref, const std::string& at) {
        for (std::size_t k = 0; k < n; ++k)
            if (child_text(stages[k], "ID") == ref)
                return static_cast<int>(k + 1);
        for (std::size_t k = 0; k < n; ++k)
            if (child_text(stages[k], "Name") == ref)
                return static_cast<int>(k + 1);
        fail(at + "/AssociatedStage names no stage: " + in_quotes(ref));
    };
    for (pugi::xml_node ms : obj.child("MaterialStreams").children("MaterialStream")) {
        const std::string sid(child_text(ms, "StreamID"));
        if (sid.empty())
            continue;
        const std::string at = where + "/MaterialStreams/MaterialStream[" + sid + "]";
        const std::string_view behaviour = child_text(ms, "StreamBehavior");
        Port port;
        if (behaviour == "Feed") {
            port.kind = PortKind::Feed;
            port.stage = stage_of(child_text(ms, "AssociatedStage"), at);
        } else if (behaviour == "Distillate") {
            port.kind = PortKind::LiquidDistillate;
            port.stage = 1;
        } else if (behaviour == "OverheadVapor") {
            port.kind = PortKind::VapourDistillate;
            port.stage = 1;
        } else if (behaviour == "BottomsLiquid") {
            port.kind = PortKind::Bottoms;
            port.stage = static_cast<int>(n);
        } else if (behaviour == "Sidedraw") {
            port.kind = child_text(ms, "StreamPhase") == "V" ? PortKind::VapourSideDraw
                                                             : PortKind::LiquidSideDraw;
            port.stage = stage_of(child_text(ms, "AssociatedStage"), at);
        } else {
            fail(at + "/StreamBehavior is unknown: " + in_quotes(behaviour));
        }
        port.stream =
            read_stream(fs, sid, warnings, col.pressure[static_cast<std::size_t>(port.stage - 1)]);
        if (port.kind == PortKind::Feed)
            col.feed_flow[port.stage - 1] += port.stream.flow;
        col.ports.push_back(std::move(port));
    }
    for (pugi::xml_node es : obj.child("EnergyStreams").children("EnergyStream")) {
        const std::string sid(child_text(es, "StreamID"));
        if (sid.empty() || !fs.objects.contains(sid))
            continue;
        const std::string_view behaviour = child_text(es, "StreamBehavior");
        if (behaviour == "Distillate" && condenser)
            energy.push_back({sid, false, 1});
        else if (behaviour == "BottomsLiquid" && reboiler)
            energy.push_back({sid, true, static_cast<int>(n)});
    }

    // The stage enthalpies and entropies that DWSIM does not store.
    estimate_stages(fs, col);
    warnings.push_back({{},
                        where + ": stage enthalpies estimated with an ideal model",
                        true,
                        simdata::WarningKind::stage_enthalpies_estimated});
    warnings.push_back({{}, where + ": stage entropies estimated with an ideal model", true});

    std::vector<std::string> names;
    for (const Compound& c : fs.compounds)
        names.push_back(c.name);
    check_balance(tag, col, names, warnings);
    (void)nc;
}

} // namespace dwsim::detail
