/*
 * Works out a distillation column from a feed and a few settings, then turns the answer into
 * property lists and profiles. Thermo supplies K-values, enthalpies, entropies, bubble points and
 * flashes; solve_column fixes the flows first, iterates compositions against stage temperatures,
 * and derives duties and streams from the converged stages. material_stream flattens a flash into
 * the entries of one stream. Vectors of flows or fractions follow the component order of the
 * Thermo in use, so the feed in a ColumnSpec must have the same length and order. Stages count
 * from 1 in the spec and from 0 inside the solver.
 */
#include "column_model.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace tools {
namespace {

constexpr double r_gas = 8314.46; // J/kmol-K
// Reference state of hf and sf: the heat capacity terms vanish at t_ref and the pressure term of
// the entropy at p_ref.
constexpr double t_ref = 298.15;
constexpr double p_ref = 101325.0;

// Scales v to sum to 1, so {1, 3} becomes {0.25, 0.75}. A vector of zeros comes back unchanged
// instead of being divided by zero, and callers use this for absent phases.
std::vector<double> normalised(std::vector<double> v)
{
    const double s = std::accumulate(v.begin(), v.end(), 0.0);
    if (s > 0)
        for (double& x : v)
            x /= s;
    return v;
}

} // namespace

std::vector<Component> light_hydrocarbons()
{
    // Critical data, formation properties and heats of vaporisation from the
    // usual handbook tables, rounded.
    return {
        {"C3", 369.8, 42.48e5, 0.152, 44.097, -104.7e6, -269.3e3, 80.0e3, 231.1, 19.04e6},
        {"IC4", 408.1, 36.48e5, 0.181, 58.123, -134.2e6, -380.0e3, 104.0e3, 261.4, 21.30e6},
        {"NC4", 425.1, 37.96e5, 0.200, 58.123, -125.8e6, -365.0e3, 106.0e3, 272.7, 22.40e6},
        {"IC5", 460.4, 33.80e5, 0.227, 72.150, -153.7e6, -469.0e3, 128.0e3, 301.0, 24.70e6},
        {"NC5", 469.7, 33.70e5, 0.252, 72.150, -146.8e6, -464.0e3, 130.0e3, 309.2, 25.80e6},
        {"NC6", 507.6, 30.25e5, 0.301, 86.177, -167.2e6, -560.0e3, 155.0e3, 341.9, 28.85e6},
    };
}

// Wilson's correlation: at t = tc the exponent is zero and K is pc / p. K rises with temperature
// and falls with pressure, and the bisections below depend on that.
double Thermo::k(std::size_t i, double t, double p) const
{
    const Component& c = c_[i];
    return c.pc / p * std::exp(5.373 * (1 + c.omega) * (1 - c.tc / t));
}

// Watson scaling from the boiling point: at t = tb the ratio is 1 and the result is hvap_b itself.
double Thermo::hvap(std::size_t i, double t) const
{
    const Component& c = c_[i];
    const double tr = t / c.tc, trb = c.tb / c.tc;
    // From the critical temperature up there is nothing left to vaporise. Without this exit a
    // negative base raised to 0.38 would give NaN.
    if (tr >= 1)
        return 0;
    return c.hvap_b * std::pow((1 - tr) / (1 - trb), 0.38);
}

double Thermo::h_vapour(double t, const std::vector<double>& y) const
{
    double h = 0;
    for (std::size_t i = 0; i < c_.size(); ++i)
        h += y[i] * (c_[i].hf + c_[i].cp * (t - t_ref));
    return h;
}

// Takes each component's heat of vaporisation off the vapour enthalpy, so both phases share one
// reference state and their difference is exactly the latent heat.
double Thermo::h_liquid(double t, const std::vector<double>& x) const
{
    double h = h_vapour(t, x);
    for (std::size_t i = 0; i < c_.size(); ++i)
        h -= x[i] * hvap(i, t);
    return h;
}

double Thermo::s_vapour(double t, double p, const std::vector<double>& y) const
{
    double s = 0;
    for (std::size_t i = 0; i < c_.size(); ++i) {
        s += y[i] * (c_[i].sf + c_[i].cp * std::log(t / t_ref) - r_gas * std::log(p / p_ref));
        // A component with zero fraction is skipped because 0 * log(0) evaluates to NaN, although
        // its limit is zero.
        if (y[i] > 0)
            s -= r_gas * y[i] * std::log(y[i]);
    }
    return s;
}

