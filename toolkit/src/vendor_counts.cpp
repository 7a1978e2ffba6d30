#include "vendor_counts.h"

#include "vendor_marshal.h"

#include "simdata/text.h"

namespace toolkit::detail {

namespace {

// The interface does not say how much the library writes into the two
// integer arrays of the summary request; six and seventeen are what the
// program reads. The binding's arrays leave room for a library that writes more.
constexpr std::size_t kInfoIntegers = 64;

} // namespace

void KnownCounts::forget()
{
    nblocks_.reset();
    connections_.clear();
    profiles_.clear();
    tray_points_.clear();
    stream_entries_.clear();
}

void KnownCounts::info(const Routines& r, std::span<char> text1, std::span<char> runid,
                       std::span<char> date, std::span<char> text4, i32& a, std::span<i32> b,
                       i32& nb, i32& ns, i32& c, std::span<i32> d)
{
    OutFields t1(text1, 1, 20), rid(runid, 1, 8), dt(date, 1, 80), t4(text4, 1, 80);
    OutArray<i32> bb(b, kInfoIntegers), dd(d, kInfoIntegers);
    i32 ra = 0, rnb = 0, rns = 0, rc = 0;
    r.TKINFO(t1.data(), rid.data(), dt.data(), t4.data(), &ra, bb.data(), &rnb, &rns, &rc,
             dd.data(), t1.width(), rid.width(), dt.width(), t4.width());
    t1.copy_to(text1, 1);
    rid.copy_to(runid, 1);
    dt.copy_to(date, 1);
    t4.copy_to(text4, 1);
    bb.copy_to(b, kInfoIntegers);
    dd.copy_to(d, kInfoIntegers);
    a = ra;
    nb = rnb;
    ns = rns;
    c = rc;
    nblocks_ = rnb;
}

KnownCounts::i32 KnownCounts::nblocks(const Routines& r)
{
    if (!nblocks_) {
        std::array<char, 20> t1;
        std::array<char, 8> rid;
        std::array<char, 80> dt, t4;
        std::array<i32, 6> b;
        std::array<i32, 17> d;
        i32 a = 0, nb = 0, ns = 0, c = 0;
        info(r, t1, rid, dt, t4, a, b, nb, ns, c, d);
    }
    return *nblocks_;
}

void KnownCounts::cntn(const Routines& r, std::string_view block, i32& nin, i32& nout, i32& status)
{
    const InText b(block, 8);
    i32 ri = 0, ro = 0, rs = 0;
    r.TKCNTN(b.data(), &ri, &ro, &rs, b.len());
    nin = ri;
    nout = ro;
    status = rs;
    if (rs == 0)
        connections_[std::string(simdata::trim_blanks(block))] = {ri, ro};
    else
        connections_.erase(std::string(simdata::trim_blanks(block)));
}

std::pair<KnownCounts::i32, KnownCounts::i32> KnownCounts::connections(const Routines& r,
                                                                       std::string_view block)
{
    const auto it = connections_.find(simdata::trim_blanks(block));
    if (it != connections_.end())
        return it->second;
    i32 nin = 0, nout = 0, status = 0;
    cntn(r, block, nin, nout, status);
    return status == 0 ? std::pair{nin, nout} : std::pair{0, 0};
}

void KnownCounts::prof(const Routines& r, std::string_view block, i32 column, i32& nstages,
                       i32& ncomp, i32& nprops)
{
    const InText b(block, 8);
    i32 rn = 0, rc = 0, rp = 0;
    r.TKPROF(b.data(), &column, &rn, &rc, &rp, b.len());
    nstages = rn;
    ncomp = rc;
    nprops = rp;
    profiles_[{std::string(simdata::trim_blanks(block)), column}] = {rn, rc, rp};
}

std::array<KnownCounts::i32, 3> KnownCounts::profile(const Routines& r, std::string_view block,
                                                     i32 column)
{
    const auto it = profiles_.find({std::string(simdata::trim_blanks(block)), column});
    if (it != profiles_.end())
        return it->second;
    std::array<i32, 3> n{};
    prof(r, block, column, n[0], n[1], n[2]);
    return n;
}

void KnownCounts::trep(const Routines& r, std::string_view block, i32 column, i32& npoints,
                       i32& nsets)
{
    const InText b(block, 8);
    i32 rp = 0, rs = 0;
    r.TKTREP(b.data(), &column, &rp, &rs, b.len());
    npoints = rp;
    nsets = rs;
    tray_points_[{std::string(simdata::trim_blanks(block)), column}] = rp;
}

KnownCounts::i32 KnownCounts::tray_points(const Routines& r, std::string_view block, i32 column)
{
    const auto it = tray_points_.find({std::string(simdata::trim_blanks(block)), column});
    if (it != tray_points_.end())
        return it->second;
    i32 np = 0, ns = 0;
    trep(r, block, column, np, ns);
    return np;
}

void KnownCounts::nspr(const Routines& r, std::string_view stream, i32& nentries, i32& status)
{
    const InText s(stream, 8);
    i32 rn = 0, rs = 0;
    r.TKNSPR(s.data(), &rn, &rs, s.len());
    nentries = rn;
    status = rs;
    if (rs == 0)
        stream_entries_[std::string(simdata::trim_blanks(stream))] = rn;
    else
        stream_entries_.erase(std::string(simdata::trim_blanks(stream)));
}

KnownCounts::i32 KnownCounts::stream_entries(const Routines& r, std::string_view stream)
{
    const auto it = stream_entries_.find(simdata::trim_blanks(stream));
    if (it != stream_entries_.end())
        return it->second;
    i32 n = 0, status = 0;
    nspr(r, stream, n, status);
    return status == 0 ? n : 0;
}

} // namespace toolkit::detail
