/*
 * Generates ChemSep .sep texts for a made-up column, with input and results that agree, and
 * altered copies for exercising a reader. A unit model first goes through the solver, which gets
 * stage flows from total balances and lays simple temperatures, compositions and enthalpies over
 * them. The writer then prints the input sections, stage tables and stream blocks from those same
 * profiles. A finished text can be wrapped as persisted data or edited by text search, so the
 * later functions depend on the exact column widths and on the numbers of the small example unit.
 */
#include "sep_writer.h"

#include "dwsim/chemsep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace sepfix {
namespace {

// Collects the text with CR LF line ends on any platform; the finished text is taken from out_.
class Text {
  public:
    void line(const std::string& s) { out_ += s + "\r\n"; }
    template <class... A> void f(const char* format, A... args)
    {
        // A formatted line is cut at 511 characters, so names put in through %s have to stay well
        // below that; line() has no such limit. Strings must be passed as c_str(), since snprintf
        // is a C variadic function.
        char buf[512];
        std::snprintf(buf, sizeof buf, format, args...);
        line(buf);
    }
    std::string out_;
};

// Scales the values to sum to 1. The sum must not be zero, or the division gives NaN or infinity.
std::vector<double> normalised(std::vector<double> v)
{
    double sum = 0;
    for (double x : v)
        sum += x;
    for (double& x : v)
        x /= sum;
    return v;
}

// The solved column. Its stage vectors count from 0, so stage s is at s - 1, while lin and vin
// count from 1 like the model's stage numbers. x and y are indexed by stage, then compound; sl and
// sv are entropies here.
struct Profiles {
    int n = 0;
    std::vector<double> t, v, l, q, hv, hl, sv, sl, mwv, mwl;
    std::vector<std::vector<double>> x, y;
    std::vector<double> lin, vin;             // feed liquid and vapour entering each stage
    // These parts meet no stage; the product streams add them so that the unit as a whole still
    // balances.
    double top_bypass = 0, bottom_bypass = 0; // feed parts going straight into a product
    std::vector<double> feed_hv, feed_hl;     // the feeds' phase enthalpies
};

// Works in a fixed order: flows, then temperatures and compositions by interpolation, then
// enthalpies and duties, and last the feed enthalpies, which need all of these. The compositions
// are set without regard to the feeds.
Profiles solve(const UnitModel& u)
{
    const int n = u.stages;
    const std::size_t nc = u.names.size();
    Profiles p;
    p.n = n;
    p.lin.assign(n + 2, 0.0);
    p.vin.assign(n + 2, 0.0);
    for (const auto& f : u.feeds) {
        const double fl = f.flow * (1 - f.vapour_fraction), fv = f.flow * f.vapour_fraction;
        switch (f.mode) {
        case Mode::Split:
            // Liquid enters the feed stage and vapour the stage above: a feed of 1.0 to stage 3
            // with vapour fraction 0.2 puts 0.8 in lin[3] and 0.2 in vin[2]. On stage 1 there is
            // no stage above, so the vapour joins the top product.
            p.lin[f.stage] += fl;
            if (f.stage == 1)
                p.top_bypass += fv;
            else
                p.vin[f.stage - 1] += fv;
            break;
        case Mode::SplitBelow:
            // The mirror case: vapour enters the feed stage and liquid the stage below, or the
            // bottom product when the feed stage is the last.
            p.vin[f.stage] += fv;
            if (f.stage == n)
                p.bottom_bypass += fl;
            else
                p.lin[f.stage + 1] += fl;
            break;
        case Mode::NotSplit:
            p.lin[f.stage] += fl;
            p.vin[f.stage] += fv;
            break;
        }
    }
    // Side draw flows by stage number, not the entropies of the same names in Profiles. Several
    // draws of one phase on a stage add up.
    std::vector<double> sl(n + 2, 0.0), sv(n + 2, 0.0);
    for (const auto& d : u.side_draws)
        (d.vapour ? sv : sl)[d.stage] += d.flow;
    std::vector<double> L(n + 2, 0.0), V(n + 2, 0.0);
    // V[1] is the top product flow even when that product is liquid, and L[1] is the reflux to
    // stage 2.
    V[1] = u.top_product;
    L[1] = u.reflux;
    // Stage 1: everything that leaves it came in as vapour from stage 2 or as feed.
    V[2] = L[1] + V[1] + sl[1] + sv[1] - p.lin[1] - p.vin[1];
    // Between the ends, liquid changes only by liquid feeds and draws, and vapour only by vapour
    // feeds and draws (constant molar overflow). For small_unit, V runs 0.4, 1.2, 1.0, 1.0, 1.0
    // and L on stages 1 to 4 runs 0.8, 0.8, 1.6, 1.6.
    for (int k = 2; k < n; ++k) {
        L[k] = L[k - 1] + p.lin[k] - sl[k];
        V[k + 1] = V[k] + sv[k] - p.vin[k];
    }
    // The last stage closes the balance: its liquid is whatever enters and does not leave
    // otherwise. For small_unit that is 1.6 - 1.0 = 0.6, which with 0.4 at the top makes up the
    // feed of 1.0.
    L[n] = L[n - 1] + p.lin[n] + p.vin[n] - V[n] - sl[n] - sv[n];
    // A single stage is refused too, because the condenser duty below reads the vapour of stage 2.
    if (n == 1 || L[n] <= 0 ||
        std::any_of(V.begin() + 1, V.begin() + n + 1, [](double v) { return v <= 0; }))
        throw std::invalid_argument("the unit's flows do not balance with positive flows");
    p.v.assign(V.begin() + 1, V.begin() + n + 1);
    p.l.assign(L.begin() + 1, L.begin() + n + 1);

    // Heat of vaporisation in J/kmol and heat capacity in J/kmol/K, the same for each compound and
    // temperature.
    const double lambda = 3.0e7, cp = 1.0e5;
    std::vector<double> xtop(nc), xbot(nc), k(nc);
    // Compounds are taken as running from light to heavy in the order given. With two, x goes from
    // 0.9 and 0.1 at the top to 0.1 and 0.9 at the bottom, and k is 2.0 and 0.5. A single compound
    // takes the middle value, which avoids dividing by zero.
    for (std::size_t i = 0; i < nc; ++i) {
        const double r = nc == 1 ? 0.5 : static_cast<double>(i) / static_cast<double>(nc - 1);
        xtop[i] = 0.9 - 0.8 * r;
        xbot[i] = 0.1 + 0.8 * r;
        k[i] = 2.0 - 1.5 * r;
    }
    for (int s = 0; s < n; ++s) {
        const double f = n == 1 ? 0 : static_cast<double>(s) / (n - 1);
        const double t = u.top_temperature + f * (u.bottom_temperature - u.top_temperature);
        std::vector<double> x(nc), y(nc);
        for (std::size_t i = 0; i < nc; ++i)
            x[i] = xtop[i] + f * (xbot[i] - xtop[i]);
        // With three compounds the top values 0.9, 0.5 and 0.1 sum to 1.5 and become 0.6, 0.333
        // and 0.067.
        x = normalised(x);
        // k acts as a relative volatility: the scaling below changes y / x but keeps its ratio
        // between compounds. Halfway down with two compounds, x is 0.5 and 0.5, k * x is 1.0 and
        // 0.25, and y becomes 0.8 and 0.2.
        for (std::size_t i = 0; i < nc; ++i)
            y[i] = k[i] * x[i];
        y = normalised(y);
        p.t.push_back(t);
        p.x.push_back(x);
        p.y.push_back(y);
        double mwl = 0, mwv = 0;
        for (std::size_t i = 0; i < nc; ++i) {
            mwl += x[i] * u.molecular_weights[i];
            mwv += y[i] * u.molecular_weights[i];
        }
        p.mwl.push_back(mwl);
        p.mwv.push_back(mwv);
        // Vapour at 298.15 K is the zero point, matching the reference state and temperature that
        // write_sep prints under [Enthalpy].
        const double hv = cp * (t - 298.15);
        p.hv.push_back(u.enthalpies ? hv : 0.0);
        p.hl.push_back(u.enthalpies ? hv - lambda : 0.0);
        p.sv.push_back(u.enthalpies ? cp * std::log(t / 298.15) : 0.0);
        // Liquid lies lambda / t below vapour, the entropy of vaporisation that belongs to lambda
        // at temperature t.
        p.sl.push_back(u.enthalpies ? cp * std::log(t / 298.15) - lambda / t : 0.0);
        p.q.push_back(0.0);
    }
    // Has to come before the energy balance below, since needed() reads hv[0].
    if (u.condenser == 1 || u.condenser == 4) {
        // A total condenser's stage-1 vapour is its liquid.
        p.hv[0] = p.hl[0];
        p.sv[0] = p.sl[0];
    }
    // The condenser removes the heat of the vapour rising from stage 2, hence the minus sign: a
    // flow of 1.2 gives -3.6e7. Code 5 stands for no condenser and leaves the duty at 0.
    if (u.condenser != 5)
        p.q[0] = -lambda * p.v[1];
    if (u.reboiler != 5)
        p.q[n - 1] = lambda * p.v[n - 1];

    // The feeds' phase enthalpies close every stage's energy balance: what a stage's flows and
    // duty leave over is shared by the feed parts entering it.
    auto needed = [&](int s) {
        // s counts from 1 and i from 0. The draw flows sl and sv keep s, the profiles take i.
        const auto i = static_cast<std::size_t>(s - 1);
        double out = p.l[i] * p.hl[i] + p.v[i] * p.hv[i] + sl[s] * p.hl[i] + sv[s] * p.hv[i];
        double in = p.q[i];
        if (s > 1)
            in += p.l[i - 1] * p.hl[i - 1];
        if (s < n)
            in += p.v[i + 1] * p.hv[i + 1];
        return out - in;
    };
    // Whatever enters a stage as feed gets one enthalpy per kmol, regardless of its phase or of
    // which feed it came from. The stage must receive some feed, since that flow is the divisor.
    auto entering = [&](int s) { return needed(s) / (p.lin[s] + p.vin[s]); };
    for (const auto& f : u.feeds) {
        // Repeats the routing of the switch above and has to change together with it; 0 marks a
        // part that bypasses the stages.
        int to_l = f.stage, to_v = f.stage;
        if (f.mode == Mode::Split)
            to_v = f.stage - 1;
        else if (f.mode == Mode::SplitBelow)
            to_l = f.stage == n ? 0 : f.stage + 1;
        // A bypassing part takes the enthalpy of its own phase on the end stage. Entries follow
        // the order of u.feeds, which write_sep relies on when it indexes both with one k.
        p.feed_hv.push_back(!u.enthalpies ? 0.0 : to_v >= 1 ? entering(to_v) : p.hv[0]);
        p.feed_hl.push_back(!u.enthalpies ? 0.0 : to_l >= 1 ? entering(to_l) : p.hl[n - 1]);
    }
    return p;
}

// Prints the totals, then flow and fractions of each phase present, then the properties of each
// phase present. With vf at exactly 0 or 1 the absent phase's parts are left out, so a liquid
// stream has one phase flow and one set of properties.
void stream_block(Text& t, const std::string& title, int stage, double flow, double temperature,
                  double pressure, double vf, const std::vector<double>& z,
                  const std::vector<double>& x, const std::vector<double>& y, double mwv,
                  double mwl, double h, double hv, double hl, double s, bool per_phase)
{
    t.line("");
    t.line("[" + title + "]                              ");
    t.line("");
    t.f("%13d Stage Number", stage);
    t.f("%21.13E Flow rate", flow);
    t.f("%21.13E Temperature [K]", temperature);
    t.f("%21.13E Pressure [Pa]", pressure);
    // The three numbers are overall, vapour and liquid; an absent phase is shown as 0.
    if (per_phase)
        t.f("%21.13E %21.13E %21.13E Enthalpy [J/kmol]", h, vf > 0 ? hv : 0.0, vf < 1 ? hl : 0.0);
    else
        t.f("%21.13E Enthalpy [J/kmol]", h);
    t.f("%21.13E Entropy [J/kmol/K]", s);
    t.f("%21.13E Vapour fraction [-]", vf);
    t.f("%21.13E Liquid phase split ratio [-]", 1.0);
    for (std::size_t i = 0; i < z.size(); ++i)
        t.f("%21.13E Mole fraction of component %4zu", z[i], i + 1);
    if (vf > 0) {
        t.f("%21.13E Flow rate", flow * vf);
        for (std::size_t i = 0; i < y.size(); ++i)
            t.f("%21.13E Mole fraction of component %4zu", y[i], i + 1);
    }
    if (vf < 1) {
        t.f("%21.13E Flow rate", flow * (1 - vf));
        for (std::size_t i = 0; i < x.size(); ++i)
            t.f("%21.13E Mole fraction of component %4zu", x[i], i + 1);
    }
    if (vf > 0) {
        t.f("%21.13E Molar mass", mwv);
        // Ideal gas law with the gas constant in J/kmol/K: 1.0e5 Pa, 78.114 kg/kmol and 340 K give
        // about 2.76 kg/m3.
        t.f("%21.13E Density", pressure * mwv / (8314.0 * temperature));
        t.f("%21.13E Viscosity", 1.0e-5);
        t.f("%21.13E Thermal conductivity", 0.02);
        t.f("%21.13E Heat capacity", 1.0e5);
    }
    if (vf < 1) {
        t.f("%21.13E Molar mass", mwl);
        t.f("%21.13E Density", 700.0);
        t.f("%21.13E Viscosity", 3.0e-4);
        t.f("%21.13E Thermal conductivity", 0.15);
        t.f("%21.13E Heat capacity", 1.5e5);
        t.f("%21.13E Surface tension", 0.02);
    }
}

// Prints a row per compound and up to five stages per block; 12 stages give blocks 1 to 5, 6 to 10
// and 11 to 12.
void composition_section(Text& t, const char* title, const std::vector<std::vector<double>>& v)
{
    t.line("");
    t.line(std::string("[") + title + "]");
    const int n = static_cast<int>(v.size());
    const std::size_t nc = v.empty() ? 0 : v[0].size();
    for (int a = 1; a <= n; a += 5) {
        const int b = std::min(n, a + 4);
        t.line("");
        t.f(" Component     Mole fractions on stages: %8d to%3d", a, b);
        t.line("");
        for (std::size_t i = 0; i < nc; ++i) {
            std::string row;
            char buf[64];
            std::snprintf(buf, sizeof buf, "%12zu", i + 1);
            row += buf;
            for (int s = a; s <= b; ++s) {
                std::snprintf(buf, sizeof buf, "  %.9E", v[s - 1][i]);
                row += buf;
            }
            t.line(row);
        }
    }
}

} // namespace

