// The fixture flowsheets' XML, written from a made-up column of the compound table's
// compounds, and their .dwxmz archives (dwsim_fixture.h).

#include "dwsim_fixture.h"

#include "compound_table.h"
#include "dwsim/chemsep.h"
#include "sep_writer.h"
#include "zip_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace fixture {
namespace {

// The name is kept apart from the data because several entries may share one table row under
// different names. The pointer refers into the static table and owns nothing.
struct Comp {
    std::string name;
    const CompoundData* data;
};

// Writes up to the given number of significant digits and drops trailing zeros: 101325.0 becomes
// 101325, and 330.0123 at six digits becomes 330.012. NaN is spelt out by hand because the printf
// spelling differs between platforms.
std::string num(double v, int digits = 15)
{
    if (std::isnan(v))
        return "NaN";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*G", digits, v);
    return buf;
}

// Escapes what element text needs. Quotes pass through unchanged, so this is not enough for
// attribute values.
std::string esc(const std::string& s)
{
    std::string o;
    for (char c : s) {
        if (c == '&')
            o += "&amp;";
        else if (c == '<')
            o += "&lt;";
        else if (c == '>')
            o += "&gt;";
        else
            o += c;
    }
    return o;
}

/// A deterministic GUID-shaped identifier.
std::string guid(const char* prefix, int n)
{
    // The same prefix and number give the same text on every run; n = 1 gives 5eed0001 in the
    // first group and ends in 1eef, which is 7919 in hexadecimal. Identifiers are distinct only as
    // long as the caller does not reuse a number with the same prefix.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%08x-1e2d-4c3b-8a49-%012x", prefix, 0x5eed0000u + n,
                  n * 7919);
    return buf;
}

// Builds indented XML by appending to one string. It keeps no stack of open tags: the caller must
// close each element with the tag it opened, in reverse order, or the nesting and the indentation
// go wrong.
class Xml {
  public:
    // The text starts with the UTF-8 byte order mark, and lines end in CR LF throughout.
    std::string text = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
    int depth = 0;
    void open(const std::string& tag)
    {
        pad();
        text += "<" + tag + ">\r\n";
        ++depth;
    }
    void close(const std::string& tag)
    {
        // The depth drops before padding so that the closing tag lines up with its opening one.
        --depth;
        pad();
        text += "</" + tag + ">\r\n";
    }
    void leaf(const std::string& tag, const std::string& value)
    {
        pad();
        // An empty value gives a self-closing element. Only the value is escaped, never the tag,
        // which lets finish() pass attributes as part of the tag.
        if (value.empty())
            text += "<" + tag + " />\r\n";
        else
            text += "<" + tag + ">" + esc(value) + "</" + tag + ">\r\n";
    }

  private:
    void pad() { text.append(static_cast<std::size_t>(depth) * 2, ' '); }
};

// Both flow vectors must be as long as the compound list, with zeros for an absent phase, because
// the writers index them without checking.
struct Stream {
    std::string id, tag;
    double t = 0, p = 0;
    std::vector<double> liq, vap; // component flows, mol/s
};

std::vector<double> normalised(std::vector<double> v)
{
    double s = 0;
    for (double x : v)
        s += x;
    // Zero flows stay zero, so an absent phase has zero fractions rather than NaN.
    if (s > 0)
        for (double& x : v)
            x /= s;
    return v;
}

double sum(const std::vector<double>& v)
{
    double s = 0;
    for (double x : v)
        s += x;
    return s;
}

/// Made-up but smooth stream enthalpies (kJ/kmol) and entropies (kJ/kmol/K).
double fake_h(const std::vector<Comp>& c, const std::vector<double>& x, double t, bool vapour)
{
    // Uses just the first coefficient of each correlation, divided by 1000 to go from J to kJ. A
    // vapour is zero at 298.15 K, and a liquid lies below it by 0.7 of the first vaporisation
    // coefficient.
    double h = 0;
    for (std::size_t i = 0; i < c.size(); ++i)
        h += x[i] * (c[i].data->cp[1] / 1000 * (t - 298.15) -
                     (vapour ? 0 : 0.7 * c[i].data->hvap[1] / 1000));
    return h;
}

double fake_s(const std::vector<Comp>& c, const std::vector<double>& x, double t, double p,
              bool vapour)
{
    // The pressure term stands outside the loop because the fractions sum to 1. For an all-zero
    // composition it is all that remains, which is finite and can be weighted by a zero flow.
    double s = -8.314 * std::log(p / 101325);
    for (std::size_t i = 0; i < c.size(); ++i)
        s += x[i] * (c[i].data->cp[1] / 1000 * std::log(t / 298.15) -
                     (vapour ? 0 : 0.7 * c[i].data->hvap[1] / 1000 / t));
    return s;
}

