// The binding, loaded with the test double library through the platform's own
// library search, must give every answer the built-in toolkit gives directly:
// the double answers through the built-in toolkit, so any difference is the
// binding's (argument order, hidden lengths, copying, buffer sizes).

#include "support.h"

#include "conversion/session.h"
#include "toolkit/builtin.h"
#include "toolkit/vendor.h"

#include <functional>

namespace vendor_test {
namespace {

using Run = std::function<void(simdata::Toolkit&, Transcript&)>;

// The name becomes part of the test's name, and run holds the calls to make. The test calls run
// once for each toolkit compared, each time with a new Transcript, so run must reach a toolkit
// only through its argument and record whatever it wants compared.
struct Case {
    const char* name;
    Run run;
};

// googletest finds this by its name when it prints a parameter. Without it a failure would show
// the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// Fixed-width texts lie back to back in one buffer, with no terminator or separator: fields(2, 8)
// is 16 characters, the second text starting at offset 8.
Guarded<char> fields(std::size_t n, std::size_t width)
{
    return {n * width, '?', '~'};
}
// One integer output array of n entries. n may be 0, as for a block without connections.
Guarded<i32> ints(std::size_t n)
{
    return {n, -1, 77777};
}
Guarded<double> reals(std::size_t n)
{
    return {n, -1.5, 7.25e300};
}

// The scalars start at -5, so an output that the binding fails to pass back stays -5 in the
// transcript and differs from the real answer. Texts, arrays and scalars are recorded first, then
// each buffer is handed to guarded(), which lets the test look for writes beyond its ends.
void info(simdata::Toolkit& tk, Transcript& t)
{
    auto t1 = fields(1, 20), rid = fields(1, 8), dt = fields(1, 80), t4 = fields(1, 80);
    auto b = ints(6), d = ints(17);
    i32 a = -5, nb = -5, ns = -5, c = -5;
    tk.TKINFO(t1.span(), rid.span(), dt.span(), t4.span(), a, b.span(), nb, ns, c, d.span());
    t.text("text1", t1.span()).text("runid", rid.span()).text("date", dt.span());
    t.text("text4", t4.span()).num("a", a).num("nblocks", nb).num("nstreams", ns).num("c", c);
    t.nums<i32>("b", b.span()).nums<i32>("d", d.span());
    t.guarded("text1", t1).guarded("runid", rid).guarded("date", dt).guarded("text4", t4);
    t.guarded("b", b).guarded("d", d);
}

// The buffers are sized by the n the caller claims, not by what the toolkit holds, so the
// block_ids cases can pass the same call too little room (1) or more than enough (5).
void bids(simdata::Toolkit& tk, Transcript& t, i32 n)
{
    auto ids = fields(std::size_t(n), 8), types = fields(std::size_t(n), 12);
    i32 status = -5;
    tk.TKBIDS(n, ids.span(), types.span(), status);
    t.num("status", status).text("ids", ids.span()).text("types", types.span());
    t.guarded("ids", ids).guarded("types", types);
}

// The two counts go back through the references, so that connections() can size the next requests
// by them. Both are reset to -5 here, whatever the caller had in them.
void cntn(simdata::Toolkit& tk, Transcript& t, std::string_view block, i32& nin, i32& nout)
{
    i32 status = -5;
    nin = nout = -5;
    tk.TKCNTN(block, nin, nout, status);
    t.num("status", status).num("nin", nin).num("nout", nout);
}

// Sends the same counts to TKCNCT and TKPORT, either the true ones from cntn() or deliberately
// small ones from a case.
void cnct_port(simdata::Toolkit& tk, Transcript& t, std::string_view block, i32 nin, i32 nout)
{
    // Only the buffer sizes are clamped; the toolkit still gets the count as it came. A count left
    // at -5 would otherwise turn into a huge std::size_t and the allocation would fail.
    const std::size_t ni = std::size_t(std::max(nin, 0)), no = std::size_t(std::max(nout, 0));
    auto ii = fields(ni, 8), it = fields(ni, 8), oi = fields(no, 8), ot = fields(no, 8);
    i32 status = -5;
    tk.TKCNCT(block, nin, nout, ii.span(), it.span(), oi.span(), ot.span(), status);
    t.num("status", status).text("in_ids", ii.span()).text("in_types", it.span());
    t.text("out_ids", oi.span()).text("out_types", ot.span());
    t.guarded("in_ids", ii).guarded("in_types", it).guarded("out_ids", oi).guarded("out_types", ot);

    auto ip = fields(ni, 4), op = fields(no, 4);
    auto is = ints(ni), ij = ints(ni), os = ints(no), oj = ints(no);
    // Reset between the two calls, or the status of TKCNCT would pass for one that TKPORT never
    // set.
    status = -5;
    tk.TKPORT(block, nin, nout, ip.span(), is.span(), ij.span(), op.span(), os.span(), oj.span(),
              status);
    t.num("status", status).text("in_ports", ip.span()).nums<i32>("in_stages", is.span());
    t.nums<i32>("in_infos", ij.span()).text("out_ports", op.span());
    t.nums<i32>("out_stages", os.span()).nums<i32>("out_infos", oj.span());
    t.guarded("in_ports", ip).guarded("in_stages", is).guarded("in_infos", ij);
    t.guarded("out_ports", op).guarded("out_stages", os).guarded("out_infos", oj);
}

// Follows the order a real caller needs: the counts first, then the lists sized by them. The lists
// are requested even if the count request failed, so both toolkits must also agree on that path.
void connections(simdata::Toolkit& tk, Transcript& t, std::string_view block)
{
    i32 nin = 0, nout = 0;
    cntn(tk, t, block, nin, nout);
    cnct_port(tk, t, block, nin, nout);
}

// None of these four routines returns a status, so the -5 start values are the one sign of an
// answer that never arrived. TKPROF and TKTREP are asked about column 1.
void counts(simdata::Toolkit& tk, Transcript& t, std::string_view block)
{
    i32 npa = -5, ncol = -5, ns = -5, nc = -5, np = -5, npts = -5, nsets = -5;
    tk.TKNICS(block, npa);
    tk.TKNCOL(block, ncol);
    tk.TKPROF(block, 1, ns, nc, np);
    tk.TKTREP(block, 1, npts, nsets);
    t.num("pumparounds", npa).num("columns", ncol).num("stages", ns).num("components", nc);
    t.num("props", np).num("points", npts).num("sets", nsets);
}

// Here n is converted without a clamp, so a case must not pass a negative one. Zero is fine and
// gives empty buffers, as in the case of a block without a column.
void catalogue(simdata::Toolkit& tk, Transcript& t, std::string_view block, i32 n)
{
    auto codes = ints(std::size_t(n));
    auto names = fields(std::size_t(n), 12);
    i32 status = -5;
    tk.TKPROP(block, 1, n, codes.span(), names.span(), status);
    t.num("status", status).nums<i32>("codes", codes.span()).text("names", names.span());
    t.guarded("codes", codes).guarded("names", names);
}

// The property name is recorded before the answers because the profiles case puts ten of these in
// one transcript, and a difference could not be placed without it.
void profile(simdata::Toolkit& tk, Transcript& t, std::string_view block, std::string_view prop,
             i32 nstages)
{
    auto v = reals(std::size_t(nstages));
    auto t12 = fields(1, 12), t16 = fields(1, 16);
    i32 status = -5;
    tk.TKPRO1(block, prop, 1, nstages, v.span(), t12.span(), t16.span(), status);
    t.text("prop", prop).num("status", status).nums<double>("values", v.span());
    t.text("t12", t12.span()).text("t16", t16.span());
    t.guarded("values", v).guarded("t12", t12).guarded("t16", t16);
}

// There is one value for each pair of component and stage, but one id for each component: with nc
// 3 and ns 4 that is 12 values and 24 characters of ids. Mixing up the two counts in the binding
// would therefore show.
void composition(simdata::Toolkit& tk, Transcript& t, std::string_view prop, i32 nc, i32 ns)
{
    auto ids = fields(std::size_t(nc), 8);
    auto v = reals(std::size_t(nc) * std::size_t(ns));
    auto t12 = fields(1, 12), t16 = fields(1, 16);
    i32 status = -5;
    tk.TKPRO2("COL1", prop, 1, nc, ids.span(), ns, v.span(), t12.span(), t16.span(), status);
    t.text("prop", prop).num("status", status).text("ids", ids.span());
    t.nums<double>("values", v.span()).text("t12", t12.span()).text("t16", t16.span());
    t.guarded("ids", ids).guarded("values", v).guarded("t12", t12).guarded("t16", t16);
}

// What TKNTPR says about one set of tray values, kept so that tray_values() can hand it back to
// TKTPRP as input.
struct Description {
    std::string property, qual8, phase, component, qual4, basis;
    std::vector<i32> stages;
};

// Records one set and returns its description. The values and the two unit-like texts t12 and t16
// go to the transcript but are not part of the result.
Description tray_set(simdata::Toolkit& tk, Transcript& t, i32 set, i32 npoints)
{
    const std::size_t n = std::size_t(npoints);
    auto st = ints(n);
    auto pr = fields(1, 12), q8 = fields(1, 8), ph = fields(1, 8), co = fields(1, 8);
    auto q4 = fields(1, 4), ba = fields(1, 4), t12 = fields(1, 12), t16 = fields(1, 16);
    auto v = reals(n);
    i32 status = -5;
    tk.TKNTPR("COL1", 1, set, npoints, st.span(), pr.span(), q8.span(), ph.span(), co.span(),
              q4.span(), ba.span(), v.span(), t12.span(), t16.span(), status);
    t.num("set", set).num("status", status).nums<i32>("stages", st.span());
    t.text("property", pr.span()).text("qual8", q8.span()).text("phase", ph.span());
    t.text("component", co.span()).text("qual4", q4.span()).text("basis", ba.span());
    t.nums<double>("values", v.span()).text("t12", t12.span()).text("t16", t16.span());
    // The eight text buffers have the same type and so fit one loop. They share one label, which
    // means a reported overrun names the group and not the single buffer.
    for (auto* g : {&pr, &q8, &ph, &co, &q4, &ba, &t12, &t16})
        t.guarded("description", *g);
    t.guarded("stages", st).guarded("values", v);
    // Copies by pointer and length, so trailing blanks stay and no terminator is needed. The copy
    // itself is needed too: the buffers are locals and end with this function.
    auto s = [](std::span<char> x) { return std::string(x.data(), x.size()); };
    return {s(pr.span()),
            s(q8.span()),
            s(ph.span()),
            s(co.span()),
            s(q4.span()),
            s(ba.span()),
            std::vector<i32>(st.span().begin(), st.span().end())};
}

// The phase comes from the argument and d.phase is not used, so one description serves for several
// phases. The other texts keep their full field width while the phase has its bare length, 6 for
// LIQUID, so the binding has to cope with inputs of both kinds.
void tray_values(simdata::Toolkit& tk, Transcript& t, const Description& d, std::string_view phase)
{
    const i32 n = i32(d.stages.size());
    auto v = reals(d.stages.size());
    auto t12 = fields(1, 12), t16 = fields(1, 16);
    i32 status = -5;
    tk.TKTPRP("COL1", 1, n, d.stages, d.property, d.qual8, phase, d.component, d.qual4, d.basis,
              v.span(), t12.span(), t16.span(), status);
    t.text("phase", phase).num("status", status).nums<double>("values", v.span());
    t.text("t12", t12.span()).text("t16", t16.span());
    t.guarded("values", v).guarded("t12", t12).guarded("t16", t16);
}

// Callers may pass on whatever TKNSPR answered, even for an unknown stream, so the buffer sizes
// are clamped at 0 as in cnct_port() while the request carries the count unchanged.
void stream(simdata::Toolkit& tk, Transcript& t, std::string_view id, i32 n)
{
    const std::size_t k = std::size_t(std::max(n, 0));
    auto pr = fields(k, 12), q8 = fields(k, 8), ph = fields(k, 8), co = fields(k, 8);
    auto q4 = fields(k, 4), ba = fields(k, 4), t12 = fields(k, 12), t16 = fields(k, 16);
    auto v = reals(k);
    i32 status = -5;
    tk.TKSPRP(id, n, pr.span(), q8.span(), ph.span(), co.span(), q4.span(), ba.span(), v.span(),
              t12.span(), t16.span(), status);
    t.text("stream", id).num("status", status).text("props", pr.span()).text("q8", q8.span());
    t.text("phases", ph.span()).text("comps", co.span()).text("q4", q4.span());
    t.text("bases", ba.span()).nums<double>("values", v.span()).text("t12", t12.span());
    t.text("t16", t16.span());
    // As in tray_set(), one label covers the eight text lists. The values have another type and
    // are checked apart.
    for (auto* g : {&pr, &q8, &ph, &co, &q4, &ba, &t12, &t16})
        t.guarded("list", *g);
    t.guarded("values", v);
}

// Cases named *_short pass a count below what the library holds, without
// asking for the count first: the double then writes its whole list, and the
// binding must have given it room for it.
const Case kCases[] = {
    {"info", [](auto& tk, auto& t) { info(tk, t); }},
    {"block_ids", [](auto& tk, auto& t) { bids(tk, t, 2); }},
    {"block_ids_short", [](auto& tk, auto& t) { bids(tk, t, 1); }},
    {"block_ids_long", [](auto& tk, auto& t) { bids(tk, t, 5); }},
    {"connections_column", [](auto& tk, auto& t) { connections(tk, t, "COL1"); }},
    {"connections_one_letter_block", [](auto& tk, auto& t) { connections(tk, t, "M"); }},
    {"connections_unknown_block", [](auto& tk, auto& t) { connections(tk, t, "NOPE"); }},
    {"connections_short", [](auto& tk, auto& t) { cnct_port(tk, t, "COL1", 1, 1); }},
    {"counts",
     [](auto& tk, auto& t) {
         // The three blocks share one transcript, so their order here is part of the expected
         // text.
         for (const char* b : {"COL1", "M", "NOPE"})
             counts(tk, t, b);
     }},
    {"catalogue", [](auto& tk, auto& t) { catalogue(tk, t, "COL1", 3); }},
    {"catalogue_short", [](auto& tk, auto& t) { catalogue(tk, t, "COL1", 1); }},
    {"catalogue_of_block_without_column", [](auto& tk, auto& t) { catalogue(tk, t, "M", 0); }},
    {"profiles",
     [](auto& tk, auto& t) {
         // B_TEM is the beginning of B_TEMP: a name passed on with a wrong length could match the
         // wrong property.
         for (const char* p : {"DUTY", "B_TEMP", "B_PRES", "LIQ_FLOW", "VAP_FLOW", "LIQ_ENTH",
                               "VAP_ENTH", "FEED_FLOW", "MISSING", "B_TEM"})
             profile(tk, t, "COL1", p, 4);
     }},
    {"profile_short", [](auto& tk, auto& t) { profile(tk, t, "COL1", "B_TEMP", 2); }},
    {"profile_of_block_without_column",
     [](auto& tk, auto& t) { profile(tk, t, "M", "B_TEMP", 4); }},
    {"compositions",
     [](auto& tk, auto& t) {
         for (const char* p : {"X", "Y", "Z"})
             composition(tk, t, p, 3, 4);
     }},
    {"composition_short", [](auto& tk, auto& t) { composition(tk, t, "X", 1, 1); }},
    {"tray_report",
     [](auto& tk, auto& t) {
         // Only the description of the first set is used further; sets 2 and 3 are requested for
         // their own answers.
         const Description d = tray_set(tk, t, 1, 4);
         tray_set(tk, t, 2, 4);
         tray_set(tk, t, 3, 4);
         for (const char* phase : {"LIQUID", "VAPOR", "TOTAL"})
             tray_values(tk, t, d, phase);
     }},
    {"tray_report_short", [](auto& tk, auto& t) { tray_set(tk, t, 1, 1); }},
    {"streams",
     [](auto& tk, auto& t) {
         for (const char* s : {"FEED", "D", "BOTTOMS", "Q1", "NOPE"}) {
             // Declared inside the loop so that each stream starts from -5. Kept outside, the
             // count of the stream before could stand in for one that was not returned.
             i32 n = -5, status = -5;
             tk.TKNSPR(s, n, status);
             t.num("count status", status).num("entries", n);
             stream(tk, t, s, n);
         }
     }},
    {"stream_short", [](auto& tk, auto& t) { stream(tk, t, "FEED", 2); }},
    {"after_close",
     [](auto& tk, auto& t) {
         // TKCLOS returns nothing to compare, so the request after it has to show what closing
         // did. Each test builds its own toolkits, and the close does not reach the other cases.
         tk.TKCLOS(3, 2, 4, 5);
         info(tk, t);
     }},
};

// Runs the same case against three subjects and compares whole transcripts, so the order of the
// recorded lines counts as well as their content.
class BindingAgreesWithBuiltin : public testing::TestWithParam<Case> {};

// The binding itself, and the toolkit a session chose for either side: every
// argument of every routine has to arrive where it belongs.
TEST_P(BindingAgreesWithBuiltin, SameAnswers)
{
    // The reference answers come from the built-in toolkit used directly, before the library is
    // involved. The ASSERTs stop the test here if the document does not open, since two failed
    // toolkits could agree on everything.
    toolkit::BuiltinToolkit builtin;
    i32 open_status = -1, init_status = -1;
    open_and_init(builtin, test_document(), open_status, init_status);
    ASSERT_EQ(open_status, 0) << builtin.reason();
    ASSERT_EQ(init_status, 0) << builtin.reason();
    Transcript expected;
    GetParam().run(builtin, expected);

    // Built without directories of its own, so the library has to come from the platform's search.
    toolkit::VendorToolkit vendor;
    open_and_init(vendor, test_document(), open_status, init_status);
    ASSERT_EQ(open_status, 0) << vendor.reason();
    ASSERT_EQ(init_status, 0) << vendor.reason();
    // The same document goes through both modes: Auto picks the built-in toolkit for it, Vendor
    // forces the library.
    conversion::Session to_builtin(conversion::Session::Mode::Auto);
    conversion::Session to_vendor(conversion::Session::Mode::Vendor);
    for (conversion::Session* session : {&to_builtin, &to_vendor})
        ASSERT_EQ(session->open(test_document(), data_dir()), simdata::Error::None)
            << session->reason();
    // Proves that the two sessions really took different sides. If both had chosen the built-in
    // toolkit, the comparison below would check it against itself and pass.
    EXPECT_EQ(to_builtin.reader(), "");
    EXPECT_EQ(to_vendor.reader(), "the vendor's toolkit library");
    // These point at the locals above, which must stay open until the loop is done.
    const std::pair<const char*, simdata::Toolkit*> subjects[] = {
        {"binding", &vendor},
        {"chosen for a document", &to_builtin.toolkit()},
        {"chosen in vendor mode", &to_vendor.toolkit()}};
    // Every subject gets an empty transcript, and the trace names the subject in a failure.
    for (const auto& [name, tk] : subjects) {
        SCOPED_TRACE(name);
        Transcript got;
        GetParam().run(*tk, got);
        EXPECT_EQ(got.str(), expected.str());
        // Needed beside the comparison: if the built-in toolkit overran a buffer in the same way,
        // both transcripts would carry the mark and still be equal.
        EXPECT_EQ(got.str().find("WRITTEN OUTSIDE"), std::string::npos) << got.str();
    }
}

// The case name is used as it stands, so it has to be unique in kCases and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Routines, BindingAgreesWithBuiltin, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& i) { return i.param.name; });

// A library found by the platform's search is reported by its bare file name with no folder, which
// is how the test tells it from one taken out of lacking_dir().
TEST(Binding, FoundByThePlatformsOwnSearch)
{
    toolkit::VendorToolkit vendor({lacking_dir()});
    ASSERT_TRUE(vendor.load()) << vendor.reason();
    // The platform's search comes before the configured directories, whose
    // library would fail for lack of TKPRO2.
    EXPECT_EQ(vendor.library_path(), fs::path(toolkit::VendorToolkit::library_name()));
}

// A failed open must be told apart from a failed load: the library stays loaded, and the reason
// names the routine that refused. The file is absent because the folder was only just made, and
// status starts at 0 so that the failure must have been written by the call.
TEST(Binding, OpenFailureOfTheLibraryIsReported)
{
    toolkit::VendorToolkit vendor;
    tsupport::TempFolder dir("open");
    i32 status = 0;
    vendor.TKOPEN(3, utf8(dir.path() / "absent.bkp"), "SEQUENTIAL", "FORMATTED", 80, "OLD", "READ",
                  status);
    EXPECT_NE(status, 0);
    EXPECT_TRUE(vendor.loaded());
    EXPECT_NE(vendor.reason().find("TKOPEN"), std::string::npos) << vendor.reason();
}

} // namespace
} // namespace vendor_test
