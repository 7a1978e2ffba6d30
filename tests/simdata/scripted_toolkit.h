/*
 * Plays the toolkit's side of the conversation from public data members: a test sets the answers,
 * runs the code under test and then reads the recorded calls. Each TK routine records its
 * arguments before it answers, so a refused request is still on the list, and text results go out
 * blank-padded through put. block_name and block_fault answer from maps and record nothing.
 * fill_column derives profiles, compositions, tray sets and streams from nstages, components and
 * the two port lists, so it has to run again after one of those changes if the answers are to
 * agree.
 */
#pragma once
// A scripted stand-in for the summary file toolkit: answers every request from
// the plain data below and records each call with its arguments, so tests can
// assert the order of requests, what was passed, and every failure path.

#include "simdata/toolkit.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace testing_support {

using simdata::i32;

// Arguments are kept as text so that one list can hold them all and outlive the caller's buffers.
// The length after the slash tells an exact name, 'COL'/3, from a padded one.
struct Call {
    std::string routine;
    std::vector<std::string> args; // texts as 'text'/length, numbers in decimal
};

// One connection of the block. id and type leave through TKCNCT in 8-wide fields, while port (4
// wide), stage and info leave through TKPORT; both routines use the same list order, which ties
// the two answers together.
struct Port {
    std::string id, type, port;
    i32 stage = 0, info = 0;
};

// One reported tray property. TKNTPR hands a set out by its number, whereas TKTPRP finds it by
// comparing all six description texts. The defaults describe the liquid molar SMX set, so a test
// need only change what differs.
struct TraySet {
    std::string prop = "SMX", qual8, phase = "LIQUID", comp, qual4, basis = "MOLE";
    std::vector<double> values;
    std::string text12 = "ENTROPY", text16 = "J/KMOL-K";
};

// One row of a stream's property list. TKSPRP returns name, phase, basis and value by row, but
// comp feeds a separate list of distinct components.
struct Entry {
    std::string name, phase, comp, basis;
    double value = 0;
};

// Nothing is cached between calls, so a test may change an answer midway and the next request sees
// it.
class ScriptedToolkit : public simdata::Toolkit {
  public:
    // --- answers -----------------------------------------------------------
    i32 open_status = 0, init_status = 0, bids_status = 0;
    std::string text1 = "TITLE", runid = "RUN1", date = "16-DEC-2026 10:52:28", text4 = "DESC";
    // Reported by TKINFO as it stands; it is independent of how many lists the streams map holds.
    i32 nstreams = 7;
    std::vector<std::pair<std::string, std::string>> blocks = {{"B1", "HEATX"}, {"COL", "RADFRAC"}};
    // With these four set, the routines still fill their outputs and merely return the status,
    // unlike TKBIDS, which leaves its buffers alone on failure.
    i32 cntn_status = 0, cnct_status = 0, port_status = 0, prop_status = 0;
    std::vector<Port> inlets = {{"FEED", "MATERIAL", "F(IN", 5, 1}};
    std::vector<Port> outlets = {{"DIST", "MATERIAL", "LD(O", 1, 2},
                                 {"BOT", "MATERIAL", "B(OU", 3, 3}};
    i32 npumparounds = 0;
    // fill_column reads nstages but overwrites ncomponents with the size of components. Setting a
    // count without refilling makes TKPROF report a size that the data does not have, which is how
    // the limit tests work.
    i32 nstages = 3, ncomponents = 2, nprofprops = 2;
    std::map<std::string, std::vector<double>> profiles; // missing id: status 1
    std::map<std::string, std::string> labels;           // 16-wide unit text per profile
    std::vector<std::string> components = {"C3", "C4"};
    std::map<std::string, std::vector<double>> compositions; // "X", "Y": stage-major
    // Kept apart from nstages so that a test can report fewer points than the column has stages.
    i32 npoints = 3;
    std::vector<i32> report_stages = {1, 2, 3};
    std::vector<TraySet> sets;
    std::map<std::string, std::vector<Entry>> streams; // missing id: TKNSPR status 1
    // Lets TKNSPR announce a count that differs from the length of the list TKSPRP will deliver.
    std::map<std::string, i32> nspr_count;             // overrides the entry count
    // TKNSPR still succeeds for these streams, so the failure falls on the second of the two
    // stream requests.
    std::set<std::string> sprp_fail;                   // TKSPRP fails for these streams
    std::set<std::string> not_columns;                 // TKNCOL counts no column in these
    std::map<std::string, std::string> full_names;     // block_name, by block
    std::map<std::string, BlockFault> faults;          // block_fault, by block

