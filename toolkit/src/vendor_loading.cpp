#include "vendor_loading.h"

#include "simdata/paths.h"

#include <algorithm>
#include <system_error>

namespace toolkit::detail {

namespace fs = std::filesystem;

namespace {

std::string utf8(const fs::path& p)
{
    const std::u8string s = p.u8string();
    return {s.begin(), s.end()};
}

template <class F> bool resolve_one(Library& lib, const std::string& name, F& out)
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
std::string resolve_all(Library& lib, Routines& r)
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

const char* vendor_library_name()
{
#ifdef _WIN32
    return "zetoolkit.dll";
#else
    return "libzetoolkit.so";
#endif
}

std::vector<fs::path> VendorLibrary::dirs() const
{
    std::vector<fs::path> d = configured_dirs;
    if (!tkinit_dir.empty() && std::find(d.begin(), d.end(), tkinit_dir) == d.end())
        d.push_back(tkinit_dir);
    const std::string top = simdata::asptop();
    if (!top.empty()) {
        // Textual, as the data file lookup does it: ASPTOP + separator + name.
        for (const char* sub : {"TOOLKIT", "XEQ"}) {
            fs::path p = simdata::path_from_utf8(top);
            p += fs::path::preferred_separator;
            p += sub;
            d.push_back(p);
        }
    }
    return d;
}

bool VendorLibrary::try_place(bool standard, const fs::path& file, std::vector<std::string>& looked)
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
    if (!(standard ? lib_.open_standard(file, error) : lib_.open_file(file, error))) {
        looked.push_back(where + " (" + error + ")");
        return false;
    }
    Routines found;
    const std::string missing = resolve_all(lib_, found);
    if (!missing.empty()) {
        looked.push_back(where + " (lacks the routine " + missing + ")");
        lib_.close();
        return false;
    }
    r_ = found;
    path_ = file;
    return true;
}

bool VendorLibrary::load(std::string& reason)
{
    if (lib_.is_open())
        return true;
    std::vector<std::string> looked;
    const fs::path name = vendor_library_name();
    if (try_place(true, name, looked))
        return true;
    for (const fs::path& dir : dirs()) {
        if (try_place(false, dir / name, looked))
            return true;
    }
    reason = "the vendor toolkit library " + utf8(name) + " could not be loaded; looked in: ";
    for (std::size_t i = 0; i < looked.size(); ++i)
        reason += (i ? "; " : "") + looked[i];
    if (simdata::asptop().empty())
        reason += "; ASPTOP is not set";
    return false;
}

} // namespace toolkit::detail
