/*
 * Builds records in memory from fixed formulas, so the same arguments give the same column on each
 * call. `sample_column` fills the stages from the stage and component indexes, then has `stream`
 * make each feed and product, which takes its two flows from `split_flow`. Counts and lists come
 * from the same arguments and agree when returned; a test that changes one has to change the
 * other. The simulation details and units are made separately and do not depend on the column.
 */
#pragma once
// Column records for the writer's tests: every value differs, so that a value
// written in the wrong place shows.

#include "simdata/records.h"

#include <filesystem>
#include <string>
#include <vector>

namespace sample {

namespace fs = std::filesystem;

using simdata::ASPSIMINFO;
using simdata::COLUMN;
using simdata::STREAM;
using simdata::UNITS;

inline ASPSIMINFO sample_info()
{
    ASPSIMINFO info;
    info.runid = "DEMO1";
    info.date = "Tue Jun 11 09:15:02 2024";
    info.nblocks = 7;
    info.nstreams = 15;
    return info;
}

inline UNITS sample_units()
{
    UNITS u;
    u.flow = "KMOL/SEC";
    u.temp = "K";
    u.pres = "N/SQM";
    u.enth = "J/KMOL";
    u.entr = "J/KMOL-K";
    u.heat = "WATT";
    return u;
}

// The flow split as the extraction makes it from the toolkit's vapour fraction and total flow.
inline void split_flow(STREAM& s, double vfrac, double flow)
{
    s.liq_flow = (1.0 - vfrac) * flow;
    s.vap_flow = vfrac * flow;
}

// `type` is only stored: a non-material stream gets the same full set of values. A seed of 0 gives
// 300 for the temperature and a total flow of 0.004, split into 0.003 liquid and 0.001 vapour.
inline STREAM stream(const std::string& id, const std::string& type, double seed, int ncomp)
{
    STREAM s;
    s.id = id;
    s.type = type;
    s.temp = 300.0 + seed;
    s.pres = 101325.0 + 1000.0 * seed;
    split_flow(s, 0.25, 0.004 * (1.0 + seed));
    s.liq_enth = -2.85e8 + seed;
    s.liq_entr = -1.6e5 - seed;
    s.vap_enth = -2.41e8 + seed;
    s.vap_entr = -4.4e4 - seed;
    s.x.assign(std::size_t(ncomp), 1.0 / ncomp + 0.001 * seed);
    s.y.assign(std::size_t(ncomp), 1.0 / ncomp - 0.001 * seed);
    return s;
}

inline COLUMN sample_column(int ncomp, int nstages, const std::vector<std::string>& feed_types,
                            const std::vector<std::string>& product_types)
{
    COLUMN col;
    col.name = "C-101";
    col.ncomponents = ncomp;
    col.nstages = nstages;
    for (int c = 0; c < ncomp; ++c)
        col.comp_names.push_back("COMP" + std::to_string(c + 1));
    col.trays.resize(static_cast<std::size_t>(nstages));
    for (int k = 0; k < nstages; ++k) {
        simdata::TRAY& t = col.trays[k];
        t.x.resize(std::size_t(ncomp));
        t.y.resize(std::size_t(ncomp));
        // The first stage has a negative duty, the last a positive one and those between zero.
        // With a single stage the first test wins, so it gets -1.234e6.
        t.duty = k == 0 ? -1.234e6 : (k == nstages - 1 ? 2.5e6 : 0.0);
        t.temp = 330.0 + 1.5 * k;
        t.pres = 101325.0 + 700.0 * k;
        t.liq_flow = 0.0123 + 0.0001 * k;
        t.vap_flow = 0.0156 + 0.0001 * k;
        t.liq_enth = -2.8e8 + 1e5 * k;
        t.liq_entr = -1.5e5 + 10.0 * k;
        t.vap_enth = -2.4e8 + 1e5 * k;
        t.vap_entr = -4.0e4 + 10.0 * k;
        for (int c = 0; c < ncomp; ++c) {
            t.x[c] = (c + 1.0) / (k + 2.0) / 10.0;
            t.y[c] = (c + 2.0) / (k + 3.0) / 10.0;
        }
    }
    col.nfeeds = static_cast<int>(feed_types.size());
    for (std::size_t f = 0; f < feed_types.size(); ++f) {
        col.feeds.push_back(stream("F" + std::to_string(f + 1), feed_types[f], double(f), ncomp));
        // Feeds enter at stages 2, 3 and so on, so the column needs at least one stage more than
        // it has feeds.
        col.feed_stage.push_back(static_cast<int>(f) + 2);
    }
    col.nproducts = static_cast<int>(product_types.size());
    for (std::size_t p = 0; p < product_types.size(); ++p) {
        // Product seeds start at 10, which keeps them apart from those of the first ten feeds.
        col.products.push_back(
            stream("P" + std::to_string(p + 1), product_types[p], 10.0 + double(p), ncomp));
        // The first product leaves at stage 1 and each later one at the last stage.
        col.product_stage.push_back(p == 0 ? 1 : nstages);
    }
    return col;
}

} // namespace sample