// Solves first, so a model that does not balance throws before any text is built. names, cas and
// molecular_weights are read with one index and must be equally long, and each feed's z needs an
// entry per compound too.
std::string write_sep(const UnitModel& u)
{
    const Profiles p = solve(u);
    const int n = u.stages;
    const std::size_t nc = u.names.size();
    Text t;
    t.line("[ChemSep]");
    t.line("Version=" + u.version);
    t.line("Title=ChemSep CO Unit Operation \"" + u.unit_name + "\"");
    t.line("");
    t.line("[Cape-Open]");
    t.line("unitname=" + u.unit_name);
    t.f("%zu N components", nc);
    for (std::size_t i = 0; i < nc; ++i) {
        t.line(u.names[i]);
        t.line(u.cas[i]);
        t.f("%.3f MW", u.molecular_weights[i]);
    }
    t.line("1 thermo");
    t.line("");
    t.line("[Units]");
    t.line("2 Temperature C");
    t.line("3 Flow kmol/h");
    t.line("");
    t.line("[Components]");
    t.f("%zu Number of Components", nc);
    for (std::size_t i = 0; i < nc; ++i) {
        t.f("%zu %zu Library Offset, Index DT=2020-01-01,00:00:00 CHK=0 CAS=%s CID=%s", i + 1,
            1000 + i, u.cas[i].c_str(), u.names[i].c_str());
        t.line("Name=" + u.names[i]);
        t.line("Lib=chemsep1.pcd");
    }
    t.line("");
    t.line("[Operation]");
    t.line("2 Operation Column");
    t.line("1 Operation kind Simple Distillation");
    // Indexed by the unit's code, so the empty texts hold the places of codes that have no text
    // here. The condenser and reboiler codes must lie within 0 to 5.
    static const char* const condensers[] = {
        "",    "Total (Liquid product)", "", "Partial (Vapour product)", "Partial (L & V product)",
        "None"};
    static const char* const reboilers[] = {
        "",    "Partial (Liquid product)", "Total (Vapour product)", "Total (Liquid product)", "",
        "None"};
    t.f("%d Condenser %s", u.condenser, condensers[u.condenser]);
    t.f("%d Reboiler %s", u.reboiler, reboilers[u.reboiler]);
    t.f("%d Stages", n);
    t.f("%zu Feed stages", u.feeds.size());
    // Feeds on stages 3 and 7 give F=3,7; with no feeds or draws the line is a bare F= or S=.
    std::string fs = "F=", ss = "S=";
    for (std::size_t k = 0; k < u.feeds.size(); ++k)
        fs += (k ? "," : "") + std::to_string(u.feeds[k].stage);
    for (std::size_t k = 0; k < u.side_draws.size(); ++k)
        ss += (k ? "," : "") + std::to_string(u.side_draws[k].stage);
    t.line(fs);
    t.f("%zu Sidestream stages", u.side_draws.size());
    t.line(ss);
    t.line("");
    t.line("[Thermodynamics]");
    t.line("1 K model DECHEMA");
    t.line("");
    t.line("[Enthalpy]");
    t.line(u.enthalpies ? "2 Enthalpy Ideal" : "1 Enthalpy None");
    t.line("1 Enthalpy reference state Vapour");
    t.line("298.15 Enthalpy reference temperature");
    t.line("1 Formation enthalpies Excluded");
    t.line("");
    t.line("[Feeds]");
    t.f("%zu Number", u.feeds.size());
    // Indexed by the numeric value of Mode, so the texts have to stay in the order of its
    // enumerators.
    static const char* const modes[] = {"split", "split-below", "not-split"};
    for (std::size_t k = 0; k < u.feeds.size(); ++k) {
        const auto& f = u.feeds[k];
        t.line("*  Feed state *");
        t.f("%d Stage Feed%zu{%s}", f.stage, k + 1, modes[static_cast<int>(f.mode)]);
        t.f("%.15f Temperature", f.temperature);
        t.f("%.15e Pressure", f.pressure);
        t.f("%.15e Vapour fraction", f.vapour_fraction);
        // The total feed flow is not printed in this section. z has to sum to 1 for the component
        // flows to add up to the flow rate in the feed's stream block.
        t.f("%zu componentflows", nc);
        for (std::size_t i = 0; i < nc; ++i)
            t.f("%.15e Component %zu flow", f.flow * f.z[i], i + 1);
    }
    t.line("");
    t.line("[SideStreams]");
    t.f("%zu Number", u.side_draws.size());
    for (std::size_t k = 0; k < u.side_draws.size(); ++k) {
        // draw_names may be shorter than side_draws; a draw without a name is numbered from 1.
        if (k >= u.draw_names.size() || u.draw_names[k].empty())
            t.f("%d Stage Sidestream%zu", u.side_draws[k].stage, k + 1);
        else
            t.f("%d Stage %s", u.side_draws[k].stage, u.draw_names[k].c_str());
        t.line(u.side_draws[k].vapour ? "1 Phase Vapour" : "2 Phase Liquid");
        t.f("%.15e Flow", u.side_draws[k].flow);
    }
    t.line("");
    t.line("[Solve options]");
    t.line("1 Feeds type Stage below");
    t.line("");
    t.line("[End of Input]");
    t.line("");
    t.line("[Results]");
    t.line("  1 Converged");
    t.line("      7 Iterations");
    t.line("");
    t.line("[Profiles]");
    t.line("");
    t.line(" Stage  Temperature      Pressure     Vapour Flow     Liquid Flow   Duties");
    t.line("");
    // row_start() and the edits in hostile_sep_files() search for these exact widths, so a new
    // format here has to be carried over there.
    for (int s = 0; s < n; ++s)
        t.f("%4d %14.2f %24.6E %15.6E %15.6E %18.6E", s + 1, p.t[s], u.pressure, p.v[s], p.l[s],
            p.q[s]);
    t.line("");
    t.line("[Enthalpies/Entropies]");
    t.line("");
    t.line(" Stage  Vap.Enthalpy    Liq.Enthalpy    Vap.Entropy     Liq.Entropy     Liq.MixEnth");
    t.line("");
    for (int s = 0; s < n; ++s)
        t.f("%4d %15.6E %15.6E %15.6E %15.6E %15.6E", s + 1, p.hv[s], p.hl[s], p.sv[s], p.sl[s],
            0.0);
    t.line("");
    t.line("[Vapour Properties]");
    t.line("");
    t.line(" Stage  Moleweight      Density         Viscosity       Heat capacity   Th. Conduct.  "
           "  Std density");
    t.line("");
    for (int s = 0; s < n; ++s)
        t.f("%4d %15.6E %15.6E %15.6E %15.6E %15.6E %15.6E", s + 1, p.mwv[s],
            u.pressure * p.mwv[s] / (8314.0 * p.t[s]), 1.0e-5, 1.0e5, 0.02, 1.2);
    t.line("");
    t.line("[Liquid Properties]");
    t.line("");
    t.line(" Stage  Moleweight      Density         Viscosity       Heat capacity   Th. Conduct.  "
           "  Surf. tension   Std Density");
    t.line("");
    for (int s = 0; s < n; ++s)
        t.f("%4d %15.6E %15.6E %15.6E %15.6E %15.6E %15.6E %15.6E", s + 1, p.mwl[s], 700.0, 3.0e-4,
            1.5e5, 0.15, 0.02, 710.0);
    composition_section(t, "Vapour phase compositions", p.y);
    composition_section(t, "Liquid phase compositions", p.x);
    t.line("");
    t.line("[Condenser Heat Duty]");
    // Without a condenser the section has a star in place of the duty and no temperature line.
    if (u.condenser != 5) {
        t.f("%22.13E Duty", p.q[0]);
        t.f("%22.13E Temperature", p.t[0]);
    } else {
        t.line(" * Duty");
    }
    t.line("");
    t.line("[Reboiler Heat Duty]");
    if (u.reboiler != 5) {
        t.f("%22.13E Duty", p.q[n - 1]);
        t.f("%22.13E Temperature", p.t[n - 1]);
    } else {
        t.line(" * Duty");
    }
    t.line("");
    t.line("[Molecular weights]");
    t.line("");
    for (std::size_t i = 0; i < nc; ++i)
        t.f("%6zu %13.3f", i + 1, u.molecular_weights[i]);
    auto mw_of = [&](const std::vector<double>& z) {
        double m = 0;
        for (std::size_t i = 0; i < nc; ++i)
            m += z[i] * u.molecular_weights[i];
        return m;
    };
    for (std::size_t k = 0; k < u.feeds.size(); ++k) {
        const auto& f = u.feeds[k];
        // Both phases of a feed are given the feed's own composition, so one molar mass serves for
        // both.
        const double mw = mw_of(f.z);
        const double hv = p.feed_hv[k], hl = p.feed_hl[k];
        // Weighted by phase share, 0.2 * hv + 0.8 * hl at vapour fraction 0.2, so that flow times
        // h is the energy that solve() let the feed bring in.
        const double h = f.vapour_fraction * hv + (1 - f.vapour_fraction) * hl;
        // The two blocks differ only in title and pressure: the reflashed one is at the column's
        // pressure, chosen by the title's first letter.
        for (const char* prefix : {"Feed stream ", "Reflashed Feed stream "})
            stream_block(t, prefix + std::to_string(k + 1), f.stage, f.flow, f.temperature,
                         prefix[0] == 'R' ? u.pressure : f.pressure, f.vapour_fraction, f.z, f.z,
                         f.z, mw, mw, h, hv, hl, h / f.temperature, u.per_phase_stream_enthalpies);
    }
    // Codes 3 and 5 give a vapour product. Otherwise the same flow p.v[0] leaves as liquid, with
    // the composition, enthalpy and entropy of stage 1's liquid.
    const bool top_vapour = u.condenser == 3 || u.condenser == 5;
    const auto& ztop = top_vapour ? p.y[0] : p.x[0];
    stream_block(t, "Top product", 1, p.v[0] + p.top_bypass, p.t[0], u.pressure,
                 top_vapour ? 1.0 : 0.0, ztop, p.x[0], p.y[0], p.mwv[0], p.mwl[0],
                 top_vapour ? p.hv[0] : p.hl[0], p.hv[0], p.hl[0], top_vapour ? p.sv[0] : p.sl[0],
                 u.per_phase_stream_enthalpies);
    // With reboiler code 2 the bottom flow is described as vapour, but its amount is still taken
    // from p.l[n - 1].
    const bool bottom_vapour = u.reboiler == 2;
    const auto& zbot = bottom_vapour ? p.y[n - 1] : p.x[n - 1];
    stream_block(t, "Bottom product", n, p.l[n - 1] + p.bottom_bypass, p.t[n - 1], u.pressure,
                 bottom_vapour ? 1.0 : 0.0, zbot, p.x[n - 1], p.y[n - 1], p.mwv[n - 1],
                 p.mwl[n - 1], bottom_vapour ? p.hv[n - 1] : p.hl[n - 1], p.hv[n - 1], p.hl[n - 1],
                 bottom_vapour ? p.sv[n - 1] : p.sl[n - 1], u.per_phase_stream_enthalpies);
    for (std::size_t k = 0; k < u.side_draws.size(); ++k) {
        const auto& d = u.side_draws[k];
        // Draw stages count from 1, the profiles from 0.
        const int s = d.stage - 1;
        stream_block(
            t, "Side stream " + std::to_string(k + 1) + " from stage " + std::to_string(d.stage),
            d.stage, d.flow, p.t[s], u.pressure, d.vapour ? 1.0 : 0.0, d.vapour ? p.y[s] : p.x[s],
            p.x[s], p.y[s], p.mwv[s], p.mwl[s], d.vapour ? p.hv[s] : p.hl[s], p.hv[s], p.hl[s],
            d.vapour ? p.sv[s] : p.sl[s], u.per_phase_stream_enthalpies);
    }
    t.line("");
    t.line("[End of Results]");
    return t.out_;
}

