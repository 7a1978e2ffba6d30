#include "toolkit/vendor.h"

#include "toolkit/vendor_abi.h"
#include "vendor_library.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <new>
#include <optional>
#include <utility>

namespace toolkit {

namespace {

using simdata::i32;
namespace fs = std::filesystem;

// Status reported for every request when no library is loaded.
constexpr i32 kNotLoaded = 1;

// The interface does not say how much the library writes into the two
// integer arrays of the summary request; six and seventeen are what the
// program reads. The scratch arrays leave room for a library that writes more.
constexpr std::size_t kInfoIntegers = 64;

std::string utf8(const fs::path& p)
{
    const std::u8string s = p.u8string();
    return {s.begin(), s.end()};
}

fs::path from_utf8(std::string_view s)
{
    return fs::path(std::u8string(s.begin(), s.end()));
}

std::string_view trim_right(std::string_view s)
{
    const std::size_t end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : s.substr(0, end + 1);
}

std::size_t at_least(i32 asked, std::optional<i32> known)
{
    i32 n = std::max<i32>(asked, 0);
    if (known)
        n = std::max(n, *known);
    return static_cast<std::size_t>(n);
}

// An input text for the library: blank-padded to at least its field width so
// that a library reading the whole field stays inside the buffer, passed with
// the length of the text itself.
class InText {
  public:
    InText(std::string_view text, std::size_t width)
        : buf_(std::max(text.size(), width), ' '), len_(text.size())
    {
        text.copy(buf_.data(), text.size());
    }
    const char* data() const { return buf_.data(); }
    abi::len len() const { return static_cast<abi::len>(len_); }

  private:
    std::string buf_;
    std::size_t len_;
};

// Output fields owned by the binding: room for `count` fields of `width`
// characters. They start as a copy of the caller's span (blanks beyond it), so
// that whatever the library leaves alone, say on a failure, reaches the caller
// unchanged, exactly as if the library had been handed the caller's storage.
class OutFields {
  public:
    OutFields(std::span<const char> initial, std::size_t count, std::size_t width)
        : buf_(std::max<std::size_t>(count, 1) * width, ' '), width_(width)
    {
        std::copy_n(initial.data(), std::min(initial.size(), buf_.size()), buf_.data());
    }
    char* data() { return buf_.data(); }
    abi::len width() const { return static_cast<abi::len>(width_); }
    void copy_to(std::span<char> dest, std::size_t count) const
    {
        const std::size_t n = std::min({count * width_, dest.size(), buf_.size()});
        std::copy_n(buf_.data(), n, dest.data());
    }