// Builds one flowsheet per object: run() or run_chemsep() writes the objects, noting in graphics
// what the diagram must show, and finish() then writes the diagram and the compounds. It holds the
// spec by reference, so the spec must outlive the writer.
class Writer {
  public:
    Writer(const Spec& s) : spec(s)
    {
        for (int i : spec.compounds)
            comps.push_back({table[i].name, &table[i]});
        for (int k = 0; k < spec.extra_compounds; ++k) {
            // Extra compounds go round the table again under numbered names. If the table held 8
            // rows, k = 0 would give the first name with " 2" and k = 8 the same name with " 3",
            // so the numbered names do not repeat.
            const CompoundData* d = &table[k % table_size];
            comps.push_back({std::string(d->name) + " " + std::to_string(k / table_size + 2), d});
        }
    }

    std::string run();
    std::string run_chemsep();

  private:
    const Spec& spec;
    std::vector<Comp> comps;
    Xml x;
    // Filled while the objects are written and read by finish(); an object not entered here gets
    // no tag in the diagram.
    std::vector<std::pair<std::string, std::string>> graphics; // id, tag
    /// Per unit id: the attached streams, inlet or not.
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, bool>>>> connectors;
    // Numbers the identifiers in the order they are asked for. Adding or moving a guid() call
    // therefore changes the identifiers after it.
    int counter = 0;

    bool v4() const { return spec.version == Version::V4; }
    bool v8() const { return spec.version == Version::V8; }
    // Column results carry 15 digits in version 4 and six in the later ones; other values keep 15
    // in each version.
    std::string results_num(double v) const { return num(v, v4() ? 15 : 6); }
    std::string list(const std::vector<double>& v) const
    {
        // Gives text such as {1; 2; 3}, and {} for an empty vector.
        std::string s = "{";
        for (std::size_t i = 0; i < v.size(); ++i)
            s += (i ? "; " : "") + results_num(v[i]);
        return s + "}";
    }
    void parameter(const char* tag, double value)
    {
        x.open(tag);
        x.leaf("Type", "DWSIM.UnitOperations.UnitOperations.Auxiliary.SepOps.Parameter");
        x.leaf("Value", num(value));
        x.close(tag);
    }
    void phase(int id, const std::string& name, const Stream& s, const std::vector<double>& flows,
               double t, bool vapour, bool mixture);
    void material(const Stream& s);
    void energy(const std::string& id);
    void compound(const Comp& c);
    void unit(const std::string& type, const std::string& id);
    void finish();
};

// Writes one phase of a stream. flows is the phase's own part, while s supplies the pressure and,
// for the mixture, both phases' flows. The vapour flag matters only when mixture is false.
void Writer::phase(int id, const std::string& name, const Stream& s,
                   const std::vector<double>& flows, double t, bool vapour, bool mixture)
{
    const double f = sum(flows);
    const std::vector<double> z = normalised(flows);
    x.open("Phase");
    x.leaf("ID", std::to_string(id));
    x.open("Compounds");
    // Each compound is listed in each phase, even at zero flow, so positions and names match
    // between phases.
    for (std::size_t i = 0; i < comps.size(); ++i) {
        x.open("Compound");
        x.leaf("Type", "DWSIM.Thermodynamics.BaseClasses.Compound");
        x.leaf("MoleFraction", num(z[i]));
        x.leaf("MolarFlow", num(flows[i]));
        x.leaf("Name", comps[i].name);
        x.close("Compound");
    }
    x.close("Compounds");
    x.leaf("Properties", "DWSIM.Thermodynamics.BaseClasses.PhaseProperties");
    x.leaf("Name", name);
    x.leaf("Compounds",
           "System.Collections.Generic.Dictionary`2[System.String,DWSIM.Interfaces.ICompound]");
    x.open("Properties");
    x.leaf("Type", "DWSIM.Thermodynamics.BaseClasses.PhaseProperties");
    double mw = 0;
    for (std::size_t i = 0; i < comps.size(); ++i)
        mw += z[i] * comps[i].data->mw;
    // Divides by the total flow, so the stream must not be empty. One absent phase does no harm:
    // its property is finite and its weight zero.
    if (mixture) {
        // The mixture's enthalpy: the flow-weighted phase values.
        const double fl = sum(s.liq), fv = sum(s.vap);
        const double h = (fl * fake_h(comps, normalised(s.liq), t, false) +
                          fv * fake_h(comps, normalised(s.vap), t, true)) /
                         f;
        const double en = (fl * fake_s(comps, normalised(s.liq), t, s.p, false) +
                           fv * fake_s(comps, normalised(s.vap), t, s.p, true)) /
                          f;
        x.leaf("molar_enthalpy", num(h));
        x.leaf("molar_entropy", num(en));
    } else if (f > 0) {
        x.leaf("molar_enthalpy", num(fake_h(comps, z, t, vapour)));
        x.leaf("molar_entropy", num(fake_s(comps, z, t, s.p, vapour)));
    } else if (!v4()) {
        // An absent phase: no enthalpy or entropy (left out by 4.x, NaN later).
        x.leaf("molar_enthalpy", "NaN");
        x.leaf("molar_entropy", "NaN");
    }
    x.leaf("molarflow", num(f));
    x.leaf("molecularWeight", num(mw));
    // Pressure and temperature are written for the mixture alone, so a reader has to take them
    // from there for the other phases.
    if (mixture) {
        x.leaf("pressure", num(s.p));
        x.leaf("temperature", num(s.t));
    }
    x.close("Properties");
    x.close("Phase");
}