    // --- what was asked ----------------------------------------------------
    std::vector<Call> calls;

    // The member initialisers have already run here, so the column is filled for three stages and
    // the components C3 and C4.
    ScriptedToolkit() { fill_column(); }

    /// A consistent column of nstages stages and the current components.
    void fill_column()
    {
        // nstages must not be negative here, since the cast would wrap to an enormous size. A test
        // that wants a negative count sets it afterwards and does not refill.
        const auto n = static_cast<std::size_t>(nstages);
        const auto c = components.size();
        ncomponents = static_cast<i32>(c);
        const char* ids[] = {"FEED_FLOW", "B_TEMP",   "B_PRES",   "LIQ_FLOW",
                             "VAP_FLOW",  "LIQ_ENTH", "VAP_ENTH", "DUTY"};
        // Each profile gets its own hundred, with the stage index added: FEED_FLOW starts at 100,
        // B_TEMP at 200 and DUTY at 800, so B_TEMP on the third stage is 202. A value that lands
        // in the wrong field is therefore recognisable.
        double base = 1.0;
        for (const char* id : ids) {
            std::vector<double> v(n);
            for (std::size_t k = 0; k < n; ++k)
                v[k] = base * 100.0 + static_cast<double>(k);
            // Restores a profile that a test has erased. Identifiers outside the list above are
            // left in the map.
            profiles[id] = v;
            base += 1.0;
        }
        // Replaces the whole map, so a label changed by a test is lost on refilling; change labels
        // after this call.
        labels = {{"FEED_FLOW", "KMOL/SEC"}, {"B_TEMP", "K"},       {"B_PRES", "N/SQM"},
                  {"LIQ_ENTH", "J/KMOL"},    {"DUTY", "WATT"},      {"LIQ_FLOW", "KMOL/SEC"},
                  {"VAP_FLOW", "KMOL/SEC"},  {"VAP_ENTH", "J/KMOL"}};
        std::vector<double> x(n * c), y(n * c);
        for (std::size_t k = 0; k < n; ++k)
            for (std::size_t j = 0; j < c; ++j) {
                // Components run fastest: with two of them, stage index 1 and component index 1
                // share element 3, where x is 0.2 + 0.01 = 0.21 and y is 0.4 + 0.01 = 0.41.
                x[k * c + j] = 0.1 * static_cast<double>(j + 1) + 0.01 * static_cast<double>(k);
                y[k * c + j] = 0.2 * static_cast<double>(j + 1) + 0.01 * static_cast<double>(k);
            }
        compositions = {{"X", x}, {"Y", y}};
        npoints = nstages;
        report_stages.resize(n);
        // Stage numbers start at 1, so three stages are reported as 1, 2, 3.
        for (std::size_t k = 0; k < n; ++k)
            report_stages[k] = static_cast<i32>(k + 1);
        TraySet liq, vap;
        vap.phase = "VAPOR";
        liq.values.assign(n, -1000.0);
        vap.values.assign(n, -2000.0);
        // Liquid comes first, so it is set 1 in TKNTPR's numbering and the first match for a
        // search that ignores the phase.
        sets = {liq, vap};
        // Lists of ports that have since been removed must not linger, or a request for a dropped
        // stream would still succeed.
        streams.clear();
        for (const auto& p : inlets)
            streams[p.id] = stream_entries(1.0);
        for (const auto& p : outlets)
            streams[p.id] = stream_entries(2.0);
    }