// The entropy of vaporisation is hvap / t, in step with h_liquid, so a component changes phase at
// equal t and p without a change in h - t * s apart from mixing.
double Thermo::s_liquid(double t, double p, const std::vector<double>& x) const
{
    double s = s_vapour(t, p, x);
    for (std::size_t i = 0; i < c_.size(); ++i)
        s -= x[i] * hvap(i, t) / t;
    return s;
}

double Thermo::mw(const std::vector<double>& z) const
{
    double m = 0;
    for (std::size_t i = 0; i < c_.size(); ++i)
        m += z[i] * c_[i].mw;
    return m;
}

// Bisects for the temperature where the sum of K * x reaches 1. The first trial is 425 K; a sum
// above 1 means too hot and lowers hi. x must already be normalised, and the answer cannot leave
// 150 to 700 K. 200 halvings go beyond the resolution of a double.
double Thermo::bubble_t(double p, const std::vector<double>& x) const
{
    double lo = 150, hi = 700;
    for (int it = 0; it < 200; ++it) {
        const double t = 0.5 * (lo + hi);
        double s = 0;
        for (std::size_t i = 0; i < c_.size(); ++i)
            s += k(i, t, p) * x[i];
        (s > 1 ? hi : lo) = t;
    }
    return 0.5 * (lo + hi);
}

Thermo::Flash Thermo::flash_tp(double t, double p, const std::vector<double>& f) const
{
    const double total = std::accumulate(f.begin(), f.end(), 0.0);
    const std::vector<double> z = normalised(f);
    std::vector<double> kv(c_.size());
    for (std::size_t i = 0; i < c_.size(); ++i)
        kv[i] = k(i, t, p);
    // The Rachford-Rice function, which falls as phi grows. With z = {0.5, 0.5} and K = {2, 0.5}
    // it is 0.25 at phi = 0 and -0.25 at phi = 1, so both phases exist, and its root is phi = 0.5.
    // No sign change between the ends means a single phase.
    const auto rr = [&](double phi) {
        double s = 0;
        for (std::size_t i = 0; i < z.size(); ++i)
            s += z[i] * (kv[i] - 1) / (1 + phi * (kv[i] - 1));
        return s;
    };
    double phi;
    if (rr(0) <= 0)
        phi = 0; // below the bubble point
    else if (rr(1) >= 0)
        phi = 1; // above the dew point
    else {
        double lo = 0, hi = 1;
        for (int it = 0; it < 200; ++it) {
            const double m = 0.5 * (lo + hi);
            (rr(m) > 0 ? lo : hi) = m;
        }
        phi = 0.5 * (lo + hi);
    }
    Flash out{phi, std::vector<double>(z.size()), std::vector<double>(z.size())};
    for (std::size_t i = 0; i < z.size(); ++i) {
        const double x = z[i] / (1 + phi * (kv[i] - 1));
        out.liquid[i] = (1 - phi) * total * x;
        // Vapour is found by difference, so the two phases add up to the feed for each component.
        out.vapour[i] = f[i] - out.liquid[i];
    }
    // A single phase holds every flow exactly, without rounding residue.
    if (phi == 0) {
        out.liquid = f;
        std::fill(out.vapour.begin(), out.vapour.end(), 0.0);
    } else if (phi == 1) {
        out.vapour = f;
        std::fill(out.liquid.begin(), out.liquid.end(), 0.0);
    }
    return out;
}

// The vapour fraction rises with temperature, so bisection works here too, with a full flash at
// each trial. For vfrac = 0 the search settles on the bubble point, since any vapour at all counts
// as too hot.
double Thermo::t_for_vfrac(double p, const std::vector<double>& f, double vfrac) const
{
    double lo = 150, hi = 700;
    for (int it = 0; it < 200; ++it) {
        const double t = 0.5 * (lo + hi);
        (flash_tp(t, p, f).vfrac > vfrac ? hi : lo) = t;
    }
    return 0.5 * (lo + hi);
}