// Enters the stream in graphics as well as writing it, so callers need only call this once per
// stream.
void Writer::material(const Stream& s)
{
    graphics.emplace_back(s.id, s.tag);
    x.open("SimulationObject");
    x.leaf("Type", "DWSIM.Thermodynamics.Streams.MaterialStream");
    x.leaf("Name", s.id);
    x.leaf("Calculated", v4() ? "True" : "true");
    x.open("Phases");
    std::vector<double> all(comps.size());
    for (std::size_t i = 0; i < comps.size(); ++i)
        all[i] = s.liq[i] + s.vap[i];
    // Phases are told apart by number: 0 the mixture, 1 the liquid, 2 the vapour. The names of the
    // first two depend on the version, so a reader cannot rely on one spelling.
    phase(0, v8() ? "Mistura" : "Mixture", s, all, s.t, false, true);
    phase(1, v8() ? "Overall Liquid" : "OverallLiquid", s, s.liq, s.t, false, false);
    phase(2, "Vapor", s, s.vap, s.t, true, false);
    x.close("Phases");
    x.close("SimulationObject");
}

// Unlike material(), this and unit() leave the graphics entry to the caller, who knows the tag.
void Writer::energy(const std::string& id)
{
    x.open("SimulationObject");
    x.leaf("Type", "DWSIM.UnitOperations.Streams.EnergyStream");
    x.leaf("Name", id);
    x.close("SimulationObject");
}

void Writer::unit(const std::string& type, const std::string& id)
{
    x.open("SimulationObject");
    x.leaf("Type", "DWSIM.UnitOperations.UnitOperations." + type);
    x.leaf("Name", id);
    x.leaf("Calculated", "true");
    x.close("SimulationObject");
}

void Writer::compound(const Comp& c)
{
    const CompoundData& d = *c.data;
    x.open("Compound");
    x.leaf("Type", "DWSIM.Thermodynamics.BaseClasses.ConstantProperties");
    x.leaf("Name", c.name);
    x.leaf("CAS_Number", d.cas);
    x.leaf("Formula", d.formula);
    x.leaf("Molar_Weight", num(d.mw));
    x.leaf("Critical_Temperature", num(d.tc));
    x.leaf("Critical_Pressure", num(d.pc));
    x.leaf("Normal_Boiling_Point", num(d.tb));
    x.leaf("Acentric_Factor", num(d.omega));
    // The first compound is recognised by its address, so c must be a reference to the element in
    // comps; a copy would never match and would get the default database.
    const std::string db = &c == &comps.front() ? spec.first_compound_database : "ChemSep";
    x.leaf("CurrentDB", db);
    x.leaf("OriginalDB", db);
    x.leaf("IdealgasCpEquation", num(d.cp[0]));
    const char* letters = "ABCDE";
    // Element 0 holds the equation number, so coefficient A is at index 1.
    for (int k = 0; k < 5; ++k)
        x.leaf(std::string("Ideal_Gas_Heat_Capacity_Const_") + letters[k], num(d.cp[k + 1]));
    x.leaf("VaporizationEnthalpyEquation", num(d.hvap[0]));
    for (int k = 0; k < 5; ++k)
        x.leaf(std::string("HVap_") + letters[k], num(d.hvap[k + 1]));
    x.leaf("HVap_TMIN", num(0.5 * d.tb));
    x.leaf("HVap_TMAX", num(d.tc));
    x.close("Compound");
}