std::string write_persisted_data(const UnitModel& model)
{
    // The CAPE-OPEN state after the text: UTF-16 port names, as DWSIM stores them.
    std::string tail;
    // A zero byte after each ASCII character makes it UTF-16 little-endian: F becomes 46 00. A
    // model without feeds gets stage 1, since feeds[0] would not exist.
    for (char c : std::string("Feed1_stage") +
                      std::to_string(model.feeds.empty() ? 1 : model.feeds[0].stage)) {
        tail.push_back(c);
        tail.push_back('\0');
    }
    return dwsim::chemsep::encode_persisted_data(write_sep(model), tail);
}

// Writes a flash unit with input sections only, no results. The component count comes from names
// and the flows from z, so names, cas and z must be equally long.
std::string write_flash_sep(const std::vector<std::string>& names,
                            const std::vector<std::string>& cas, const std::vector<double>& z,
                            double flow, bool decanter)
{
    Text t;
    t.line("[ChemSep]");
    t.line("Version=8.14");
    t.line("Title=ChemSep CO Unit Operation \"Flash\"");
    t.line("");
    t.line("[Components]");
    t.f("%zu Number of Components", names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        t.f("%zu %zu Library Offset, Index DT=2020-01-01,00:00:00 CHK=1 CAS=%s CID=%s", i + 1,
            i + 1, cas[i].c_str(), names[i].c_str());
        t.line("Name=" + names[i]);
    }
    t.line("");
    t.line("[Operation]");
    t.line("1 Operation Flash");
    t.line("*  Operation kind *");
    t.line("*  Condenser *");
    t.line("*  Reboiler *");
    t.line("1 Stages");
    t.line("1 Feed stages");
    t.line("0 Sidestream stages");
    t.line("F=1");
    t.line("S=");
    t.line("0 Pumparound stages");
    t.line("P=");
    t.line("");
    t.line("[Feeds]");
    t.line("1 Number");
    t.line("*  Feed state *");
    t.line("1 Stage Feed1{split}");
    t.line("350 Temperature");
    t.line("1.013250000000000e+005 Pressure");
    t.line("0 Vapour fraction");
    t.f("%zu componentflows", names.size());
    for (std::size_t i = 0; i < z.size(); ++i)
        t.f("%.15g Component %zu flow", z[i] * flow, i + 1);
    t.line("");
    t.line("[Flash]");
    // The decanter flag changes this line alone.
    t.line(decanter ? "10 Flash type LL flash temperature" : "1 Flash type Pressure & temperature");
    t.line("");
    return t.out_;
}

