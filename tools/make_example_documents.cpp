// Writes the example summary documents shipped in examples/: a debutaniser
// on its own, and a small plant with a column among other unit operations.
//
//   make-example-documents <output folder>

#include "column_model.h"
#include "summary_writer.h"

#include <cstdio>
#include <numeric>
#include <string>

using namespace tools;

namespace {

std::vector<double> scaled(std::vector<double> z, double total)
{
    const double s = std::accumulate(z.begin(), z.end(), 0.0);
    for (double& v : z)
        v *= total / s;
    return z;
}

// Molar enthalpy of component flows f at t and p, both phases together.
double enthalpy(const Thermo& th, double t, double p, const std::vector<double>& f)
{
    const auto fl = th.flash_tp(t, p, f);
    const auto norm = [](std::vector<double> v) { return scaled(v, 1.0); };
    const double l = std::accumulate(fl.liquid.begin(), fl.liquid.end(), 0.0);
    const double v = std::accumulate(fl.vapour.begin(), fl.vapour.end(), 0.0);
    return (l > 0 ? l * th.h_liquid(t, norm(fl.liquid)) : 0) +
           (v > 0 ? v * th.h_vapour(t, norm(fl.vapour)) : 0);
}

// The temperature at which f at p carries the enthalpy flow h.
double t_for_enthalpy(const Thermo& th, double p, const std::vector<double>& f, double h)
{
    double lo = 200, hi = 600;
    for (int it = 0; it < 200; ++it) {
        const double t = 0.5 * (lo + hi);
        (enthalpy(th, t, p, f) > h ? hi : lo) = t;
    }
    return 0.5 * (lo + hi);
}

SummaryDoc debutaniser()
{
    const Thermo th(light_hydrocarbons());
    ColumnSpec spec;
    spec.stages = 30;
    spec.feed_stage = 15;
    spec.feed = scaled({0.04, 0.12, 0.24, 0.18, 0.22, 0.20}, 0.05);
    spec.feed_vfrac = 0.1;
    spec.distillate = 0.0201;
    spec.reflux = 0.045;
    spec.p_top = 1.0e6;
    spec.dp_condenser = 2.0e4;
    spec.dp_stage = 700;
    ColumnResult r = solve_column(th, spec, "FEED", "LPG", "NAPHTHA");

    SummaryDoc doc;
    doc.run_id = "DEBUT1";
    doc.date = "16-DEC-2026 10:52:28";
    doc.title = "DEBUTANISER";
    doc.description = "Debutaniser, 30 stages, total condenser, LPG overhead and naphtha bottoms";
    doc.streams = {r.feed, r.distillate, r.bottoms, {"QCOND", "HEAT", {}}, {"QREB", "HEAT", {}}};
    BlockDoc b;
    b.id = "DEBUT";
    b.type = "RADFRAC";
    b.inlets = {{"FEED", "F(IN", 15, 1}, {"QREB", "QR(I", 30, 5}};
    b.outlets = {{"LPG", "LD(O", 1, 2}, {"NAPHTHA", "B(OU", 30, 3}, {"QCOND", "", 1, 4}};
    b.column = std::move(r.column);
    doc.blocks.push_back(std::move(b));
    return doc;
}

SummaryDoc plant()
{
    const Thermo th(light_hydrocarbons());
    SummaryDoc doc;
    doc.run_id = "PLANT1";
    doc.date = "16-DEC-2026 11:07:45";
    doc.title = "GAS PLANT";
    doc.description =
        "Mixer, feed/bottoms exchanger, preheater, stabiliser, trim cooler, crude tower";

    // Fresh feed and a recycle meet in the mixer, are warmed against the
    // column bottoms, then in a preheater, and enter the stabiliser.
    const auto fresh = scaled({0.05, 0.10, 0.20, 0.20, 0.25, 0.20}, 0.030);
    const auto recycle = scaled({0.0, 0.02, 0.08, 0.25, 0.35, 0.30}, 0.008);
    std::vector<double> mixed(fresh.size());
    for (std::size_t i = 0; i < mixed.size(); ++i)
        mixed[i] = fresh[i] + recycle[i];

    ColumnSpec spec;
    spec.stages = 24;
    spec.feed_stage = 11;
    spec.feed = mixed;
    spec.feed_vfrac = 0.15;
    spec.distillate = 0.0133;
    spec.reflux = 0.030;
    spec.p_top = 1.1e6;
    spec.dp_condenser = 1.5e4;
    spec.dp_stage = 800;
    ColumnResult col = solve_column(th, spec, "S4", "LPG", "BOT");

    const double p_feed = 1.2e6;
    doc.streams.push_back(
        material_stream(th, "S1", 300.0, p_feed, th.flash_tp(300.0, p_feed, fresh)));
    doc.streams.push_back(
        material_stream(th, "S2", 310.0, p_feed, th.flash_tp(310.0, p_feed, recycle)));
    doc.streams.push_back(
        material_stream(th, "S3", 302.4, 1.18e6, th.flash_tp(302.4, 1.18e6, mixed)));
    doc.streams.push_back(col.feed);
    doc.streams.push_back(col.distillate);
    doc.streams.push_back(col.bottoms);
    std::vector<double> bot(fresh.size());
    for (const auto& e : col.bottoms.properties)
        if (e.name == "MOLEFLOW" && e.phase == "LIQUID")
            for (std::size_t i = 0; i < bot.size(); ++i)
                if (th.components()[i].id == e.component)
                    bot[i] = e.value;
    // The exchanger's two sides carry the same duty.
    double t_bot_in = 0, p_bot_in = 0;
    for (const auto& e : col.bottoms.properties) {
        if (e.name == "TEMP")
            t_bot_in = e.value;
        if (e.name == "PRES")
            p_bot_in = e.value;
    }
    const double t_s5 = 335.0;
    const double duty = enthalpy(th, t_bot_in, p_bot_in, bot) - enthalpy(th, t_s5, 1.10e6, bot);
    const double t_s3a =
        t_for_enthalpy(th, 1.16e6, mixed, enthalpy(th, 302.4, 1.18e6, mixed) + duty);
    doc.streams.push_back(
        material_stream(th, "S3A", t_s3a, 1.16e6, th.flash_tp(t_s3a, 1.16e6, mixed)));
    doc.streams.push_back(material_stream(th, "S5", t_s5, 1.10e6, th.flash_tp(t_s5, 1.10e6, bot)));
    doc.streams.push_back(
        material_stream(th, "NAPHTHA", 313.15, 1.05e6, th.flash_tp(313.15, 1.05e6, bot)));
    doc.streams.push_back({"QREB", "HEAT", {}});

    // A crude tower with pump-arounds: a column, but not one to convert.
    const Thermo heavy(light_hydrocarbons());
    ColumnSpec crude;
    crude.stages = 12;
    crude.feed_stage = 10;
    crude.feed = scaled({0.01, 0.04, 0.10, 0.20, 0.30, 0.35}, 0.02);
    crude.feed_vfrac = 0.3;
    crude.distillate = 0.007;
    crude.reflux = 0.012;
    crude.p_top = 2.0e5;
    crude.dp_condenser = 1.0e4;
    crude.dp_stage = 1000;
    ColumnResult tower = solve_column(heavy, crude, "CRUDE", "OVHD", "RESID");
    doc.streams.push_back(tower.feed);
    doc.streams.push_back(tower.distillate);
    doc.streams.push_back(tower.bottoms);

    doc.blocks.push_back({"MIX1",
                          "MIXER",
                          {{"S1", "F(IN", 0, 1}, {"S2", "F(IN", 0, 1}},
                          {{"S3", "P(OU", 0, 2}},
                          0,
                          std::nullopt});
    doc.blocks.push_back({"FEEDHX",
                          "HEATX",
                          {{"S3", "C(IN", 0, 1}, {"BOT", "H(IN", 0, 2}},
                          {{"S3A", "C(OU", 0, 3}, {"S5", "H(OU", 0, 4}},
                          0,
                          std::nullopt});
    doc.blocks.push_back(
        {"PREHEAT", "HEATER", {{"S3A", "F(IN", 0, 1}}, {{"S4", "P(OU", 0, 2}}, 0, std::nullopt});
    BlockDoc stab{"STAB",
                  "RADFRAC",
                  {{"S4", "F(IN", spec.feed_stage, 1}, {"QREB", "", 24, 5}},
                  {{"LPG", "LD(O", 1, 2}, {"BOT", "B(OU", spec.stages, 3}},
                  0,
                  std::nullopt};
    stab.column = std::move(col.column);
    doc.blocks.push_back(std::move(stab));
    doc.blocks.push_back(
        {"TRIM", "HEATER", {{"S5", "F(IN", 0, 1}}, {{"NAPHTHA", "P(OU", 0, 2}}, 0, std::nullopt});
    BlockDoc cdu{"CDU",
                 "PETROFRAC",
                 {{"CRUDE", "F(IN", crude.feed_stage, 1}},
                 {{"OVHD", "LD(O", 1, 2}, {"RESID", "B(OU", crude.stages, 3}},
                 2,
                 std::nullopt};
    cdu.column = std::move(tower.column);
    doc.blocks.push_back(std::move(cdu));
    return doc;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-example-documents <output folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = write_file(dir + "/debutaniser.json", to_json(debutaniser()));
    ok = ok && write_file(dir + "/plant.json", to_json(plant()));
    if (!ok) {
        std::fprintf(stderr, "make-example-documents: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