// Settles all numbers before writing any XML: feeds and product splits, then stage profiles, then
// product streams at the end stages' conditions. The document therefore agrees with itself without
// a column being solved.
std::string Writer::run()
{
    const int n = spec.stages;
    const std::size_t nc = comps.size();
    const double ncd = static_cast<double>(nc);
    const bool absorber = spec.kind == Kind::Absorber;
    const bool side = spec.kind == Kind::SideDraw;
    const std::string col_id = guid(absorber ? "ABS-" : "DC-", ++counter);

    // Volatilities, lightest first.
    std::vector<double> kv(nc);
    // Spaces the volatilities evenly on a log scale around 1. Three compounds get 2.5, 1 and 0.4.
    // The divisor widens with the number of compounds, so a long list does not run to extreme
    // values.
    for (std::size_t i = 0; i < nc; ++i)
        kv[i] =
            std::pow(2.5, -(static_cast<double>(i) - (ncd - 1) / 2.0) / std::max(1.0, ncd / 3.0));

    std::vector<Stream> feeds, products;
    double t_top = 330, t_bottom = 372, p_top = 101325;
    std::vector<double> top(nc), bottom(nc), side_flows(nc, 0.0);
    if (!absorber) {
        Stream f{guid("MAT-", ++counter), "Feed", 350, 130000, {}, {}};
        f.liq.resize(nc);
        f.vap.resize(nc);
        for (std::size_t i = 0; i < nc; ++i) {
            const double fi = 100.0 / ncd * (1 + 0.1 * static_cast<double>(i % 3));
            // With volatility 2.5, 0.75 of the compound's feed is vapour; the cap of 0.9 leaves
            // some liquid of every compound.
            const double phi = std::min(0.9, 0.3 * kv[i]);
            f.vap[i] = fi * phi;
            f.liq[i] = fi - f.vap[i];
            // The share going overhead falls in a straight line from 0.98 for the first compound
            // to 0.02 for the last, for example 0.98, 0.5, 0.02. A lone compound is split in half,
            // which avoids dividing by zero.
            const double r = nc > 1 ? 0.98 - 0.96 * static_cast<double>(i) / (ncd - 1) : 0.5;
            top[i] = fi * r;
            bottom[i] = fi - top[i];
            if (side) {
                // The side draw takes a quarter of what would go to the bottom, so the three
                // products still add up to the feed.
                side_flows[i] = 0.25 * bottom[i];
                bottom[i] -= side_flows[i];
            }
        }
        feeds.push_back(f);
    } else {
        t_top = 305;
        t_bottom = 318;
        p_top = 1.5e6;
        Stream solvent{guid("MAT-", ++counter), "Solvent", 300, p_top, {}, {}};
        Stream gas{guid("MAT-", ++counter), "Sour Gas", 320, p_top + 500.0 * (n - 1), {}, {}};
        solvent.liq.assign(nc, 0.0);
        solvent.vap.assign(nc, 0.0);
        gas.liq.assign(nc, 0.0);
        gas.vap.assign(nc, 0.0);
        for (std::size_t i = 0; i < nc; ++i) {
            // The first compound is 20 % of the gas, the second 2 %, and the others share 78 %:
            // with four compounds, 0.39 each. The second compound is also the solvent.
            gas.vap[i] = 50.0 * (i == 0 ? 0.2 : i == 1 ? 0.02 : 0.78 / std::max(1.0, ncd - 2));
            solvent.liq[i] = i == 1 ? 200.0 : 0.0;
            const double absorbed = i == 0 ? 0.9 : i == 1 ? 0.5 : 0.01;
            const double stripped = i == 1 ? 0.01 : 0.0;
            top[i] = gas.vap[i] * (1 - absorbed) + solvent.liq[i] * stripped;
            // The bottom is found by difference, so each compound balances over the absorber
            // whatever shares are chosen above.
            bottom[i] = gas.vap[i] + solvent.liq[i] - top[i];
        }
        // The order matters: later code takes feeds[0] as the solvent, entering at the top, and
        // feeds[1] as the gas, entering at the bottom.
        feeds.push_back(solvent);
        feeds.push_back(gas);
    }
    const double d = sum(top), b = sum(bottom), s_flow = sum(side_flows);
    const std::vector<double> xd = normalised(top), xb = normalised(bottom);

    // Stage profiles.
    std::vector<double> t(n), p(n), lf(n), vf(n), lss(n, 0.0), vss(n, 0.0);
    std::vector<std::vector<double>> xs(n), ys(n);
    const double reflux = 2 * d;
    const double feed_liq = absorber ? 0 : sum(feeds[0].liq);
    for (int k = 0; k < n; ++k) {
        // Runs from 0 at the top stage to 1 at the last, and stays 0 for a single stage.
        const double a = n > 1 ? static_cast<double>(k) / (n - 1) : 0;
        // The small term per stage brings in digits past the sixth, so the short and long number
        // formats give different text.
        t[k] = t_top + (t_bottom - t_top) * a + 0.0123456789 * k;
        p[k] = p_top + 500.0 * k;
        std::vector<double> xk(nc), yk(nc);
        // Blends from the top product to the bottom product, so the end stages have exactly the
        // compositions of the streams leaving there.
        for (std::size_t i = 0; i < nc; ++i)
            xk[i] = (1 - a) * xd[i] + a * xb[i];
        xk = normalised(xk);
        // The draw stage takes the side stream's composition in place of the blend, so the stage
        // and the stream drawn from it agree.
        if (side && k + 1 == spec.side_stage)
            xk = normalised(side_flows);
        for (std::size_t i = 0; i < nc; ++i)
            yk[i] = xk[i] * kv[i];
        xs[k] = xk;
        ys[k] = normalised(yk);
        if (absorber) {
            // Liquid goes from the solvent flow to the rich solvent flow, and vapour from the
            // sweet gas at the top to the sour gas at the bottom.
            lf[k] = sum(feeds[0].liq) + (b - sum(feeds[0].liq)) * a;
            vf[k] = d + (sum(feeds[1].vap) - d) * a;
        } else {
            // Reflux is twice the distillate, so 3 * d of vapour reaches the condenser. The feed's
            // liquid joins from the feed stage down. No vapour leaves the condenser.
            lf[k] = k + 1 < spec.feed_stage ? reflux : reflux + feed_liq;
            vf[k] = k == 0 ? 0 : 3 * d;
        }
    }
    if (!absorber) {
        lss[0] = d; // a total condenser's distillate leaves as the first stage's side stream
        // The last stage's liquid is the bottom product, which replaces the value from the loop.
        lf[n - 1] = b;
        if (side)
            lss[spec.side_stage - 1] = s_flow;
    }

    // Product streams.
    products.push_back({guid("MAT-", ++counter),
                        absorber ? "Sweet Gas" : "Distillate",
                        absorber ? t[0] : t[0],
                        p[0],
                        {},
                        {}});
    // Products are kept in the order top, bottom, side draw, and the ports below index them that
    // way. The top product is vapour from an absorber and liquid from a column with a total
    // condenser.
    if (absorber) {
        products.back().liq.assign(nc, 0.0);
        products.back().vap = top;
    } else {
        products.back().liq = top;
        products.back().vap.assign(nc, 0.0);
    }
    products.push_back({guid("MAT-", ++counter), absorber ? "Rich Solvent" : "Bottoms", t[n - 1],
                        p[n - 1], bottom, std::vector<double>(nc, 0.0)});
    if (side)
        products.push_back({guid("MAT-", ++counter), "Side Draw 1", t[spec.side_stage - 1],
                            p[spec.side_stage - 1], side_flows, std::vector<double>(nc, 0.0)});
    // Both numbers are taken even for an absorber, which has no duties to write.
    const std::string q_cond = guid("EN-", ++counter), q_reb = guid("EN-", ++counter);

    // Stage names and ids as each version saves them.
    std::vector<std::string> stage_name(n), stage_id(n);
    for (int k = 0; k < n; ++k) {
        stage_id[k] = guid("", 1000 + k);
        // An absorber has neither condenser nor reboiler, so its end stages get ordinary numbered
        // names. That number is k, counted from zero, so the second stage is Stage_1.
        if (v8())
            stage_name[k] = !absorber && k == 0       ? "Condensador"
                            : !absorber && k == n - 1 ? "Refervedor"
                                                      : "Est\xC3\xA1gio_" + std::to_string(k);
        else
            stage_name[k] = !absorber && k == 0       ? "Condenser"
                            : !absorber && k == n - 1 ? "Reboiler"
                                                      : "Stage_" + std::to_string(k);
    }
    // Version 4 ties a stream to a stage by identifier, the others by name. The argument counts
    // from 1.
    auto stage_ref = [&](int stage) { return v4() ? stage_id[stage - 1] : stage_name[stage - 1]; };

    x.open("DWSIM_Simulation_Data");
    x.open("GeneralInfo");
    x.leaf("BuildVersion", v4() ? "4.3.0.0" : v8() ? "8.8.0.0" : "6.5.3.0");
    x.leaf("SavedOn", "2026-12-01T10:20:30.1234567+00:00");
    x.close("GeneralInfo");
    x.open("SimulationObjects");
    for (const Stream& s : feeds)
        material(s);
    for (const Stream& s : products)
        material(s);
    if (!absorber) {
        energy(q_cond);
        energy(q_reb);
        graphics.emplace_back(q_cond, "Condenser Duty");
        graphics.emplace_back(q_reb, "Reboiler Duty");
    }

    // The column.
    graphics.emplace_back(col_id, spec.column_tag);
    x.open("SimulationObject");
    x.leaf("Type", std::string("DWSIM.UnitOperations.UnitOperations.") +
                       (absorber ? "AbsorptionColumn" : "DistillationColumn"));
    x.leaf("Name", col_id);
    x.leaf("Calculated", v4() ? "True" : "true");
    x.leaf("ReboiledAbsorber", "false");
    x.leaf("RefluxedAbsorber", "false");
    if (v8()) {
        // Repeats the profile as plain text at six digits, with stages counted from 1, so it is
        // less precise than the values in the Stage elements.
        std::string table_text = "Column Properties Profile\r\n\r\nStage  P  T  mV  mL\r\n";
        for (int k = 0; k < n; ++k)
            table_text += std::to_string(k + 1) + "  " + num(p[k], 6) + "  " + num(t[k], 6) + "  " +
                          num(vf[k], 6) + "  " + num(lf[k], 6) + "\r\n";
        x.leaf("ColumnPropertiesProfile", table_text);
    }
    x.leaf("CondenserType", "Total_Condenser");
    x.leaf("NumberOfStages", std::to_string(n));
    const double lambda = 30.0; // kJ/mol, for duties of the right size
    // All of the vapour, 3 * d, is condensed: d = 50 mol/s gives 4500 kW. The reboiler is 2 %
    // larger and has the opposite sign.
    x.leaf("CondenserDuty", absorber ? "0" : num(3 * d * lambda));
    x.leaf("ReboilerDuty", absorber ? "0" : num(-3 * d * lambda * 1.02));
    x.open("Stages");
    for (int k = 0; k < n; ++k) {
        x.open("Stage");
        x.leaf("Type", "DWSIM.UnitOperations.UnitOperations.Auxiliary.SepOps.Stage");
        x.leaf("Name", stage_name[k]);
        x.leaf("ID", stage_id[k]);
        x.leaf("P", num(p[k]));
        x.leaf("T", num(t[k]));
        x.leaf("Efficiency", "1");
        parameter("Q", 0);
        x.close("Stage");
    }
    x.close("Stages");
    x.open("MaterialStreams");
    // Links a stream to the column. The link has its own identifier, separate from the stream's,
    // numbered from above 5000 to stay clear of the stage identifiers, which start at 1000.
    auto port = [&](const Stream& s, const char* behaviour, const std::string& stage,
                    const char* phase_code) {
        x.open("MaterialStream");
        x.leaf("Type", "DWSIM.UnitOperations.UnitOperations.Auxiliary.SepOps.StreamInformation");
        x.leaf("StreamID", s.id);
        x.leaf("ID", guid("", 5000 + ++counter));
        x.leaf("StreamPhase", phase_code);
        x.leaf("StreamBehavior", behaviour);
        x.leaf("StreamType", "Material");
        x.leaf("AssociatedStage", stage);
        x.close("MaterialStream");
    };
    if (absorber) {
        port(feeds[0], "Feed", stage_ref(1), "L");
        port(feeds[1], "Feed", stage_ref(n), "V");
        // The end products carry "0" instead of a stage reference, so their place follows from the
        // behaviour; feeds and side draws name a real stage.
        port(products[0], "OverheadVapor", "0", "V");
        port(products[1], "BottomsLiquid", "0", "L");
    } else {
        port(feeds[0], "Feed", stage_ref(spec.feed_stage), "B");
        port(products[0], "Distillate", "0", "L");
        port(products[1], "BottomsLiquid", "0", "L");
        if (side)
            port(products[2], "Sidedraw", stage_ref(spec.side_stage), "L");
    }
    x.close("MaterialStreams");
    x.open("EnergyStreams");
    if (!absorber) {
        for (const auto& [id, behaviour] :
             {std::pair{q_cond, "Distillate"}, std::pair{q_reb, "BottomsLiquid"}}) {
            x.open("EnergyStream");
            x.leaf("StreamID", id);
            x.leaf("StreamBehavior", behaviour);
            x.leaf("AssociatedStage", "None");
            x.close("EnergyStream");
        }
    }
    x.close("EnergyStreams");
    x.open("Results");
    std::string ids;
    // This order of names is the order of the values inside each xf and yf entry.
    for (std::size_t i = 0; i < nc; ++i)
        ids += (i ? "," : "") + comps[i].name;
    x.leaf("compids", ids);
    x.leaf("Tf", list(t));
    x.leaf("Vf", list(vf));
    x.leaf("Lf", list(lf));
    x.leaf("VSSf", list(vss));
    x.leaf("LSSf", list(lss));
    // The top pressure repeated for each stage. The pressures that rise down the column are in the
    // Stage elements.
    x.leaf("P0", list(std::vector<double>(n, p_top)));
    // One data element per stage, from the top down, each listing all compounds.
    for (const char* name : {"xf", "yf"}) {
        x.open(name);
        for (int k = 0; k < n; ++k)
            x.leaf("data", list(name[0] == 'x' ? xs[k] : ys[k]));
        x.close(name);
    }
    x.close("Results");
    x.close("SimulationObject");

    for (int i = 0; i < spec.other_streams; ++i) {
        // Copies of the first feed under new identifiers and tags, which no port refers to. They
        // stand beside the column without being connected to it.
        Stream o = feeds[0];
        o.id = guid("MAT-", ++counter);
        o.tag = "Stream " + std::to_string(i + 1);
        material(o);
    }
    if (spec.with_shortcut) {
        const std::string sc = guid("SC-", ++counter), hx = guid("HT-", ++counter);
        unit("ShortcutColumn", sc);
        unit("Heater", hx);
        graphics.emplace_back(sc, "Shortcut Column");
        graphics.emplace_back(hx, "Heater 1");
    }
    x.close("SimulationObjects");

    finish();
    // A member is not moved out by a plain return, so the move is explicit. It gives the text
    // away, so a writer serves for one run.
    return std::move(x.text);
}