    /// A complete property list for a stream of the current components.
    std::vector<Entry> stream_entries(double scale) const
    {
        // With c components the list has 8 + 2c rows, 12 for the default two. Temperature,
        // pressure, total flow, enthalpy and entropy follow scale, 1 for inlets and 2 for outlets,
        // which tells feed from product: 300 against 600 for TEMP. VFRAC and the component flows
        // do not.
        std::vector<Entry> e = {{"TEMP", "TOTAL", "", "", 300.0 * scale},
                                {"PRES", "TOTAL", "", "", 101325.0 * scale},
                                {"VFRAC", "TOTAL", "", "", 0.25},
                                {"MOLEFLMX", "TOTAL", "", "", 2.0 * scale}};
        double f = 1.0;
        for (const auto& c : components)
            e.push_back({"MOLEFLOW", "LIQUID", c, "", f++});
        // Restarting the count gives a component the same flow in both phases: 1 for the first, 2
        // for the second.
        f = 1.0;
        for (const auto& c : components)
            e.push_back({"MOLEFLOW", "VAPOR", c, "", f++});
        e.push_back({"HMX", "LIQUID", "", "MOLE", -1.5e8 * scale});
        e.push_back({"HMX", "VAPOR", "", "MOLE", -1.2e8 * scale});
        e.push_back({"SMX", "LIQUID", "", "MOLE", -3.0e5 * scale});
        e.push_back({"SMX", "VAPOR", "", "MOLE", -2.5e5 * scale});
        return e;
    }