StreamDoc material_stream(const Thermo& th, const std::string& id, double t, double p,
                          const Thermo::Flash& flash)
{
    const std::size_t nc = th.size();
    std::vector<double> total(nc);
    for (std::size_t i = 0; i < nc; ++i)
        total[i] = flash.liquid[i] + flash.vapour[i];
    const double fl = std::accumulate(flash.liquid.begin(), flash.liquid.end(), 0.0);
    const double fv = std::accumulate(flash.vapour.begin(), flash.vapour.end(), 0.0);
    const double ft = std::accumulate(total.begin(), total.end(), 0.0);
    // An absent phase borrows the total composition for its enthalpy, entropy and molecular
    // weight. With zeros instead, the per-mass entries below would be 0 / 0.
    const auto x = normalised(fl > 0 ? flash.liquid : total);
    const auto y = normalised(fv > 0 ? flash.vapour : total);
    const auto z = normalised(total);

    StreamDoc s{id, "MATERIAL", {}};
    auto& e = s.properties;
    e.push_back({"TEMP", "TOTAL", "", "", t, "TEMPERATURE", "K"});
    e.push_back({"PRES", "TOTAL", "", "", p, "PRESSURE", "N/SQM"});
    e.push_back({"VFRAC", "TOTAL", "", "", flash.vfrac, "", ""});
    e.push_back({"LFRAC", "TOTAL", "", "", 1 - flash.vfrac, "", ""});
    e.push_back({"MOLEFLMX", "TOTAL", "", "", ft, "MOLE-FLOW", "KMOL/SEC"});
    e.push_back({"MOLEFLMX", "LIQUID", "", "", fl, "MOLE-FLOW", "KMOL/SEC"});
    e.push_back({"MOLEFLMX", "VAPOR", "", "", fv, "MOLE-FLOW", "KMOL/SEC"});
    const auto run = [&](const char* phase, const std::vector<double>& flows) {
        for (std::size_t i = 0; i < nc; ++i)
            e.push_back(
                {"MOLEFLOW", phase, "", th.components()[i].id, flows[i], "MOLE-FLOW", "KMOL/SEC"});
    };
    run("TOTAL", total);
    run("LIQUID", flash.liquid);
    run("VAPOR", flash.vapour);
    const auto fractions = [&](const char* phase, const std::vector<double>& f) {
        for (std::size_t i = 0; i < nc; ++i)
            e.push_back({"MOLEFRAC", phase, "", th.components()[i].id, f[i], "MOLE-FRAC", ""});
    };
    fractions("TOTAL", z);
    // The listed fractions of an absent phase are zeros, not the borrowed composition.
    fractions("LIQUID", fl > 0 ? x : std::vector<double>(nc, 0.0));
    fractions("VAPOR", fv > 0 ? y : std::vector<double>(nc, 0.0));
    const double hl = th.h_liquid(t, x), hv = th.h_vapour(t, y);
    const double sl = th.s_liquid(t, p, x), sv = th.s_vapour(t, p, y);
    const double ht = (1 - flash.vfrac) * hl + flash.vfrac * hv;
    const double st = (1 - flash.vfrac) * sl + flash.vfrac * sv;
    // Mass-basis entries ahead of the mole-basis ones, as a simulator lists
    // them: a reader must pick by basis, not by position.
    e.push_back({"HMX", "TOTAL", "MASS", "", ht / th.mw(z), "ENTHALPY", "J/KG"});
    e.push_back({"HMX", "TOTAL", "MOLE", "", ht, "ENTHALPY", "J/KMOL"});
    e.push_back({"HMX", "LIQUID", "MASS", "", hl / th.mw(x), "ENTHALPY", "J/KG"});
    e.push_back({"HMX", "LIQUID", "MOLE", "", hl, "ENTHALPY", "J/KMOL"});
    e.push_back({"HMX", "VAPOR", "MASS", "", hv / th.mw(y), "ENTHALPY", "J/KG"});
    e.push_back({"HMX", "VAPOR", "MOLE", "", hv, "ENTHALPY", "J/KMOL"});
    e.push_back({"SMX", "TOTAL", "MOLE", "", st, "ENTROPY", "J/KMOL-K"});
    e.push_back({"SMX", "LIQUID", "MOLE", "", sl, "ENTROPY", "J/KMOL-K"});
    e.push_back({"SMX", "VAPOR", "MOLE", "", sv, "ENTROPY", "J/KMOL-K"});
    return s;
}