// Wraps a ready-made text, such as an edited one, where write_persisted_data() starts from a
// model. The tail's length is given because it contains zero bytes, and a plain C string would end
// at the first.
std::string persisted_data_of(const std::string& sep_text)
{
    return dwsim::chemsep::encode_persisted_data(sep_text, std::string("\x01\x00\x02\x00", 4));
}

// Three compounds on 12 stages, with condenser and reboiler codes chosen by the caller. A feed of
// 1.0 less a top product of 0.4 leaves 0.6 at the bottom, so the flows balance.
UnitModel example_unit(int condenser, int reboiler)
{
    UnitModel u;
    u.names = {"Benzene", "Toluene", "O-xylene"};
    u.cas = {"71-43-2", "108-88-3", "95-47-6"};
    u.molecular_weights = {78.114, 92.141, 106.167};
    u.condenser = condenser;
    u.reboiler = reboiler;
    u.stages = 12;
    u.top_product = 0.4;
    u.reflux = 0.8;
    u.feeds = {{6, Mode::Split, 1.0, 0.2, {0.4, 0.35, 0.25}, 360, 2.0e5}};
    return u;
}

// Base of the altered files, whose edits search for its 5 stages, its feed on stage 3 and its
// printed stage 1 temperature. Changing those makes edited() throw until the searches follow.
UnitModel small_unit()
{
    UnitModel u;
    u.names = {"Benzene", "Toluene"};
    u.cas = {"71-43-2", "108-88-3"};
    u.molecular_weights = {78.114, 92.141};
    u.stages = 5;
    u.top_product = 0.4;
    u.reflux = 0.8;
    u.feeds = {{3, Mode::Split, 1.0, 0.2, {0.45, 0.55}, 360, 2.0e5}};
    return u;
}

