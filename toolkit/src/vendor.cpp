/*
 * Forwards toolkit requests to a library loaded at run time, turning C++ views into the pointer
 * arguments its routines take. TKOPEN loads the library and drops the counts kept from before.
 * Later requests go through Impl: guarded runs those that report a status, counted those that
 * report counts alone. A typical array request sizes its own buffers from the caller's count and
 * from KnownCounts, calls the routine on them, and copies back as many items as the caller asked
 * for. TKCLOS drops the counts again.
 */
#include "toolkit/vendor.h"

#include "vendor_counts.h"
#include "vendor_loading.h"
#include "vendor_marshal.h"

#include <algorithm>
#include <new>
#include <optional>
#include <utility>

namespace toolkit {

namespace {

using detail::at_least;
using detail::InText;
using detail::OutArray;
using detail::OutFields;
using simdata::i32;
namespace fs = std::filesystem;

// Status reported for every request when no library is loaded.
constexpr i32 kNotLoaded = 1;

// u8string gives UTF-8 on any platform, while string() would use the platform's narrow encoding;
// the copy then turns char8_t into char.
std::string utf8(const fs::path& p)
{
    const std::u8string s = p.u8string();
    return {s.begin(), s.end()};
}

// The inverse of utf8: a char8_t string makes the path constructor take the bytes as UTF-8.
fs::path from_utf8(std::string_view s)
{
    return fs::path(std::u8string(s.begin(), s.end()));
}

} // namespace

// What the requests of one VendorToolkit share. The header needs nothing but the name of this
// type, so the marshalling and loading headers stay out of it.
struct VendorToolkit::Impl {
    detail::VendorLibrary lib;
    // Counts learnt from the library, used to size buffers. They hold for the file in use, so
    // TKOPEN and TKCLOS forget them.
    detail::KnownCounts counts;
    // Text for the latest failure. A successful request leaves it alone, so it means something
    // only after a failure; TKOPEN clears it.
    std::string reason;

    const detail::Routines& r() const { return lib.routines(); }

    /// Makes a request that reports a status: `call` returns the library's
    /// status. Without a library the request fails at once; a buffer too large
    /// to allocate (their sizes come from the library's counts) fails it with a
    /// reason; so does a non-zero status from the library.
    template <class Call> void guarded(const char* routine, i32& status, Call call)
    {
        // `reason` is not touched here, so the text a failed load left is still there to read.
        // Outputs other than the status are not touched either, which is why TKCNTN and TKNSPR
        // zero their counts before they come here.
        if (!lib.is_open()) {
            status = kNotLoaded;
            return;
        }
        try {
            // `call` creates its buffers itself, so a failed allocation happens inside this try
            // block. A status of 3 from TKBIDS gives the reason "TKBIDS of PATH reported status
            // 3".
            status = call();
            if (status != 0)
                reason = std::string(routine) + " of " + utf8(lib.path()) + " reported status " +
                         std::to_string(status);
        } catch (const std::bad_alloc&) {
            // The same status as for a missing library; the reason is what tells the two apart.
            status = kNotLoaded;
            reason = std::string("not enough memory for the counts that ") + routine + " needs";
        }
    }

    /// Makes a request that reports only counts: they are zero without a library.
    template <class Call, class... Counts> void counted(Call call, Counts&... counts_out)
    {
        // There is no status to report through, so a caller sees a missing library as counts of
        // zero.
        if (!lib.is_open()) {
            ((counts_out = 0), ...);
            return;
        }
        call();
    }

