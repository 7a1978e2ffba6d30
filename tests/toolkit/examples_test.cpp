// The example documents shipped with the program: open with the built-in
// toolkit, and their numbers hang together the way a converged simulation's
// would, so that a converted example is a believable column.

#include "support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using namespace tktest;

// Checks that each shipped example holds together as one simulation, using nothing but the
// toolkit's own requests. The test first opens the document and reads its block catalogue, then
// makes two passes over the blocks. The first takes the blocks with a single column and checks
// profiles, compositions, component balance and tray report; the second checks the material
// streams connected to each block. Most requests come in pairs, a count first and then arrays
// sized from it, so that order must be kept. stream_list turns the parallel fixed-width arrays
// into Entry rows, which both passes then filter.
struct Entry {
    std::string name, phase, component, basis;
    double value;
};

// Fixed-width fields come back padded with blanks, so the padding goes before names are compared.
// Leading blanks stay, and an all-blank field becomes an empty string.
std::string trimmed(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

std::vector<Entry> stream_list(toolkit::BuiltinToolkit& tk, const std::string& id)
{
    i32 n = 0, st = 0;
    tk.TKNSPR(id, n, st);
    EXPECT_EQ(st, 0) << id;
    const auto N = static_cast<std::size_t>(n);
    // Each text array is one flat buffer of N fields with its own width of 12, 8, 4 or 16
    // characters and no separators; field() cuts entry i out again.
    std::vector<char> names(N * 12), q8(N * 8), ph(N * 8), comps(N * 8), q4(N * 4), bs(N * 4),
        t12(N * 12), t16(N * 16);
    std::vector<double> v(N);
    tk.TKSPRP(id, n, names, q8, ph, comps, q4, bs, v, t12, t16, st);
    EXPECT_EQ(st, 0) << id;
    // The component array names the runs' components, entry by entry.
    std::vector<Entry> out;
    // comps lists the distinct components once, not one for each entry, so a flow's component is
    // found by its position in its run. Entries TEMP, then MOLEFLOW twice for LIQUID and twice for
    // VAPOR, give run_pos 0, 0, 1, 0, 1. This relies on each run naming the same components in the
    // same order.
    std::size_t run_pos = 0;
    for (std::size_t i = 0; i < N; ++i) {
        Entry e{trimmed(field(names, i, 12)), trimmed(field(ph, i, 8)), "",
                trimmed(field(bs, i, 4)), v[i]};
        const bool in_run = i > 0 && out.back().name == e.name && out.back().phase == e.phase &&
                            e.name == "MOLEFLOW";
        run_pos = in_run ? run_pos + 1 : 0;
        // A MOLEFLOW entry of phase TOTAL keeps an empty component, and both sums in the test
        // below pass over entries without one.
        if (e.name == "MOLEFLOW" && e.phase != "TOTAL")
            e.component = trimmed(field(comps, run_pos, 8));
        out.push_back(e);
    }
    return out;
}

// Returns the first match, or null when there is none; an empty basis accepts whichever basis the
// entry has. The pointer leads into list, so it must not outlive that vector.
const Entry* find(const std::vector<Entry>& list, std::string_view name, std::string_view phase,
                  std::string_view basis = "")
{
    for (const Entry& e : list)
        if (e.name == name && e.phase == phase && (basis.empty() || e.basis == basis))
            return &e;
    return nullptr;
}

// Reads one value for each of the n stages. A refusal is recorded as a failure, yet the vector
// still has n elements, so callers can index it without a check.
std::vector<double> profile(toolkit::BuiltinToolkit& tk, std::string_view block,
                            std::string_view id, i32 n)
{
    std::vector<double> v(static_cast<std::size_t>(n));
    std::vector<char> t12(12), t16(16);
    i32 st = 0;
    tk.TKPRO1(block, id, 1, n, v, t12, t16, st);
    EXPECT_EQ(st, 0) << block << " " << id;
    return v;
}

class Example : public testing::TestWithParam<const char*> {};

TEST_P(Example, IsAConsistentSimulation)
{
    toolkit::BuiltinToolkit tk;
    const std::string path = tsupport::utf8(tsupport::examples() / GetParam());
    // Starts at a failing value, so the assertion after TKOPEN holds only if the request sets it
    // to 0.
    i32 st = -1;
    tk.TKOPEN(3, path, "SEQUENTIAL", "FORMATTED", 80, "OLD", "READ", st);
    ASSERT_EQ(st, 0) << tk.reason();

    std::vector<char> t(200);
    std::vector<i32> b(6), d(17);
    i32 a, nblocks = 0, nstreams, c;
    // The four texts share one buffer: 20, 8, 80 and 80 characters from offsets 0, 20, 28 and 108,
    // ending at 188 of its 200.
    tk.TKINFO(std::span(t).subspan(0, 20), std::span(t).subspan(20, 8),
              std::span(t).subspan(28, 80), std::span(t).subspan(108, 80), a, b, nblocks, nstreams,
              c, d);
    const auto NB = static_cast<std::size_t>(nblocks);
    std::vector<char> ids(NB * 8), types(NB * 12);
    tk.TKBIDS(nblocks, ids, types, st);
    ASSERT_EQ(st, 0);

    // Counts the blocks that pass the filter below; without the check on it after the loop, a
    // document in which every block is skipped would pass unnoticed.
    int convertible = 0;
    for (std::size_t k = 0; k < NB; ++k) {
        const std::string blk = trimmed(field(ids, k, 8));
        SCOPED_TRACE(blk);
        i32 ncol = 0, npa = 0;
        tk.TKNCOL(blk, ncol);
        tk.TKNICS(blk, npa);
        if (ncol != 1 || npa != 0)
            continue;
        ++convertible;
        i32 N = 0, C = 0, np = 0;
        tk.TKPROF(blk, 1, N, C, np);
        ASSERT_GT(N, 2);
        ASSERT_GT(C, 1);

        const auto temp = profile(tk, blk, "B_TEMP", N);
        const auto pres = profile(tk, blk, "B_PRES", N);
        // These need only be present: profile() reports a refusal itself, and the values are
        // dropped.
        for (std::string_view id :
             {"LIQ_FLOW", "VAP_FLOW", "LIQ_ENTH", "VAP_ENTH", "DUTY", "FEED_FLOW"})
            profile(tk, blk, id, N);
        // Stage 1 is the top, so the loop starts at the second stage and looks back. Temperature
        // must rise strictly, while pressure may stay level.
        for (i32 s = 1; s < N; ++s) {
            EXPECT_GT(temp[s], temp[s - 1]) << "temperature rises towards the reboiler";
            EXPECT_GE(pres[s], pres[s - 1]);
        }

        const auto SC = static_cast<std::size_t>(C);
        std::vector<char> comp_ids(SC * 8), t12(12), t16(16);
        // Stage by stage, the components of one stage side by side: with 3 components, the second
        // stage lies at x[3] to x[5]. The X and Y rounds reuse the buffer.
        std::vector<double> x(static_cast<std::size_t>(N) * SC);
        for (std::string_view comp : {"X", "Y"}) {
            tk.TKPRO2(blk, comp, 1, C, comp_ids, N, x, t12, t16, st);
            ASSERT_EQ(st, 0);
            for (std::size_t s = 0; s < static_cast<std::size_t>(N); ++s) {
                double sum = 0;
                for (std::size_t j = 0; j < SC; ++j)
                    sum += x[s * SC + j];
                EXPECT_NEAR(sum, 1.0, 1e-9) << comp << " on stage " << s + 1;
            }
        }

        // Component balance over the column: what the material feeds bring
        // in, the products take out.
        i32 nin = 0, nout = 0;
        tk.TKCNTN(blk, nin, nout, st);
        std::vector<char> in_ids(std::size_t(nin) * 8), in_types(std::size_t(nin) * 8),
            out_ids(std::size_t(nout) * 8), out_types(std::size_t(nout) * 8);
        tk.TKCNCT(blk, nin, nout, in_ids, in_types, out_ids, out_types, st);
        ASSERT_EQ(st, 0);
        // Feeds add and products subtract, so 60 in with 40 and 20 out leaves 0. A component that
        // appears in a product alone starts from 0 and shows up as a negative rest.
        std::map<std::string, double> balance;
        double total_in = 0;
        const auto add = [&](const std::vector<char>& sids, const std::vector<char>& stypes, i32 n,
                             double sign) {
            for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
                // The connection counts include heat streams, which have no component flows to
                // balance.
                if (trimmed(field(stypes, i, 8)) != "MATERIAL")
                    continue;
                const std::string sid = trimmed(field(sids, i, 8));
                for (const Entry& e : stream_list(tk, sid))
                    if (e.name == "MOLEFLOW" && !e.component.empty()) {
                        balance[e.component] += sign * e.value;
                        total_in += sign > 0 ? e.value : 0;
                    }
            }
        };
        add(in_ids, in_types, nin, 1.0);
        add(out_ids, out_types, nout, -1.0);
        // The tolerance below scales with this total, and a column without any feed flow would
        // otherwise leave nothing to compare.
        ASSERT_GT(total_in, 0);
        for (const auto& [comp, rest] : balance)
            EXPECT_NEAR(rest, 0.0, 1e-6 * total_in) << comp;

        i32 npoints = 0, nsets = 0;
        tk.TKTREP(blk, 1, npoints, nsets);
        EXPECT_EQ(npoints, N);
        std::vector<i32> stages(static_cast<std::size_t>(npoints));
        std::vector<double> v(static_cast<std::size_t>(npoints));
        for (std::string_view phase : {"LIQUID", "VAPOR"}) {
            tk.TKTPRP(blk, 1, npoints, stages, "SMX", "", phase, "", "", "MOLE", v, t12, t16, st);
            EXPECT_EQ(st, 0) << phase;
        }
    }
    EXPECT_GE(convertible, 1);

    // Every material stream carries what a conversion reads, and its total
    // flow is the sum of its component flows.
    std::vector<char> s_ids(static_cast<std::size_t>(nstreams) * 8);
    // This pass takes every block, those skipped above too. A stream that joins two blocks is
    // simply checked twice.
    for (std::size_t k = 0; k < NB; ++k) {
        const std::string blk = trimmed(field(ids, k, 8));
        i32 nin = 0, nout = 0;
        tk.TKCNTN(blk, nin, nout, st);
        std::vector<char> in_ids(std::size_t(nin) * 8), in_types(std::size_t(nin) * 8),
            out_ids(std::size_t(nout) * 8), out_types(std::size_t(nout) * 8);
        tk.TKCNCT(blk, nin, nout, in_ids, in_types, out_ids, out_types, st);
        for (const auto* list : {&in_ids, &out_ids})
            for (std::size_t i = 0; i < list->size() / 8; ++i) {
                // Comparing the address tells which list is being walked, so that the types come
                // from the same side as the identifiers.
                const auto& tl = list == &in_ids ? in_types : out_types;
                if (trimmed(field(tl, i, 8)) != "MATERIAL")
                    continue;
                const std::string sid = trimmed(field(*list, i, 8));
                SCOPED_TRACE(sid);
                const auto entries = stream_list(tk, sid);
                for (std::string_view name : {"TEMP", "PRES", "VFRAC", "MOLEFLMX"})
                    EXPECT_NE(find(entries, name, "TOTAL"), nullptr) << name;
                for (std::string_view name : {"HMX", "SMX"})
                    for (std::string_view phase : {"LIQUID", "VAPOR"})
                        EXPECT_NE(find(entries, name, phase, "MOLE"), nullptr) << name << phase;
                double sum = 0;
                for (const Entry& e : entries)
                    if (e.name == "MOLEFLOW" && !e.component.empty())
                        sum += e.value;
                const Entry* total = find(entries, "MOLEFLMX", "TOTAL");
                ASSERT_NE(total, nullptr);
                // The 1 keeps a tolerance of 1e-9 when the total flow is zero; for large flows the
                // tolerance is in effect relative.
                EXPECT_NEAR(sum, total->value, 1e-9 * (1 + total->value));
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, Example, testing::Values("debutaniser.json", "plant.json"),
                         [](const auto& p) {
                             // GoogleTest allows no dot in a test name, so debutaniser.json
                             // becomes debutaniser.
                             std::string n = p.param;
                             return n.substr(0, n.find('.'));
                         });

} // namespace