namespace {

/// `text` with the first `from` after `after` replaced by `to`; throws when there is none, so
/// that a fixture never silently stays as it was.
std::string edited(std::string text, const std::string& after, const std::string& from,
                   const std::string& to)
{
    // Starting at a section heading picks the right table, because the same row start occurs in
    // the profile, enthalpy and property tables.
    const auto a = text.find(after);
    const auto at = a == std::string::npos ? a : text.find(from, a);
    if (at == std::string::npos)
        throw std::logic_error("fixture edit finds no \"" + from + "\" after \"" + after + "\"");
    return text.replace(at, from.size(), to);
}

/// The row of `stage` in a stage table as write_sep prints it: "%4d " at a line's start.
std::string row_start(int stage)
{
    // The leading line break ties the match to a line's start. A replacement has to put it back,
    // or the row would join the one before.
    char buf[16];
    std::snprintf(buf, sizeof buf, "\r\n%4d ", stage);
    return buf;
}

// Latin-1 codes equal the first 256 Unicode code points, so widening each byte with a zero byte is
// enough: C becomes 43 00 in little-endian order and 00 43 in big-endian.
std::string utf16(const std::string& latin1, bool little, bool mark)
{
    std::string out = mark ? (little ? "\xFF\xFE" : "\xFE\xFF") : "";
    for (const char c : latin1) {
        // The brace form makes a string of two characters; built from a C string, it would lose
        // the zero byte.
        const std::string unit{c, '\0'};
        out += little ? unit : std::string{'\0', c};
    }
    return out;
}

} // namespace