    /// A request for one count of a block (`routine`, a member of the routine
    /// table): zero without a library.
    template <class Routine> void block_count(Routine routine, std::string_view block, i32& out)
    {
        // `out` goes in twice: the lambda captures it to store the result, and counted takes it as
        // the count to zero when there is no library.
        counted(
            [&] {
                const InText b(block, 8);
                // Starts at zero so that a routine which leaves its argument alone yields 0
                // instead of an old value of `out`.
                i32 n = 0;
                (r().*routine)(b.data(), &n, b.len());
                out = n;
            },
            out);
    }
};

const char* VendorToolkit::library_name()
{
    return detail::vendor_library_name();
}

VendorToolkit::VendorToolkit(std::vector<fs::path> search_dirs) : impl_(std::make_unique<Impl>())
{
    // The folders are only noted here; loading waits for load or TKOPEN.
    impl_->lib.configured_dirs = std::move(search_dirs);
}

// Defaulted here, where Impl is complete: the unique_ptr cannot delete an incomplete type.
VendorToolkit::~VendorToolkit() = default;

void VendorToolkit::set_search_dirs(std::vector<fs::path> dirs)
{
    // Changes the list without loading or closing anything, so set the folders before the load
    // that should use them.
    impl_->lib.configured_dirs = std::move(dirs);
}

std::vector<fs::path> VendorToolkit::search_dirs() const
{
    // Asks the library object for its folders and does not hand back configured_dirs directly, so
    // the result need not equal what was set.
    return impl_->lib.dirs();
}

bool VendorToolkit::load()
{
    // Passes the shared reason along, so that a failed load can be explained through reason().
    return impl_->lib.load(impl_->reason);
}

bool VendorToolkit::loaded() const
{
    return impl_->lib.is_open();
}

fs::path VendorToolkit::library_path() const
{
    return impl_->lib.path();
}

std::string VendorToolkit::reason() const
{
    return impl_->reason;
}

void VendorToolkit::TKOPEN(i32 unit, std::string_view path, std::string_view access,
                           std::string_view form, i32 recl, std::string_view file_status,
                           std::string_view action, i32& status)
{
    Impl& m = *impl_;
    // Clearing comes before load, which may write a new reason. Forgetting the counts here keeps
    // those of an earlier file from sizing the buffers of this one, even when the open then fails.
    m.reason.clear();
    m.counts.forget();
    if (!load()) {
        status = kNotLoaded;
        return;
    }
    m.guarded("TKOPEN", status, [&] {
        // The number beside each text is the field width it is marshalled to. These objects must
        // outlive the call below, which receives pointers into them.
        const InText p(path, 80), ac(access, 16), fo(form, 16), st(file_status, 16),
            act(action, 16);
        i32 rs = 0;
        // Scalars go by address. The text lengths follow by value after the other arguments, in
        // the order of the texts themselves; the other routines are called the same way, and a
        // swapped pair would still compile.
        m.r().TKOPEN(&unit, p.data(), ac.data(), fo.data(), &recl, st.data(), act.data(), &rs,
                     p.len(), ac.len(), fo.len(), st.len(), act.len());
        return rs;
    });
}

void VendorToolkit::TKINIT(std::string_view unit_set, i32 aux_unit, i32 sim_unit, i32 prop_unit,
                           std::string_view propnu_path, i32 units_unit,
                           std::string_view units_path, double missing, i32& status)
{
    Impl& m = *impl_;
    // The folder is noted before the check for an open library, so it is kept even when this
    // request fails. "data/propnu.dat" gives "data"; a bare "propnu.dat" has no parent, and the
    // folder noted earlier stays.
    const fs::path dir = from_utf8(propnu_path).parent_path();
    if (!dir.empty())
        m.lib.tkinit_dir = dir;
    m.guarded("TKINIT", status, [&] {
        const InText us(unit_set, 8), pp(propnu_path, 80), up(units_path, 269);
        i32 rs = 0;
        m.r().TKINIT(us.data(), &aux_unit, &sim_unit, &prop_unit, pp.data(), &units_unit, up.data(),
                     &missing, &rs, us.len(), pp.len(), up.len());
        return rs;
    });
}

void VendorToolkit::TKINFO(std::span<char> text1, std::span<char> runid, std::span<char> date,
                           std::span<char> text4, i32& a, std::span<i32> b, i32& nblocks,
                           i32& nstreams, i32& c, std::span<i32> d)
{
    Impl& m = *impl_;
    // counted can zero the counts but not fill texts, so without a library the four texts are
    // blanked here.
    if (!m.lib.is_open()) {
        for (std::span<char> t : {text1, runid, date, text4})
            std::fill(t.begin(), t.end(), ' ');
    }
    // Goes through KnownCounts and not straight to the routine, as do the other requests whose
    // counts size later buffers.
    m.counted(
        [&] { m.counts.info(m.r(), text1, runid, date, text4, a, b, nblocks, nstreams, c, d); }, a,
        nblocks, nstreams, c);
}

void VendorToolkit::TKBIDS(i32 nblocks, std::span<char> ids, std::span<char> types, i32& status)
{
    Impl& m = *impl_;
    m.guarded("TKBIDS", status, [&] {
        // The buffers allow for the library's own number of blocks as well as the caller's, so
        // that a caller asking for too few does not leave the library short of room. The other
        // array requests follow the same pattern.
        const std::size_t n = at_least(nblocks, m.counts.nblocks(m.r()));
        OutFields i(ids, n, 8), t(types, n, 12);
        i32 rs = 0;
        m.r().TKBIDS(&nblocks, i.data(), t.data(), &rs, i.width(), t.width());
        // With no known count this is the caller's number alone, which bounds what goes back. The
        // copies are made whatever the status, so a caller must check it before using the arrays.
        const std::size_t asked = at_least(nblocks, std::nullopt);
        i.copy_to(ids, asked);
        t.copy_to(types, asked);
        return rs;
    });
}

void VendorToolkit::TKCNTN(std::string_view block, i32& ninlets, i32& noutlets, i32& status)
{
    Impl& m = *impl_;
    // guarded sets nothing but the status when no library is open, so the counts are zeroed first.
    if (!m.lib.is_open())
        ninlets = noutlets = 0;
    m.guarded("TKCNTN", status, [&] {
        i32 rs = 0;
        // KnownCounts makes the call and passes back the library's status in `rs`, which guarded
        // then turns into `status` and, if it is not zero, a reason.
        m.counts.cntn(m.r(), block, ninlets, noutlets, rs);
        return rs;
    });
}

void VendorToolkit::TKCNCT(std::string_view block, i32 ninlets, i32 noutlets,
                           std::span<char> in_ids, std::span<char> in_types,
                           std::span<char> out_ids, std::span<char> out_types, i32& status)
{
    Impl& m = *impl_;
    m.guarded("TKCNCT", status, [&] {
        // Inlets and outlets are sized separately. This stands before the buffers because it may
        // need the library itself, through the routine table it is given.
        const auto [kin, kout] = m.counts.connections(m.r(), block);
        const std::size_t nin = at_least(ninlets, kin), nout = at_least(noutlets, kout);
        const InText b(block, 8);
        OutFields ii(in_ids, nin, 8), it(in_types, nin, 8), oi(out_ids, nout, 8),
            ot(out_types, nout, 8);
        i32 rs = 0;
        // The caller's own counts are passed on, not the larger buffer sizes, so the library is
        // told what was asked for.
        m.r().TKCNCT(b.data(), &ninlets, &noutlets, ii.data(), it.data(), oi.data(), ot.data(), &rs,
                     b.len(), ii.width(), it.width(), oi.width(), ot.width());
        const std::size_t ain = at_least(ninlets, std::nullopt);
        const std::size_t aout = at_least(noutlets, std::nullopt);
        ii.copy_to(in_ids, ain);
        it.copy_to(in_types, ain);
        oi.copy_to(out_ids, aout);
        ot.copy_to(out_types, aout);
        return rs;
    });
}

void VendorToolkit::TKPORT(std::string_view block, i32 ninlets, i32 noutlets,
                           std::span<char> in_ports, std::span<i32> in_stages,
                           std::span<i32> in_infos, std::span<char> out_ports,
                           std::span<i32> out_stages, std::span<i32> out_infos, i32& status)
{
    Impl& m = *impl_;
    m.guarded("TKPORT", status, [&] {
        // The same pair of counts as in TKCNCT, since ports, stages and infos run parallel to the
        // connections: entry i of each inlet array belongs to inlet i.
        const auto [kin, kout] = m.counts.connections(m.r(), block);
        const std::size_t nin = at_least(ninlets, kin), nout = at_least(noutlets, kout);
        const InText b(block, 8);
        OutFields ip(in_ports, nin, 4), op(out_ports, nout, 4);
        OutArray<i32> is(in_stages, nin), ij(in_infos, nin), os(out_stages, nout),
            oj(out_infos, nout);
        i32 rs = 0;
        // Inlet arrays come first, then outlet arrays, each group as port, stage, info. The four
        // integer buffers have one type, so the compiler would not notice an exchange.
        m.r().TKPORT(b.data(), &ninlets, &noutlets, ip.data(), is.data(), ij.data(), op.data(),
                     os.data(), oj.data(), &rs, b.len(), ip.width(), op.width());
        const std::size_t ain = at_least(ninlets, std::nullopt);
        const std::size_t aout = at_least(noutlets, std::nullopt);
        ip.copy_to(in_ports, ain);
        is.copy_to(in_stages, ain);
        ij.copy_to(in_infos, ain);
        op.copy_to(out_ports, aout);
        os.copy_to(out_stages, aout);
        oj.copy_to(out_infos, aout);
        return rs;
    });
}

void VendorToolkit::TKNICS(std::string_view block, i32& npumparounds)
{
    // Names the routine by a member pointer; block_count looks it up in the table once the library
    // is known to be open.
    impl_->block_count(&detail::Routines::TKNICS, block, npumparounds);
}

void VendorToolkit::TKPROF(std::string_view block, i32 column, i32& nstages, i32& ncomponents,
                           i32& nprops)
{
    Impl& m = *impl_;
    // The three counts come in the order stages, components, properties, the order in which
    // TKPRO1, TKPRO2 and TKPROP pick them from profile() by index 0, 1 and 2.
    m.counted([&] { m.counts.prof(m.r(), block, column, nstages, ncomponents, nprops); }, nstages,
              ncomponents, nprops);
}

void VendorToolkit::TKPROP(std::string_view block, i32 column, i32 nprops, std::span<i32> codes,
                           std::span<char> names, i32& status)
{
    Impl& m = *impl_;
    m.guarded("TKPROP", status, [&] {
        // Index 2 is the number of properties of this block and column.
        const std::size_t n = at_least(nprops, m.counts.profile(m.r(), block, column)[2]);
        const InText b(block, 8);
        OutArray<i32> c(codes, n);
        OutFields nm(names, n, 12);
        i32 rs = 0;
        m.r().TKPROP(b.data(), &column, &nprops, c.data(), nm.data(), &rs, b.len(), nm.width());
        const std::size_t asked = at_least(nprops, std::nullopt);
        c.copy_to(codes, asked);
        nm.copy_to(names, asked);
        return rs;
    });
}

void VendorToolkit::TKPRO1(std::string_view block, std::string_view property, i32 column,
                           i32 nstages, std::span<double> values, std::span<char> text12,
                           std::span<char> text16, i32& status)
{
    Impl& m = *impl_;
    m.guarded("TKPRO1", status, [&] {
        // Index 0 is the number of stages, one value for each.
        const std::size_t n = at_least(nstages, m.counts.profile(m.r(), block, column)[0]);
        const InText b(block, 8), p(property, 12);
        OutArray<double> v(values, n);
        // One field each for the whole profile, not one per stage, hence the count of 1 here and
        // in the copies.
        OutFields t12(text12, 1, 12), t16(text16, 1, 16);
        i32 rs = 0;
        m.r().TKPRO1(b.data(), p.data(), &column, &nstages, v.data(), t12.data(), t16.data(), &rs,
                     b.len(), p.len(), t12.width(), t16.width());
        v.copy_to(values, at_least(nstages, std::nullopt));
        t12.copy_to(text12, 1);
        t16.copy_to(text16, 1);
        return rs;
    });
}

void VendorToolkit::TKPRO2(std::string_view block, std::string_view property, i32 column,
                           i32 ncomponents, std::span<char> comp_ids, i32 nstages,
                           std::span<double> values, std::span<char> text12, std::span<char> text16,
                           i32& status)
{
    Impl& m = *impl_;
    m.guarded("TKPRO2", status, [&] {
        const auto known = m.counts.profile(m.r(), block, column);
        // Both dimensions are raised separately before they are multiplied, so there is room even
        // when the caller understates just one of them.
        const std::size_t ns = at_least(nstages, known[0]), nc = at_least(ncomponents, known[1]);
        const InText b(block, 8), p(property, 12);
        OutFields ids(comp_ids, nc, 8), t12(text12, 1, 12), t16(text16, 1, 16);
        OutArray<double> v(values, ns * nc);
        i32 rs = 0;
        m.r().TKPRO2(b.data(), p.data(), &column, &ncomponents, ids.data(), &nstages, v.data(),
                     t12.data(), t16.data(), &rs, b.len(), p.len(), ids.width(), t12.width(),
                     t16.width());
        const std::size_t ac = at_least(ncomponents, std::nullopt);
        ids.copy_to(comp_ids, ac);
        // The amount is the product of the counts asked for: 10 stages and 3 components copy 30
        // values, however much larger the buffer is. The library got the same two counts, so the
        // values keep the layout the caller expects.
        v.copy_to(values, at_least(nstages, std::nullopt) * ac);
        t12.copy_to(text12, 1);
        t16.copy_to(text16, 1);
        return rs;
    });
}

void VendorToolkit::TKNCOL(std::string_view block, i32& ncolumns)
{
    // Like TKNICS, a plain count that is not stored in KnownCounts, as no buffer here is sized
    // from it.
    impl_->block_count(&detail::Routines::TKNCOL, block, ncolumns);
}

void VendorToolkit::TKTREP(std::string_view block, i32 column, i32& npoints, i32& nsets)
{
    Impl& m = *impl_;
    // Goes through KnownCounts because TKNTPR and TKTPRP size their buffers by the points of the
    // same block and column.
    m.counted([&] { m.counts.trep(m.r(), block, column, npoints, nsets); }, npoints, nsets);
}

void VendorToolkit::TKNTPR(std::string_view block, i32 column, i32 set, i32 npoints,
                           std::span<i32> stages, std::span<char> property, std::span<char> qual8,
                           std::span<char> phase, std::span<char> component, std::span<char> qual4,
                           std::span<char> basis, std::span<double> values, std::span<char> text12,
                           std::span<char> text16, i32& status)
{
    Impl& m = *impl_;
    m.guarded("TKNTPR", status, [&] {
        // The point count is looked up by block and column, without `set`.
        const std::size_t n = at_least(npoints, m.counts.tray_points(m.r(), block, column));
        const InText b(block, 8);
        OutArray<i32> st(stages, n);
        OutArray<double> v(values, n);
        // One field each: these texts describe the set as a whole, while stages and values have an
        // entry per point.
        OutFields pr(property, 1, 12), q8(qual8, 1, 8), ph(phase, 1, 8), co(component, 1, 8),
            q4(qual4, 1, 4), ba(basis, 1, 4), t12(text12, 1, 12), t16(text16, 1, 16);
        i32 rs = 0;
        m.r().TKNTPR(b.data(), &column, &set, &npoints, st.data(), pr.data(), q8.data(), ph.data(),
                     co.data(), q4.data(), ba.data(), v.data(), t12.data(), t16.data(), &rs,
                     b.len(), pr.width(), q8.width(), ph.width(), co.width(), q4.width(),
                     ba.width(), t12.width(), t16.width());
        const std::size_t asked = at_least(npoints, std::nullopt);
        st.copy_to(stages, asked);
        v.copy_to(values, asked);
        pr.copy_to(property, 1);
        q8.copy_to(qual8, 1);
        ph.copy_to(phase, 1);
        co.copy_to(component, 1);
        q4.copy_to(qual4, 1);
        ba.copy_to(basis, 1);
        t12.copy_to(text12, 1);
        t16.copy_to(text16, 1);
        return rs;
    });
}

void VendorToolkit::TKTPRP(std::string_view block, i32 column, i32 npoints,
                           std::span<const i32> stages, std::string_view property,
                           std::string_view qual8, std::string_view phase,
                           std::string_view component, std::string_view qual4,
                           std::string_view basis, std::span<double> values, std::span<char> text12,
                           std::span<char> text16, i32& status)
{
    Impl& m = *impl_;
    m.guarded("TKTPRP", status, [&] {
        const std::size_t n = at_least(npoints, m.counts.tray_points(m.r(), block, column));
        // The stage list is an input, but the library may read as many stages as
        // it has points: hand it a copy with room for all of them.
        std::vector<i32> st(std::max<std::size_t>(n, 1), 0);
        // The smaller size bounds the copy, so neither list is overrun. With room for 5 points and
        // 3 stages given, the last two entries stay 0. The room of at least one entry keeps data()
        // usable when there are no points.
        std::copy_n(stages.begin(), std::min(stages.size(), st.size()), st.begin());
        // Here the six label texts are inputs that select the property, where TKNTPR receives them
        // as outputs.
        const InText b(block, 8), pr(property, 12), q8(qual8, 8), ph(phase, 8), co(component, 8),
            q4(qual4, 4), ba(basis, 4);
        OutArray<double> v(values, n);
        OutFields t12(text12, 1, 12), t16(text16, 1, 16);
        i32 rs = 0;
        m.r().TKTPRP(b.data(), &column, &npoints, st.data(), pr.data(), q8.data(), ph.data(),
                     co.data(), q4.data(), ba.data(), v.data(), t12.data(), t16.data(), &rs,
                     b.len(), pr.len(), q8.len(), ph.len(), co.len(), q4.len(), ba.len(),
                     t12.width(), t16.width());
        // The stage list is not copied back: the caller's span is const, and whatever the library
        // does to the copy is dropped.
        v.copy_to(values, at_least(npoints, std::nullopt));
        t12.copy_to(text12, 1);
        t16.copy_to(text16, 1);
        return rs;
    });
}

void VendorToolkit::TKNSPR(std::string_view stream, i32& nentries, i32& status)
{
    Impl& m = *impl_;
    // Zeroed for the same reason as in TKCNTN: without a library guarded would leave the caller's
    // old count standing.
    if (!m.lib.is_open())
        nentries = 0;
    m.guarded("TKNSPR", status, [&] {
        i32 rs = 0;
        m.counts.nspr(m.r(), stream, nentries, rs);
        return rs;
    });
}

void VendorToolkit::TKSPRP(std::string_view stream, i32 nentries, std::span<char> properties,
                           std::span<char> qual8, std::span<char> phases,
                           std::span<char> components, std::span<char> qual4, std::span<char> bases,
                           std::span<double> values, std::span<char> text12, std::span<char> text16,
                           i32& status)
{
    Impl& m = *impl_;
    m.guarded("TKSPRP", status, [&] {
        // The entry count is looked up by stream, the same figure TKNSPR reports.
        const std::size_t n = at_least(nentries, m.counts.stream_entries(m.r(), stream));
        const InText s(stream, 8);
        // Unlike in the tray and profile requests, text12 and text16 have one field per entry
        // here, since each entry is a property of its own.
        OutFields pr(properties, n, 12), q8(qual8, n, 8), ph(phases, n, 8), co(components, n, 8),
            q4(qual4, n, 4), ba(bases, n, 4), t12(text12, n, 12), t16(text16, n, 16);
        OutArray<double> v(values, n);
        i32 rs = 0;
        m.r().TKSPRP(s.data(), &nentries, pr.data(), q8.data(), ph.data(), co.data(), q4.data(),
                     ba.data(), v.data(), t12.data(), t16.data(), &rs, s.len(), pr.width(),
                     q8.width(), ph.width(), co.width(), q4.width(), ba.width(), t12.width(),
                     t16.width());
        // One count serves all ten arrays, which run parallel: item i of each describes entry i.
        const std::size_t asked = at_least(nentries, std::nullopt);
        pr.copy_to(properties, asked);
        q8.copy_to(qual8, asked);
        ph.copy_to(phases, asked);
        co.copy_to(components, asked);
        q4.copy_to(qual4, asked);
        ba.copy_to(bases, asked);
        v.copy_to(values, asked);
        t12.copy_to(text12, asked);
        t16.copy_to(text16, asked);
        return rs;
    });
}

void VendorToolkit::TKCLOS(i32 sim_unit, i32 aux_unit, i32 prop_unit, i32 units_unit)
{
    Impl& m = *impl_;
    // Forgotten even when no library is open, so no count outlives the file it came from. The
    // library itself stays loaded for the next TKOPEN.
    m.counts.forget();
    // Reports no status, so it does not go through guarded. The simulation unit comes before the
    // auxiliary one, the reverse of TKINIT; as both are plain integers, a mix-up would compile.
    if (m.lib.is_open())
        m.r().TKCLOS(&sim_unit, &aux_unit, &prop_unit, &units_unit);
}

} // namespace toolkit