// Closes the document: the diagram comes first, then the compound data, then the root element that
// the caller opened. It must be called after all graphics and connectors have been entered.
void Writer::finish()
{
    x.open("GraphicObjects");
    for (const auto& [id, tag] : graphics) {
        x.open("GraphicObject");
        x.leaf("Name", id);
        x.leaf("Tag", tag);
        // Only run_chemsep() records connectors; for the other objects this loop finds nothing and
        // the tag stands alone.
        for (const auto& [unit, attached] : connectors) {
            if (unit != id)
                continue;
            for (const bool inlet : {true, false}) {
                x.open(inlet ? "InputConnectors" : "OutputConnectors");
                for (const auto& [sid, in] : attached)
                    if (in == inlet)
                        x.leaf(std::string("Connector IsAttached=\"true\" ConnType=\"") +
                                   (inlet ? "ConIn\" AttachedFromObjID=\""
                                          : "ConOut\" AttachedToObjID=\"") +
                                   sid + "\"",
                               "");
                // Each group also ends with a free connector, so a reader must check IsAttached
                // before it looks for a stream.
                x.leaf("Connector IsAttached=\"false\"", "");
                x.close(inlet ? "InputConnectors" : "OutputConnectors");
            }
        }
        x.close("GraphicObject");
    }
    x.close("GraphicObjects");
    x.open("Compounds");
    for (const Comp& c : comps)
        compound(c);
    x.close("Compounds");
    x.close("DWSIM_Simulation_Data");
}