// Pairs a case name with a text. The unaltered text comes first as the reference, and the others,
// apart from the 301-stage one, differ from it in one respect, so a different reading points to
// that respect.
std::vector<std::pair<std::string, std::string>> hostile_sep_files()
{
    const std::string plain = write_sep(small_unit());
    // Stage 1's row up to its temperature, with 340.00 padded to the 14 places of the profile
    // format.
    const std::string profile_row = row_start(1) + "        340.00";
    std::string mixed;
    int k = 0;
    // Line ends go LF, CR, CR LF in turn. In this order a CR is not directly followed by a lone
    // LF, even around empty lines, so no two line ends merge into one.
    for (std::size_t a = 0, b; (b = plain.find("\r\n", a)) != std::string::npos; a = b + 2)
        mixed += plain.substr(a, b - a) + (++k % 3 == 0 ? "\r\n" : k % 3 == 1 ? "\n" : "\r");
    std::string cr = plain;
    cr.erase(std::remove(cr.begin(), cr.end(), '\n'), cr.end());
    UnitModel tall = small_unit();
    // 301 stages need 61 composition blocks, the last holding one stage. The flows still balance,
    // as they do not depend on the number of stages.
    tall.stages = 301;
    tall.feeds[0].stage = 150;
    // The huge numbers are 2^32 plus the true value: 4294967301 is 2^32 + 5, 4294967299 is 2^32 +
    // 3 and 4294967297 is 2^32 + 1, so cut to 32 bits they would look right. The pumparound count
    // 4294967296 would turn into 0, as if there were none. The number with a zero byte inside is
    // given its length of 15, because the byte would otherwise end it.
    return {
        {"plain", plain},
        {"profile-row-split-number",
         edited(plain, "[Profiles]", profile_row, row_start(1) + "        340 .00")},
        {"profile-row-nul-in-number", edited(plain, "[Profiles]", profile_row,
                                             row_start(1) + std::string("        340\0.00", 15))},
        {"profile-row-value-missing",
         edited(plain, "[Profiles]", "0.000000E+00" + row_start(3), row_start(3))},
        {"enthalpy-row-value-too-many",
         edited(plain, "[Enthalpies/Entropies]", row_start(4), row_start(4) + "  1.0E+00")},
        {"stream-line-value-too-many",
         edited(plain, "[Top product]", " Flow rate", " 2.0 Flow rate")},
        {"stage-count-past-2-to-the-32",
         edited(plain, "[Operation]", "\r\n5 Stages", "\r\n4294967301 Stages")},
        {"feed-stage-past-2-to-the-32",
         edited(plain, "[Feeds]", "\r\n3 Stage Feed1", "\r\n4294967299 Stage Feed1")},
        {"profile-stage-past-2-to-the-32",
         edited(plain, "[Profiles]", row_start(1), "\r\n4294967297 ")},
        {"pumparounds-past-2-to-the-32",
         edited(plain, "[Operation]", "Sidestream stages\r\n",
                "Sidestream stages\r\n4294967296 Pumparound stages\r\n")},
        {"byte-order-mark", "\xEF\xBB\xBF" + plain},
        {"cr-line-ends", cr},
        {"mixed-line-ends", mixed},
        {"utf16-little-endian-with-mark", utf16(plain, true, true)},
        {"utf16-big-endian-without-mark", utf16(plain, false, false)},
        {"component-listed-twice", edited(edited(plain, "[Components]", "CAS=108-88-3 CID=Toluene",
                                                 "CAS=71-43-2 CID=Benzene"),
                                          "[Components]", "Name=Toluene", "Name=Benzene")},
        {"301-stages", write_sep(tall)},
        {"leading-nul", std::string(1, '\0') + plain},
    };
}

} // namespace sepfix