    std::vector<std::string> routines() const
    {
        std::vector<std::string> r;
        for (const auto& c : calls)
            r.push_back(c.routine);
        return r;
    }
    // Returns copies, so the result stays valid when calls is cleared or grows. It is empty if the
    // routine was not called.
    std::vector<Call> calls_of(const std::string& routine) const
    {
        std::vector<Call> r;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(r),
                     [&](const Call& c) { return c.routine == routine; });
        return r;
    }

    // --- the routines --------------------------------------------------------
    void TKOPEN(i32 unit, std::string_view path, std::string_view access, std::string_view form,
                i32 recl, std::string_view file_status, std::string_view action,
                i32& status) override
    {
        record("TKOPEN", {num(unit), text(path), text(access), text(form), num(recl),
                          text(file_status), text(action)});
        status = open_status;
    }
    void TKINIT(std::string_view unit_set, i32 aux, i32 sim, i32 prop, std::string_view propnu,
                i32 units_unit, std::string_view units, double missing, i32& status) override
    {
        // Formatting to six significant digits gives a text that can be compared exactly, such as
        // 3.14156E+89, and spares the tests a comparison of doubles.
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.6G", missing);
        record("TKINIT", {text(unit_set), num(aux), num(sim), num(prop), text(propnu),
                          num(units_unit), text(units), buf});
        status = init_status;
    }
    void TKINFO(std::span<char> t1, std::span<char> rid, std::span<char> dt, std::span<char> t4,
                i32& a, std::span<i32> b, i32& nblocks, i32& nstr, i32& c,
                std::span<i32> d) override
    {
        // All arguments are outputs, so what can be checked is the room the caller offers for each
        // text and integer list.
        record("TKINFO", {num(static_cast<i32>(t1.size())), num(static_cast<i32>(rid.size())),
                          num(static_cast<i32>(dt.size())), num(static_cast<i32>(t4.size())),
                          num(static_cast<i32>(b.size())), num(static_cast<i32>(d.size()))});
        put(t1, text1);
        put(rid, runid);
        put(dt, date);
        put(t4, text4);
        // The integer lists b and d are not written; the caller keeps whatever it put there.
        a = 1;
        c = 5;
        nblocks = static_cast<i32>(blocks.size());
        nstr = nstreams;
    }
    void TKBIDS(i32 nblocks, std::span<char> ids, std::span<char> types, i32& status) override
    {
        record("TKBIDS", {num(nblocks), num(static_cast<i32>(ids.size())),
                          num(static_cast<i32>(types.size()))});
        status = bids_status;
        if (status != 0)
            return;
        // The loop stops at the end of the list or of the identifier buffer, whichever comes
        // first. types is not checked separately, so the caller must give 12 characters there for
        // every 8 in ids.
        for (std::size_t i = 0; i < blocks.size() && 8 * i < ids.size(); ++i) {
            put(ids.subspan(8 * i, 8), blocks[i].first);
            put(types.subspan(12 * i, 12), blocks[i].second);
        }
    }
    void TKCNTN(std::string_view block, i32& nin, i32& nout, i32& status) override
    {
        record("TKCNTN", {text(block)});
        nin = static_cast<i32>(inlets.size());
        nout = static_cast<i32>(outlets.size());
        status = cntn_status;
    }
    void TKCNCT(std::string_view block, i32 nin, i32 nout, std::span<char> in_ids,
                std::span<char> in_types, std::span<char> out_ids, std::span<char> out_types,
                i32& status) override
    {
        record("TKCNCT", {text(block), num(nin), num(nout)});
        status = cnct_status;
        // The identifier buffer alone bounds the loop, so the type buffer must be at least as
        // long. Surplus room is left unwritten.
        for (std::size_t i = 0; i < inlets.size() && 8 * i < in_ids.size(); ++i) {
            put(in_ids.subspan(8 * i, 8), inlets[i].id);
            put(in_types.subspan(8 * i, 8), inlets[i].type);
        }
        for (std::size_t i = 0; i < outlets.size() && 8 * i < out_ids.size(); ++i) {
            put(out_ids.subspan(8 * i, 8), outlets[i].id);
            put(out_types.subspan(8 * i, 8), outlets[i].type);
        }
    }
    void TKPORT(std::string_view block, i32 nin, i32 nout, std::span<char> in_ports,
                std::span<i32> in_stages, std::span<i32> in_infos, std::span<char> out_ports,
                std::span<i32> out_stages, std::span<i32> out_infos, i32& status) override
    {
        record("TKPORT", {text(block), num(nin), num(nout)});
        status = port_status;
        // Bounded by the stage list; the port texts need 4 characters and the info list one
        // element for each stage element.
        for (std::size_t i = 0; i < inlets.size() && i < in_stages.size(); ++i) {
            put(in_ports.subspan(4 * i, 4), inlets[i].port);
            in_stages[i] = inlets[i].stage;
            in_infos[i] = inlets[i].info;
        }
        for (std::size_t i = 0; i < outlets.size() && i < out_stages.size(); ++i) {
            put(out_ports.subspan(4 * i, 4), outlets[i].port);
            out_stages[i] = outlets[i].stage;
            out_infos[i] = outlets[i].info;
        }
    }
    void TKNICS(std::string_view block, i32& npa) override
    {
        record("TKNICS", {text(block)});
        npa = npumparounds;
    }
    void TKPROF(std::string_view block, i32 column, i32& ns, i32& nc, i32& np) override
    {
        record("TKPROF", {text(block), num(column)});
        ns = nstages;
        nc = ncomponents;
        np = nprofprops;
    }
    void TKPROP(std::string_view block, i32 column, i32 np, std::span<i32> codes,
                std::span<char> names, i32& status) override
    {
        record("TKPROP", {text(block), num(column), num(np), num(static_cast<i32>(codes.size())),
                          num(static_cast<i32>(names.size()))});
        // The size of codes decides how many entries are made up, not np, so names needs 12
        // characters for each code. The entries are numbered from 1: code 1 is PROP1.
        for (std::size_t i = 0; i < codes.size(); ++i) {
            codes[i] = static_cast<i32>(i + 1);
            put(names.subspan(12 * i, 12), "PROP" + std::to_string(i + 1));
        }
        status = prop_status;
    }
    void TKPRO1(std::string_view block, std::string_view prop, i32 column, i32 ns,
                std::span<double> values, std::span<char> t12, std::span<char> t16,
                i32& status) override
    {
        record("TKPRO1", {text(block), text(prop), num(column), num(ns),
                          num(static_cast<i32>(values.size()))});
        // The identifier must match exactly. It is not trimmed, so a blank-padded name is not
        // found and gives status 1 with the outputs untouched.
        const auto it = profiles.find(std::string(prop));
        if (it == profiles.end()) {
            status = 1;
            return;
        }
        // Copies the shorter of the two lengths; elements beyond the scripted data keep the
        // caller's values.
        std::copy_n(it->second.begin(), std::min(values.size(), it->second.size()), values.begin());
        put(t12, std::string(prop).substr(0, 12));
        // An identifier without a label yields sixteen blanks, and the lookup adds an empty entry
        // for it to labels.
        put(t16, labels[std::string(prop)]);
        status = 0;
    }
    void TKPRO2(std::string_view block, std::string_view prop, i32 column, i32 nc,
                std::span<char> ids, i32 ns, std::span<double> values, std::span<char> t12,
                std::span<char> t16, i32& status) override
    {
        // The identifier buffer is recorded before it is overwritten below, so a test can see what
        // the caller handed in. It is the last argument, args[7].
        record("TKPRO2", {text(block), text(prop), num(column), num(nc), num(ns),
                          num(static_cast<i32>(ids.size())), num(static_cast<i32>(values.size())),
                          std::string(ids.begin(), ids.end())});
        const auto it = compositions.find(std::string(prop));
        if (it == compositions.end()) {
            status = 1;
            return;
        }
        for (std::size_t j = 0; j < components.size() && 8 * j < ids.size(); ++j)
            put(ids.subspan(8 * j, 8), components[j]);
        std::copy_n(it->second.begin(), std::min(values.size(), it->second.size()), values.begin());
        put(t12, "MOLE-FRAC");
        put(t16, "");
        status = 0;
    }
    void TKNCOL(std::string_view block, i32& ncol) override
    {
        record("TKNCOL", {text(block)});
        ncol = not_columns.contains(std::string(block)) ? 0 : 1;
    }
    std::string block_name(std::string_view block) const override
    {
        // An unlisted block gives an empty text. The lookup is exact, so padding in the name would
        // miss the entry.
        const auto it = full_names.find(std::string(block));
        return it == full_names.end() ? std::string() : it->second;
    }
    BlockFault block_fault(std::string_view block) const override
    {
        const auto it = faults.find(std::string(block));
        return it == faults.end() ? BlockFault{} : it->second;
    }
    void TKTREP(std::string_view block, i32 column, i32& np, i32& ns) override
    {
        record("TKTREP", {text(block), num(column)});
        np = npoints;
        ns = static_cast<i32>(sets.size());
    }
    void TKNTPR(std::string_view block, i32 column, i32 set, i32 np, std::span<i32> stages,
                std::span<char> prop, std::span<char> q8, std::span<char> phase,
                std::span<char> comp, std::span<char> q4, std::span<char> basis,
                std::span<double> values, std::span<char> t12, std::span<char> t16,
                i32& status) override
    {
        record("TKNTPR", {text(block), num(column), num(set), num(np)});
        // Sets are numbered from 1: with two sets, 1 and 2 are answered, while 0 and 3 give status
        // 1 and leave the outputs untouched.
        if (set < 1 || static_cast<std::size_t>(set) > sets.size()) {
            status = 1;
            return;
        }
        const TraySet& s = sets[static_cast<std::size_t>(set - 1)];
        std::copy_n(report_stages.begin(), std::min(stages.size(), report_stages.size()),
                    stages.begin());
        put(prop, s.prop);
        put(q8, s.qual8);
        put(phase, s.phase);
        put(comp, s.comp);
        put(q4, s.qual4);
        put(basis, s.basis);
        std::copy_n(s.values.begin(), std::min(values.size(), s.values.size()), values.begin());
        put(t12, s.text12);
        put(t16, s.text16);
        status = 0;
    }
    void TKTPRP(std::string_view block, i32 column, i32 np, std::span<const i32> stages,
                std::string_view prop, std::string_view q8, std::string_view phase,
                std::string_view comp, std::string_view q4, std::string_view basis,
                std::span<double> values, std::span<char> t12, std::span<char> t16,
                i32& status) override
    {
        // Of the stage list just the first number is recorded, as args[9], with -1 marking an
        // empty list.
        record("TKTPRP", {text(block), num(column), num(np), text(prop), text(q8), text(phase),
                          text(comp), text(q4), text(basis), num(stages.empty() ? -1 : stages[0])});
        // The first set whose six texts all agree answers. Trailing blanks are ignored, so 'SMX'
        // and its 12-wide form find the same set, but a set whose phase is LIQ does not answer a
        // request for LIQUID.
        for (const TraySet& s : sets) {
            if (trim(prop) == s.prop && trim(q8) == s.qual8 && trim(phase) == s.phase &&
                trim(comp) == s.comp && trim(q4) == s.qual4 && trim(basis) == s.basis) {
                std::copy_n(s.values.begin(), std::min(values.size(), s.values.size()),
                            values.begin());
                put(t12, s.text12);
                put(t16, s.text16);
                status = 0;
                return;
            }
        }
        status = 1;
    }
    void TKNSPR(std::string_view stream, i32& n, i32& status) override
    {
        record("TKNSPR", {text(stream)});
        const auto it = streams.find(trim(stream));
        if (it == streams.end()) {
            status = 1;
            return;
        }
        // An override replaces the count only for a stream that has a list; an unknown stream has
        // already failed above.
        const auto o = nspr_count.find(trim(stream));
        n = o != nspr_count.end() ? o->second : static_cast<i32>(it->second.size());
        status = 0;
    }
    void TKSPRP(std::string_view stream, i32 n, std::span<char> props, std::span<char> q8,
                std::span<char> phases, std::span<char> comps, std::span<char> q4,
                std::span<char> bases, std::span<double> values, std::span<char> t12,
                std::span<char> t16, i32& status) override
    {
        (void)q8;
        (void)q4;
        (void)t12;
        (void)t16;
        record("TKSPRP", {text(stream), num(n), num(static_cast<i32>(props.size())),
                          num(static_cast<i32>(values.size()))});
        const std::string id = trim(stream);
        // The second test also keeps streams.at below from throwing for an unknown stream.
        if (sprp_fail.count(id) || !streams.count(id)) {
            status = 1;
            return;
        }
        const auto& list = streams.at(id);
        // The component array names, from position 0, the distinct components in
        // order of first appearance.
        std::vector<std::string> distinct;
        for (const auto& e : list)
            if (!e.comp.empty() &&
                std::find(distinct.begin(), distinct.end(), e.comp) == distinct.end())
                distinct.push_back(e.comp);
        // Row and component position are unrelated: by default comps holds C3 and C4 at positions
        // 0 and 1, while those rows are TEMP and PRES. Positions past the distinct components are
        // not written.
        for (std::size_t e = 0; e < list.size() && e < values.size(); ++e) {
            put(props.subspan(12 * e, 12), list[e].name);
            put(phases.subspan(8 * e, 8), list[e].phase);
            put(bases.subspan(4 * e, 4), list[e].basis);
            values[e] = list[e].value;
            if (e < distinct.size())
                put(comps.subspan(8 * e, 8), distinct[e]);
        }
        status = 0;
    }
    void TKCLOS(i32 a, i32 b, i32 c, i32 d) override
    {
        record("TKCLOS", {num(a), num(b), num(c), num(d)});
    }

    // Quotes keep trailing blanks visible in a failed comparison, and the length repeats the
    // count: 'X'/1.
    static std::string text(std::string_view t)
    {
        return "'" + std::string(t) + "'/" + std::to_string(t.size());
    }
    static std::string num(i32 v) { return std::to_string(v); }
    // Strips blanks at the end only; an all-blank text becomes empty and a leading blank stays.
    static std::string trim(std::string_view s)
    {
        while (!s.empty() && s.back() == ' ')
            s.remove_suffix(1);
        return std::string(s);
    }
    // Fills a fixed-width field completely: a short text is padded with blanks, a long one is cut,
    // and no terminator is written. PETROFRAC in 12 characters ends in three blanks.
    static void put(std::span<char> f, const std::string& s)
    {
        for (std::size_t i = 0; i < f.size(); ++i)
            f[i] = i < s.size() ? s[i] : ' ';
    }

  private:
    void record(std::string routine, std::vector<std::string> args)
    {
        calls.push_back({std::move(routine), std::move(args)});
    }
};

} // namespace testing_support