// Describes the unit once, writes its text, and reads that text back to get the products. The
// flowsheet's streams then hold the same results as the text stored inside the unit.
std::string Writer::run_chemsep()
{
    // The unit lists its components in another order than the flowsheet:
    // they are matched by CAS number.
    sepfix::UnitModel u;
    u.unit_name = spec.column_tag;
    // Walks the compounds backwards, so names, CAS numbers and weights share the reversed order
    // that flowsheet_order() undoes.
    for (auto it = comps.rbegin(); it != comps.rend(); ++it) {
        u.names.push_back(it->name);
        u.cas.push_back(it->data->cas);
        u.molecular_weights.push_back(it->data->mw);
    }
    const std::size_t nc = comps.size();
    u.condenser = spec.chemsep_condenser;
    u.reboiler = 1;
    u.stages = spec.stages;
    u.enthalpies = spec.chemsep_enthalpies;
    if (spec.chemsep_condenser == 4) {
        u.side_draws = {{1, true, 0.05}};
        u.draw_names = {spec.vapour_draw_name};
    }
    u.top_product = 0.4;
    u.reflux = 0.8;
    std::vector<double> z_unit(nc);
    // Weights 1, 2, 3 and so on over their sum: three compounds get 1/6, 2/6 and 3/6. This is in
    // the unit's order, so the flowsheet's first compound has the largest share.
    for (std::size_t i = 0; i < nc; ++i)
        z_unit[i] = (1.0 + static_cast<double>(i)) / (static_cast<double>(nc * (nc + 1)) / 2);
    u.feeds = {{spec.feed_stage, sepfix::Mode::Split, 1.0, 0.2, z_unit, 360, 2.0e5}};
    const std::string data = sepfix::write_persisted_data(u);
    const auto column =
        dwsim::chemsep::read_column(dwsim::chemsep::parse_sep(sepfix::write_sep(u)));
    // Throws std::bad_variant_access if the text was not read as a column, so no flowsheet is
    // built from it.
    const auto& col = std::get<dwsim::chemsep::SepColumn>(column);

    // The DWSIM streams at the unit: the feed as DWSIM passed it, the products
    // as ChemSep left them (mol/s, the flowsheet's order).
    auto flowsheet_order = [&](const std::vector<double>& unit_order, double total) {
        std::vector<double> v(nc);
        // Turns the order round and converts kmol to mol. With three compounds, unit index 0 goes
        // to index 2, and a fraction of 1/6 in a flow of 0.8 becomes 133.3 mol/s.
        for (std::size_t i = 0; i < nc; ++i)
            v[nc - 1 - i] = unit_order[i] * total * 1000;
        return v;
    };
    Stream feed{guid("MAT-", ++counter), "Column Feed", 360, 2.0e5, {}, {}};
    // The flows 0.8 and 0.2 repeat the unit's own feed of 1.0 split at 0.2, with equal
    // compositions in both phases. Change them together with u.feeds.
    feed.liq = flowsheet_order(z_unit, 0.8);
    feed.vap = flowsheet_order(z_unit, 0.2);
    Stream top{guid("MAT-", ++counter),
               "Overhead",
               col.top->temperature,
               col.top->pressure,
               flowsheet_order(col.top->z, col.top->flow),
               std::vector<double>(nc, 0.0)};
    Stream bottom{guid("MAT-", ++counter),
                  "Bottoms",
                  col.bottom->temperature,
                  col.bottom->pressure,
                  flowsheet_order(col.bottom->z, col.bottom->flow),
                  std::vector<double>(nc, 0.0)};
    std::vector<Stream> draws;
    for (std::size_t k = 0; k < col.side_streams.size(); ++k) {
        const auto& b = col.side_streams[k];
        draws.push_back({guid("MAT-", ++counter), "Draw " + std::to_string(k + 1), b.temperature,
                         b.pressure, std::vector<double>(nc, 0.0), flowsheet_order(b.z, b.flow)});
        // Each draw is set up as vapour; for a liquid one the two vectors are swapped. This relies
        // on side_streams and side_draws having the same order.
        if (!col.side_draws[k].vapour)
            std::swap(draws.back().liq, draws.back().vap);
    }
    const std::string unit_id = guid("COUO-", ++counter);

    x.open("DWSIM_Simulation_Data");
    x.open("GeneralInfo");
    x.leaf("BuildVersion", "8.8.0.0");
    x.leaf("SavedOn", "2026-12-01T10:20:30.1234567+00:00");
    x.close("GeneralInfo");
    x.open("SimulationObjects");
    for (const Stream* s : {&feed, &top, &bottom})
        material(*s);
    for (const Stream& s : draws)
        material(s);
    // Every unit here has the same type and description, so the flash and the unsolved column
    // differ from the real one only in their name and stored text.
    auto cape_open = [&](const std::string& id, const char* name, const std::string& persisted) {
        x.open("SimulationObject");
        x.leaf("Type", "DWSIM.UnitOperations.UnitOperations.CapeOpenUO");
        x.leaf("Name", id);
        x.leaf("Calculated", "true");
        x.open("CAPEOPEN_Object_Info");
        x.leaf("Name", name);
        x.leaf("Description", "ChemSep Column");
        x.close("CAPEOPEN_Object_Info");
        x.leaf("PersistedData", persisted);
        x.close("SimulationObject");
    };
    cape_open(unit_id, "ChemSep", data);
    // True marks an inlet: only the feed enters, and the products and draws leave.
    std::vector<std::pair<std::string, bool>> attached = {
        {feed.id, true}, {top.id, false}, {bottom.id, false}};
    for (const Stream& s : draws)
        attached.emplace_back(s.id, false);
    // Units beside the column: a flash, and a column that was never solved (its text ends
    // before the results).
    std::string flash_id, unsolved_id;
    if (spec.flash_beside) {
        flash_id = guid("COUO-", ++counter);
        cape_open(flash_id, "ChemSep Column / Flash",
                  sepfix::persisted_data_of(
                      sepfix::write_flash_sep(u.names, u.cas, z_unit, 0.01, false)));
    }
    if (spec.unsolved_beside) {
        unsolved_id = guid("COUO-", ++counter);
        std::string text = sepfix::write_sep(u);
        // Cuts the text where the results begin. If the heading were not there, erase() would
        // throw std::out_of_range rather than keep a solved column.
        text.erase(text.find("[Results]"));
        cape_open(unsolved_id, "ChemSep", sepfix::persisted_data_of(text));
    }
    x.close("SimulationObjects");
    graphics.emplace_back(unit_id, spec.column_tag);
    // The column alone gets connectors, so the units beside it have no streams attached in the
    // diagram.
    connectors.push_back({unit_id, attached});
    // An empty identifier means that the unit was not asked for.
    if (!flash_id.empty())
        graphics.emplace_back(flash_id, "Flash Drum");
    if (!unsolved_id.empty())
        graphics.emplace_back(unsolved_id, "DC-02");
    finish();
    return std::move(x.text);
}

} // namespace

// The ChemSep kind has its own route; the other kinds share run(), which branches on them itself.
std::string flowsheet_xml(const Spec& spec)
{
    Writer w(spec);
    return spec.kind == Kind::ChemSep ? w.run_chemsep() : w.run();
}

// Packs the XML under a fixed member name, so equal specs hand equal members to zip().
std::string flowsheet_archive(const Spec& spec)
{
    std::vector<std::pair<std::string, std::string>> members{
        {"2f6c1a7e-0d3b-4e59-9a21-6c8d4b7e3f10.xml", flowsheet_xml(spec)}};
    // Only version 8 has a second member, so a reader must pick the XML by its extension. The
    // length of 22 is given because the literal contains zero bytes, and without it the string
    // would end at the first one.
    if (spec.version == Version::V8)
        // The start of an SQLite header, spelt out to its 22nd byte.
        members.emplace_back("7d2e9b14-5a6c-4f03-b8e1-2c9a0f4d6e75.db",
                             std::string("SQLite format 3\0\x10\0\x01\x01\0\0", 22));
    return zip(members);
}

} // namespace fixture