// Needs at least two stages, because the temperature guess divides by n - 1 and the condenser
// balance reads stage index 1.
ColumnResult solve_column(const Thermo& th, const ColumnSpec& spec, const std::string& feed_id,
                          const std::string& dist_id, const std::string& bot_id)
{
    const auto n = static_cast<std::size_t>(spec.stages);
    const auto f = static_cast<std::size_t>(spec.feed_stage - 1);
    const std::size_t nc = th.size();
    const double F = std::accumulate(spec.feed.begin(), spec.feed.end(), 0.0);
    const double D = spec.distillate, B = F - D, R = spec.reflux;
    const double phi = spec.feed_vfrac;

    std::vector<double> p(n);
    for (std::size_t j = 0; j < n; ++j)
        p[j] = j == 0 ? spec.p_top : spec.p_top + spec.dp_condenser + double(j - 1) * spec.dp_stage;

    // Constant molar overflow: L[j] liquid to stage j+1 (reflux from the
    // condenser), V[j] vapour leaving stage j (none from a total condenser).
    std::vector<double> L(n), V(n), U(n, 0.0), feed(n, 0.0);
    for (std::size_t j = 0; j < n; ++j) {
        // With F = 1, phi = 0.2, D = 0.4 and R = 0.8, liquid is 0.8 above the feed and 1.6 from
        // the feed stage down; vapour is 1.2 down to the feed stage and 1.0 below it. The reboiler
        // then closes: 1.6 in, 1.0 + 0.6 out.
        L[j] = j < f ? R : R + (1 - phi) * F;
        V[j] = j == 0 ? 0 : (j <= f ? R + D : R + D - phi * F);
    }
    L[n - 1] = B;
    // The distillate is a liquid draw from the condenser, so it counts among the flows leaving
    // stage 0.
    U[0] = D;
    feed[f] = F;
    const std::vector<double> z = normalised(spec.feed);

    std::vector<double> t(n);
    // Only a starting guess: a straight line from the feed's bubble point at the top pressure to
    // 80 K above it.
    const double t_top = th.bubble_t(p[0], z), t_bot = t_top + 80;
    for (std::size_t j = 0; j < n; ++j)
        t[j] = t_top + (t_bot - t_top) * double(j) / double(n - 1);

    std::vector<std::vector<double>> x(n, std::vector<double>(nc)), kv = x;
    for (int iter = 0; iter < 2000; ++iter) {
        for (std::size_t j = 0; j < n; ++j)
            for (std::size_t i = 0; i < nc; ++i)
                kv[j][i] = th.k(i, t[j], p[j]);
        // Each component's stage balances form a tridiagonal system.
        for (std::size_t i = 0; i < nc; ++i) {
            std::vector<double> a(n), b(n), c(n), d(n);
            for (std::size_t j = 0; j < n; ++j) {
                // a is liquid from the stage above, b everything leaving (negative), c vapour from
                // the stage below and d the feed (negative). Vapour is written as K * x, which
                // leaves x as the sole unknown.
                a[j] = j > 0 ? L[j - 1] : 0;
                b[j] = -(V[j] * kv[j][i] + L[j] + U[j]);
                c[j] = j + 1 < n ? V[j + 1] * kv[j + 1][i] : 0;
                d[j] = -feed[j] * z[i];
            }
            // Forward elimination clears a, then back substitution runs upwards from the last
            // stage.
            for (std::size_t j = 1; j < n; ++j) {
                const double m = a[j] / b[j - 1];
                b[j] -= m * c[j - 1];
                d[j] -= m * d[j - 1];
            }
            x[n - 1][i] = d[n - 1] / b[n - 1];
            for (std::size_t j = n - 1; j-- > 0;)
                x[j][i] = (d[j] - c[j] * x[j + 1][i]) / b[j];
        }
        double change = 0;
        for (std::size_t j = 0; j < n; ++j) {
            // The solved fractions of a stage sum to 1 only at convergence, so they are normalised
            // before the bubble point is taken.
            const double tn = th.bubble_t(p[j], normalised(x[j]));
            change = std::max(change, std::abs(tn - t[j]));
            t[j] = tn;
        }
        if (change < 1e-10)
            break;
    }

    ColumnResult out;
    ColumnDoc& col = out.column;
    col.stages = spec.stages;
    for (const auto& c : th.components())
        col.components.push_back(c.id);
    const char* names[] = {"B_TEMP",   "B_PRES", "LIQ_FLOW",  "VAP_FLOW", "LIQ_ENTH",
                           "VAP_ENTH", "DUTY",   "FEED_FLOW", "X",        "Y"};
    for (int i = 0; i < 10; ++i)
        col.catalogue.push_back({i + 1, names[i]});

    std::vector<std::vector<double>> xs(n), ys(n);
    std::vector<double> hl(n), hv(n), sl(n), sv(n), liq(n), vap(n), ffeed(n);
    for (std::size_t j = 0; j < n; ++j) {
        xs[j] = normalised(x[j]);
        std::vector<double> y(nc);
        for (std::size_t i = 0; i < nc; ++i)
            y[i] = th.k(i, t[j], p[j]) * xs[j][i];
        ys[j] = normalised(y);
        hl[j] = th.h_liquid(t[j], xs[j]);
        hv[j] = th.h_vapour(t[j], ys[j]);
        sl[j] = th.s_liquid(t[j], p[j], xs[j]);
        sv[j] = th.s_vapour(t[j], p[j], ys[j]);
        liq[j] = L[j] + U[j]; // all liquid leaving the stage, draws included
        vap[j] = V[j];
        ffeed[j] = feed[j];
    }

    // Products straight from the stage balances, so that the component
    // balance over the column closes to rounding.
    std::vector<double> dist(nc), bot(nc);
    for (std::size_t i = 0; i < nc; ++i) {
        // Uses x as solved, without normalising it, since those are the values that satisfy the
        // balances.
        dist[i] = D * x[0][i];
        bot[i] = B * x[n - 1][i];
    }
    const double p_feed = p[f];
    const double t_feed = th.t_for_vfrac(p_feed, spec.feed, phi);
    const auto feed_flash = th.flash_tp(t_feed, p_feed, spec.feed);
    const double h_feed =
        (1 - feed_flash.vfrac) * th.h_liquid(t_feed, normalised(feed_flash.liquid)) +
        feed_flash.vfrac * th.h_vapour(t_feed, normalised(feed_flash.vapour));
    std::vector<double> duty(n, 0.0);
    // Heat added is positive, so the condenser's duty comes out negative. The reboiler takes
    // whatever closes the balance over the whole column, and the stages between have zero duty.
    duty[0] = (R + D) * hl[0] - V[1] * hv[1];
    duty[n - 1] = D * hl[0] + B * hl[n - 1] - F * h_feed - duty[0];

    col.profiles = profile_docs({t, p, liq, vap, hl, hv, duty, ffeed});
    col.compositions = {{"X", "MOLE-FRAC", "", xs}, {"Y", "MOLE-FRAC", "", ys}};
    for (int j = 1; j <= spec.stages; ++j)
        col.tray_stages.push_back(j);
    std::vector<double> sl_mass(n);
    for (std::size_t j = 0; j < n; ++j)
        sl_mass[j] = sl[j] / th.mw(xs[j]);
    col.tray_sets = {
        {"SMX", "LIQUID", "MASS", "ENTROPY", "J/KG-K", sl_mass},
        {"SMX", "LIQUID", "MOLE", "MOLE-ENTROPY", "J/KMOL-K", sl},
        {"SMX", "VAPOR", "MOLE", "MOLE-ENTROPY", "J/KMOL-K", sv},
    };

    out.feed = material_stream(th, feed_id, t_feed, p_feed, feed_flash);
    // Both products leave as liquid at their stage's bubble point, hence a vapour fraction of 0.
    out.distillate =
        material_stream(th, dist_id, t[0], p[0], {0.0, dist, std::vector<double>(nc, 0.0)});
    out.bottoms =
        material_stream(th, bot_id, t[n - 1], p[n - 1], {0.0, bot, std::vector<double>(nc, 0.0)});
    return out;
}

} // namespace tools