  private:
    std::string buf_;
    std::size_t width_;
};

template <class T> class OutArray {
  public:
    OutArray(std::span<const T> initial, std::size_t count)
        : buf_(std::max<std::size_t>(count, 1), T{})
    {
        std::copy_n(initial.data(), std::min(initial.size(), buf_.size()), buf_.data());
    }
    T* data() { return buf_.data(); }
    void copy_to(std::span<T> dest, std::size_t count) const
    {
        const std::size_t n = std::min({count, dest.size(), buf_.size()});
        std::copy_n(buf_.data(), n, dest.data());
    }

  private:
    std::vector<T> buf_;
};

struct Routines {
    abi::TKOPEN_fn TKOPEN = nullptr;
    abi::TKINIT_fn TKINIT = nullptr;
    abi::TKINFO_fn TKINFO = nullptr;
    abi::TKBIDS_fn TKBIDS = nullptr;
    abi::TKCNTN_fn TKCNTN = nullptr;
    abi::TKCNCT_fn TKCNCT = nullptr;
    abi::TKPORT_fn TKPORT = nullptr;
    abi::TKNICS_fn TKNICS = nullptr;
    abi::TKPROF_fn TKPROF = nullptr;
    abi::TKPROP_fn TKPROP = nullptr;
    abi::TKPRO1_fn TKPRO1 = nullptr;
    abi::TKPRO2_fn TKPRO2 = nullptr;
    abi::TKNCOL_fn TKNCOL = nullptr;
    abi::TKTREP_fn TKTREP = nullptr;
    abi::TKNTPR_fn TKNTPR = nullptr;
    abi::TKTPRP_fn TKTPRP = nullptr;
    abi::TKNSPR_fn TKNSPR = nullptr;
    abi::TKSPRP_fn TKSPRP = nullptr;
    abi::TKCLOS_fn TKCLOS = nullptr;
};

template <class F> bool resolve_one(detail::Library& lib, const std::string& name, F& out)
{
    void* p = lib.symbol(name);
#if defined(_WIN32) && !defined(_WIN64)
    // Without a module definition file, 32-bit __stdcall exports carry their
    // argument bytes: _NAME@N (Microsoft's linker) or NAME@N (GNU ld).
    if (!p) {
        const std::string at = "@" + std::to_string(4 * abi::arg_count<F>::value);
        p = lib.symbol("_" + name + at);
        if (!p)
            p = lib.symbol(name + at);
    }
#endif
    out = reinterpret_cast<F>(p);
    return p != nullptr;
}

// Resolves every routine; returns the name of the first missing one, or "".
std::string resolve_all(detail::Library& lib, Routines& r)
{
#define TESSALINE_RESOLVE(name)                                                                    \
    if (!resolve_one(lib, #name, r.name))                                                          \
        return #name;
    TESSALINE_RESOLVE(TKOPEN)
    TESSALINE_RESOLVE(TKINIT)
    TESSALINE_RESOLVE(TKINFO)
    TESSALINE_RESOLVE(TKBIDS)
    TESSALINE_RESOLVE(TKCNTN)
    TESSALINE_RESOLVE(TKCNCT)
    TESSALINE_RESOLVE(TKPORT)
    TESSALINE_RESOLVE(TKNICS)
    TESSALINE_RESOLVE(TKPROF)
    TESSALINE_RESOLVE(TKPROP)
    TESSALINE_RESOLVE(TKPRO1)
    TESSALINE_RESOLVE(TKPRO2)
    TESSALINE_RESOLVE(TKNCOL)
    TESSALINE_RESOLVE(TKTREP)
    TESSALINE_RESOLVE(TKNTPR)
    TESSALINE_RESOLVE(TKTPRP)
    TESSALINE_RESOLVE(TKNSPR)
    TESSALINE_RESOLVE(TKSPRP)
    TESSALINE_RESOLVE(TKCLOS)
#undef TESSALINE_RESOLVE
    return {};
}

} // namespace

struct VendorToolkit::Impl {
    std::vector<fs::path> configured_dirs;
    fs::path tkinit_dir;
    detail::Library lib;
    fs::path lib_path;
    Routines r;
    std::string reason;

    // Counts the library reported, so that every buffer handed to it has room
    // for what it believes it holds, whatever count the caller passes. Keyed by
    // the name without trailing blanks (and the column number).
    std::optional<i32> nblocks;
    std::map<std::string, std::pair<i32, i32>, std::less<>> connections;
    std::map<std::pair<std::string, i32>, std::array<i32, 3>> profiles;
    std::map<std::pair<std::string, i32>, i32> tray_points;
    std::map<std::string, i32, std::less<>> stream_entries;

    void forget_counts()
    {
        nblocks.reset();
        connections.clear();
        profiles.clear();
        tray_points.clear();
        stream_entries.clear();
    }

    void failed(const char* routine, i32 status)
    {
        if (status != 0)
            reason = std::string(routine) + " of " + utf8(lib_path) + " reported status " +
                     std::to_string(status);
    }

    void out_of_memory(const char* routine, i32& status)
    {
        status = kNotLoaded;
        reason = std::string("not enough memory for the counts that ") + routine + " needs";
    }

    std::vector<fs::path> dirs() const
    {
        std::vector<fs::path> d = configured_dirs;
        if (!tkinit_dir.empty() && std::find(d.begin(), d.end(), tkinit_dir) == d.end())
            d.push_back(tkinit_dir);
        const fs::path asptop = detail::asptop();
        if (!asptop.empty()) {
            // Textual, as the data file lookup does it: ASPTOP + separator + name.
            for (const char* sub : {"TOOLKIT", "XEQ"}) {
                fs::path p = asptop;
                p += fs::path::preferred_separator;
                p += sub;
                d.push_back(p);
            }
        }
        return d;
    }

    bool try_place(bool standard, const fs::path& file, std::vector<std::string>& looked)
    {
        std::string error;
        const std::string where =
            standard ? "the system's library search for " + utf8(file) : utf8(file);
        if (!standard) {
            std::error_code ec;
            if (!fs::exists(file, ec)) {
                looked.push_back(where + " (not there)");
                return false;
            }
        }
        if (!(standard ? lib.open_standard(file, error) : lib.open_file(file, error))) {
            looked.push_back(where + " (" + error + ")");
            return false;
        }
        Routines found;
        const std::string missing = resolve_all(lib, found);
        if (!missing.empty()) {
            looked.push_back(where + " (lacks the routine " + missing + ")");
            lib.close();
            return false;
        }
        r = found;
        lib_path = file;
        return true;
    }

    bool load()
    {
        if (lib.is_open())
            return true;
        std::vector<std::string> looked;
        const fs::path name = VendorToolkit::library_name();
        if (try_place(true, name, looked))
            return true;
        for (const fs::path& dir : dirs()) {
            if (try_place(false, dir / name, looked))
                return true;
        }
        reason = "the vendor toolkit library " + utf8(name) + " could not be loaded; looked in: ";
        for (std::size_t i = 0; i < looked.size(); ++i)
            reason += (i ? "; " : "") + looked[i];
        if (detail::asptop().empty())
            reason += "; ASPTOP is not set";
        return false;
    }

    // Raw requests that also note the counts the library reports.

    void info(std::span<char> text1, std::span<char> runid, std::span<char> date,
              std::span<char> text4, i32& a, std::span<i32> b, i32& nb, i32& ns, i32& c,
              std::span<i32> d)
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
        nblocks = rnb;
    }

    i32 known_nblocks()
    {
        if (!nblocks) {
            std::array<char, 20> t1;
            std::array<char, 8> rid;
            std::array<char, 80> dt, t4;
            std::array<i32, 6> b;
            std::array<i32, 17> d;
            i32 a = 0, nb = 0, ns = 0, c = 0;
            info(t1, rid, dt, t4, a, b, nb, ns, c, d);
        }
        return *nblocks;
    }

    void cntn(std::string_view block, i32& nin, i32& nout, i32& status)
    {
        const InText b(block, 8);
        i32 ri = 0, ro = 0, rs = 0;
        r.TKCNTN(b.data(), &ri, &ro, &rs, b.len());
        nin = ri;
        nout = ro;
        status = rs;
        if (rs == 0)
            connections[std::string(trim_right(block))] = {ri, ro};
        else
            connections.erase(std::string(trim_right(block)));
    }

    std::pair<i32, i32> known_connections(std::string_view block)
    {
        const auto it = connections.find(trim_right(block));
        if (it != connections.end())
            return it->second;
        i32 nin = 0, nout = 0, status = 0;
        cntn(block, nin, nout, status);
        return status == 0 ? std::pair{nin, nout} : std::pair{0, 0};
    }

    void prof(std::string_view block, i32 column, i32& nstages, i32& ncomp, i32& nprops)
    {
        const InText b(block, 8);
        i32 rn = 0, rc = 0, rp = 0;
        r.TKPROF(b.data(), &column, &rn, &rc, &rp, b.len());
        nstages = rn;
        ncomp = rc;
        nprops = rp;
        profiles[{std::string(trim_right(block)), column}] = {rn, rc, rp};
    }

    std::array<i32, 3> known_profile(std::string_view block, i32 column)
    {
        const auto it = profiles.find({std::string(trim_right(block)), column});
        if (it != profiles.end())
            return it->second;
        std::array<i32, 3> n{};
        prof(block, column, n[0], n[1], n[2]);
        return n;
    }

    void trep(std::string_view block, i32 column, i32& npoints, i32& nsets)
    {
        const InText b(block, 8);
        i32 rp = 0, rs = 0;
        r.TKTREP(b.data(), &column, &rp, &rs, b.len());
        npoints = rp;
        nsets = rs;
        tray_points[{std::string(trim_right(block)), column}] = rp;
    }

    i32 known_tray_points(std::string_view block, i32 column)
    {
        const auto it = tray_points.find({std::string(trim_right(block)), column});
        if (it != tray_points.end())
            return it->second;
        i32 np = 0, ns = 0;
        trep(block, column, np, ns);
        return np;
    }

    void nspr(std::string_view stream, i32& nentries, i32& status)
    {
        const InText s(stream, 8);
        i32 rn = 0, rs = 0;
        r.TKNSPR(s.data(), &rn, &rs, s.len());
        nentries = rn;
        status = rs;
        if (rs == 0)
            stream_entries[std::string(trim_right(stream))] = rn;
        else
            stream_entries.erase(std::string(trim_right(stream)));
    }

    i32 known_stream_entries(std::string_view stream)
    {
        const auto it = stream_entries.find(trim_right(stream));
        if (it != stream_entries.end())
            return it->second;
        i32 n = 0, status = 0;
        nspr(stream, n, status);
        return status == 0 ? n : 0;
    }
};

const char* VendorToolkit::library_name()
{
#ifdef _WIN32
    return "zetoolkit.dll";
#else
    return "libzetoolkit.so";
#endif
}

VendorToolkit::VendorToolkit(std::vector<fs::path> search_dirs) : impl_(std::make_unique<Impl>())
{
    impl_->configured_dirs = std::move(search_dirs);
}

VendorToolkit::~VendorToolkit() = default;

void VendorToolkit::set_search_dirs(std::vector<fs::path> dirs)
{
    impl_->configured_dirs = std::move(dirs);
}

std::vector<fs::path> VendorToolkit::search_dirs() const
{
    return impl_->dirs();
}

bool VendorToolkit::load()
{
    return impl_->load();
}

bool VendorToolkit::loaded() const
{
    return impl_->lib.is_open();
}

fs::path VendorToolkit::library_path() const
{
    return impl_->lib_path;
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
    m.reason.clear();
    m.forget_counts();
    if (!m.load()) {
        status = kNotLoaded;
        return;
    }
    const InText p(path, 80), ac(access, 16), fo(form, 16), st(file_status, 16), act(action, 16);
    i32 rs = 0;
    m.r.TKOPEN(&unit, p.data(), ac.data(), fo.data(), &recl, st.data(), act.data(), &rs, p.len(),
               ac.len(), fo.len(), st.len(), act.len());
    status = rs;
    m.failed("TKOPEN", rs);
}

void VendorToolkit::TKINIT(std::string_view unit_set, i32 aux_unit, i32 sim_unit, i32 prop_unit,
                           std::string_view propnu_path, i32 units_unit,
                           std::string_view units_path, double missing, i32& status)
{
    Impl& m = *impl_;
    const fs::path dir = from_utf8(propnu_path).parent_path();
    if (!dir.empty())
        m.tkinit_dir = dir;
    if (!m.lib.is_open()) {
        status = kNotLoaded;
        return;
    }
    const InText us(unit_set, 8), pp(propnu_path, 80), up(units_path, 269);
    i32 rs = 0;
    m.r.TKINIT(us.data(), &aux_unit, &sim_unit, &prop_unit, pp.data(), &units_unit, up.data(),
               &missing, &rs, us.len(), pp.len(), up.len());
    status = rs;
    m.failed("TKINIT", rs);
}

void VendorToolkit::TKINFO(std::span<char> text1, std::span<char> runid, std::span<char> date,
                           std::span<char> text4, i32& a, std::span<i32> b, i32& nblocks,
                           i32& nstreams, i32& c, std::span<i32> d)
{
    Impl& m = *impl_;
    if (!m.lib.is_open()) {
        for (std::span<char> t : {text1, runid, date, text4})
            std::fill(t.begin(), t.end(), ' ');
        a = nblocks = nstreams = c = 0;
        return;
    }
    m.info(text1, runid, date, text4, a, b, nblocks, nstreams, c, d);
}

void VendorToolkit::TKBIDS(i32 nblocks, std::span<char> ids, std::span<char> types, i32& status)
{
    Impl& m = *impl_;
    if (!m.lib.is_open()) {
        status = kNotLoaded;
        return;
    }
    try {
        const std::size_t n = at_least(nblocks, m.known_nblocks());
        OutFields i(ids, n, 8), t(types, n, 12);
        i32 rs = 0;
        m.r.TKBIDS(&nblocks, i.data(), t.data(), &rs, i.width(), t.width());
        const std::size_t asked = at_least(nblocks, std::nullopt);
        i.copy_to(ids, asked);
        t.copy_to(types, asked);
        status = rs;
        m.failed("TKBIDS", rs);
    } catch (const std::bad_alloc&) {
        m.out_of_memory("TKBIDS", status);
    }
}

void VendorToolkit::TKCNTN(std::string_view block, i32& ninlets, i32& noutlets, i32& status)
{
    Impl& m = *impl_;
    if (!m.lib.is_open()) {
        ninlets = noutlets = 0;
        status = kNotLoaded;
        return;
    }
    m.cntn(block, ninlets, noutlets, status);
    m.failed("TKCNTN", status);
}

void VendorToolkit::TKCNCT(std::string_view block, i32 ninlets, i32 noutlets,
                           std::span<char> in_ids, std::span<char> in_types,
                           std::span<char> out_ids, std::span<char> out_types, i32& status)
{
    Impl& m = *impl_;
    if (!m.lib.is_open()) {
        status = kNotLoaded;
        return;
    }
    try {
        const auto [kin, kout] = m.known_connections(block);
        const std::size_t nin = at_least(ninlets, kin), nout = at_least(noutlets, kout);
        const InText b(block, 8);
        OutFields ii(in_ids, nin, 8), it(in_types, nin, 8), oi(out_ids, nout, 8),
            ot(out_types, nout, 8);
        i32 rs = 0;
        m.r.TKCNCT(b.data(), &ninlets, &noutlets, ii.data(), it.data(), oi.data(), ot.data(), &rs,
                   b.len(), ii.width(), it.width(), oi.width(), ot.width());
        const std::size_t ain = at_least(ninlets, std::nullopt);
        const std::size_t aout = at_least(noutlets, std::nullopt);
        ii.copy_to(in_ids, ain);
        it.copy_to(in_types, ain);
        oi.copy_to(out_ids, aout);
        ot.copy_to(out_types, aout);
        status = rs;
        m.failed("TKCNCT", rs);
    } catch (const std::bad_alloc&) {
        m.out_of_memory("TKCNCT", status);
    }
}

void VendorToolkit::TKPORT(std::string_view block, i32 ninlets, i32 noutlets,
                           std::span<char> in_ports, std::span<i32> in_stages,
                           std::span<i32> in_infos, std::span<char> out_ports,
                           std::span<i32> out_stages, std::span<i32> out_infos, i32& status)
{
    Impl& m = *impl_;
    if (!m.lib.is_open()) {
        status = kNotLoaded;
        return;
    }
    try {
        const auto [kin, kout] = m.known_connections(block);
        const std::size_t nin = at_least(ninlets, kin), nout = at_least(noutlets, kout);
        const InText b(block, 8);
        OutFields ip(in_ports, nin, 4), op(out_ports, nout, 4);
        OutArray<i32> is(in_stages, nin), ij(in_infos, nin), os(out_stages, nout),
            oj(out_infos, nout);
        i32 rs = 0;
        m.r.TKPORT(b.data(), &ninlets, &noutlets, ip.data(), is.data(), ij.data(), op.data(),
                   os.data(), oj.data(), &rs, b.len(), ip.width(), op.width());
        const std::size_t ain = at_least(ninlets, std::nullopt);
        const std::size_t aout = at_least(noutlets, std::nullopt);
        ip.copy_to(in_ports, ain);
        is.copy_to(in_stages, ain);
        ij.copy_to(in_infos, ain);
        op.copy_to(out_ports, aout);
        os.copy_to(out_stages, aout);
        oj.copy_to(out_infos, aout);
        status = rs;
        m.failed("TKPORT", rs);
    } catch (const std::bad_alloc&) {
        m.out_of_memory("TKPORT", status);
    }
}

void VendorToolkit::TKNICS(std::string_view block, i32& npumparounds)
{
    Impl& m = *impl_;
    if (!m.lib.is_open()) {
        npumparounds = 0;
        return;
    }
    const InText b(block, 8);
    i32 n = 0;
    m.r.TKNICS(b.data(), &n, b.len());
    npumparounds = n;
}

void VendorToolkit::TKPROF(std::string_view block, i32 column, i32& nstages, i32& ncomponents,
                           i32& nprops)
{
    Impl& m = *impl_;
    if (!m.lib.is_open()) {
        nstages = ncomponents = nprops = 0;
        return;
    }
    m.prof(block, column, nstages, ncomponents, nprops);
}

void VendorToolkit::TKPROP(std::string_view block, i32 column, i32 nprops, std::span<i32> codes,
                           std::span<char> names, i32& status)
{
    Impl& m = *impl_;
    if (!m.lib.is_open()) {
        status = kNotLoaded;
        return;
    }
    try {
        const std::size_t n = at_least(nprops, m.known_profile(block, column)[2]);
        const InText b(block, 8);
        OutArray<i32> c(codes, n);
        OutFields nm(names, n, 12);
        i32 rs = 0;
        m.r.TKPROP(b.data(), &column, &nprops, c.data(), nm.data(), &rs, b.len(), nm.width());
        const std::size_t asked = at_least(nprops, std::nullopt);
        c.copy_to(codes, asked);
        nm.copy_to(names, asked);
        status = rs;
        m.failed("TKPROP", rs);
    } catch (const std::bad_alloc&) {
        m.out_of_memory("TKPROP", status);
    }
}

void VendorToolkit::TKPRO1(std::string_view block, std::string_view property, i32 column,
                           i32 nstages, std::span<double> values, std::span<char> text12,
                           std::span<char> text16, i32& status)
{
    Impl& m = *impl_;
    if (!m.lib.is_open()) {
        status = kNotLoaded;
        return;
    }
    try {
        const std::size_t n = at_least(nstages, m.known_profile(block, column)[0]);
        const InText b(block, 8), p(property, 12);
        OutArray<double> v(values, n);
        OutFields t12(text12, 1, 12), t16(text16, 1, 16);
        i32 rs = 0;
        m.r.TKPRO1(b.data(), p.data(), &column, &nstages, v.data(), t12.data(), t16.data(), &rs,
                   b.len(), p.len(), t12.width(), t16.width());
        v.copy_to(values, at_least(nstages, std::nullopt));
        t12.copy_to(text12, 1);
        t16.copy_to(text16, 1);
        status = rs;
        m.failed("TKPRO1", rs);
    } catch (const std::bad_alloc&) {
        m.out_of_memory("TKPRO1", status);
    }
}

void VendorToolkit::TKPRO2(std::string_view block, std::string_view property, i32 column,
                           i32 ncomponents, std::span<char> comp_ids, i32 nstages,
                           std::span<double> values, std::span<char> text12, std::span<char> text16,
                           i32& status)
{
    Impl& m = *impl_;
    if (!m.lib.is_open()) {
        status = kNotLoaded;
        return;
    }
    try {
        const auto known = m.known_profile(block, column);
        const std::size_t ns = at_least(nstages, known[0]), nc = at_least(ncomponents, known[1]);
        const InText b(block, 8), p(property, 12);
        OutFields ids(comp_ids, nc, 8), t12(text12, 1, 12), t16(text16, 1, 16);
        OutArray<double> v(values, ns * nc);
        i32 rs = 0;
        m.r.TKPRO2(b.data(), p.data(), &column, &ncomponents, ids.data(), &nstages, v.data(),
                   t12.data(), t16.data(), &rs, b.len(), p.len(), ids.width(), t12.width(),
                   t16.width());
        const std::size_t ac = at_least(ncomponents, std::nullopt);
        ids.copy_to(comp_ids, ac);
        v.copy_to(values, at_least(nstages, std::nullopt) * ac);
        t12.copy_to(text12, 1);
        t16.copy_to(text16, 1);
        status = rs;
        m.failed("TKPRO2", rs);
    } catch (const std::bad_alloc&) {
        m.out_of_memory("TKPRO2", status);
    }
}

void VendorToolkit::TKNCOL(std::string_view block, i32& ncolumns)
{
    Impl& m = *impl_;
    if (!m.lib.is_open()) {
        ncolumns = 0;
        return;
    }
    const InText b(block, 8);
    i32 n = 0;
    m.r.TKNCOL(b.data(), &n, b.len());
    ncolumns = n;
}

void VendorToolkit::TKTREP(std::string_view block, i32 column, i32& npoints, i32& nsets)
{
    Impl& m = *impl_;
    if (!m.lib.is_open()) {
        npoints = nsets = 0;
        return;
    }
    m.trep(block, column, npoints, nsets);
}

void VendorToolkit::TKNTPR(std::string_view block, i32 column, i32 set, i32 npoints,
                           std::span<i32> stages, std::span<char> property, std::span<char> qual8,
                           std::span<char> phase, std::span<char> component, std::span<char> qual4,
                           std::span<char> basis, std::span<double> values, std::span<char> text12,
                           std::span<char> text16, i32& status)
{
    Impl& m = *impl_;
    if (!m.lib.is_open()) {
        status = kNotLoaded;
        return;
    }
    try {
        const std::size_t n = at_least(npoints, m.known_tray_points(block, column));
        const InText b(block, 8);
        OutArray<i32> st(stages, n);
        OutArray<double> v(values, n);
        OutFields pr(property, 1, 12), q8(qual8, 1, 8), ph(phase, 1, 8), co(component, 1, 8),
            q4(qual4, 1, 4), ba(basis, 1, 4), t12(text12, 1, 12), t16(text16, 1, 16);
        i32 rs = 0;
        m.r.TKNTPR(b.data(), &column, &set, &npoints, st.data(), pr.data(), q8.data(), ph.data(),
                   co.data(), q4.data(), ba.data(), v.data(), t12.data(), t16.data(), &rs, b.len(),
                   pr.width(), q8.width(), ph.width(), co.width(), q4.width(), ba.width(),
                   t12.width(), t16.width());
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
        status = rs;
        m.failed("TKNTPR", rs);
    } catch (const std::bad_alloc&) {
        m.out_of_memory("TKNTPR", status);
    }
}

void VendorToolkit::TKTPRP(std::string_view block, i32 column, i32 npoints,
                           std::span<const i32> stages, std::string_view property,
                           std::string_view qual8, std::string_view phase,
                           std::string_view component, std::string_view qual4,
                           std::string_view basis, std::span<double> values, std::span<char> text12,
                           std::span<char> text16, i32& status)
{
    Impl& m = *impl_;
    if (!m.lib.is_open()) {
        status = kNotLoaded;
        return;
    }
    try {
        const std::size_t n = at_least(npoints, m.known_tray_points(block, column));
        // The stage list is an input, but the library may read as many stages as
        // it has points: hand it a copy with room for all of them.
        std::vector<i32> st(std::max<std::size_t>(n, 1), 0);
        std::copy_n(stages.begin(), std::min(stages.size(), st.size()), st.begin());
        const InText b(block, 8), pr(property, 12), q8(qual8, 8), ph(phase, 8), co(component, 8),
            q4(qual4, 4), ba(basis, 4);
        OutArray<double> v(values, n);
        OutFields t12(text12, 1, 12), t16(text16, 1, 16);
        i32 rs = 0;
        m.r.TKTPRP(b.data(), &column, &npoints, st.data(), pr.data(), q8.data(), ph.data(),
                   co.data(), q4.data(), ba.data(), v.data(), t12.data(), t16.data(), &rs, b.len(),
                   pr.len(), q8.len(), ph.len(), co.len(), q4.len(), ba.len(), t12.width(),
                   t16.width());
        v.copy_to(values, at_least(npoints, std::nullopt));
        t12.copy_to(text12, 1);
        t16.copy_to(text16, 1);
        status = rs;
        m.failed("TKTPRP", rs);
    } catch (const std::bad_alloc&) {
        m.out_of_memory("TKTPRP", status);
    }
}

void VendorToolkit::TKNSPR(std::string_view stream, i32& nentries, i32& status)
{
    Impl& m = *impl_;
    if (!m.lib.is_open()) {
        nentries = 0;
        status = kNotLoaded;
        return;
    }
    m.nspr(stream, nentries, status);
    m.failed("TKNSPR", status);
}

void VendorToolkit::TKSPRP(std::string_view stream, i32 nentries, std::span<char> properties,
                           std::span<char> qual8, std::span<char> phases,
                           std::span<char> components, std::span<char> qual4, std::span<char> bases,
                           std::span<double> values, std::span<char> text12, std::span<char> text16,
                           i32& status)
{
    Impl& m = *impl_;
    if (!m.lib.is_open()) {
        status = kNotLoaded;
        return;
    }
    try {
        const std::size_t n = at_least(nentries, m.known_stream_entries(stream));
        const InText s(stream, 8);
        OutFields pr(properties, n, 12), q8(qual8, n, 8), ph(phases, n, 8), co(components, n, 8),
            q4(qual4, n, 4), ba(bases, n, 4), t12(text12, n, 12), t16(text16, n, 16);
        OutArray<double> v(values, n);
        i32 rs = 0;
        m.r.TKSPRP(s.data(), &nentries, pr.data(), q8.data(), ph.data(), co.data(), q4.data(),
                   ba.data(), v.data(), t12.data(), t16.data(), &rs, s.len(), pr.width(),
                   q8.width(), ph.width(), co.width(), q4.width(), ba.width(), t12.width(),
                   t16.width());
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
        status = rs;
        m.failed("TKSPRP", rs);
    } catch (const std::bad_alloc&) {
        m.out_of_memory("TKSPRP", status);
    }
}

void VendorToolkit::TKCLOS(i32 sim_unit, i32 aux_unit, i32 prop_unit, i32 units_unit)
{
    Impl& m = *impl_;
    m.forget_counts();
    if (!m.lib.is_open())
        return;
    m.r.TKCLOS(&sim_unit, &aux_unit, &prop_unit, &units_unit);
}

} // namespace toolkit
