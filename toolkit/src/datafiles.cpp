#include "toolkit/datafiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace toolkit {
namespace {

namespace fs = std::filesystem;

std::string utf8(const fs::path& p)
{
    const std::u8string s = p.lexically_normal().generic_u8string();
    return {s.begin(), s.end()};
}

fs::path from_utf8(const char* text)
{
    const std::string_view s(text);
    return fs::path(std::u8string(s.begin(), s.end()));
}

// The running program's directory; empty where the system cannot say.
fs::path executable_dir()
{
#ifdef _WIN32
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0)
            return {};
        if (n < buf.size()) {
            buf.resize(n);
            return fs::path(buf).parent_path();
        }
        buf.resize(buf.size() * 2);
    }
#else
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path{} : exe.parent_path();
#endif
}

} // namespace

std::vector<std::string> builtin_data_dirs()
{
    std::vector<std::string> dirs;
    const auto add = [&](const fs::path& p) {
        if (p.empty())
            return;
        std::string s = utf8(p);
        while (s.size() > 1 && s.back() == '/')
            s.pop_back();
        if (std::find(dirs.begin(), dirs.end(), s) == dirs.end())
            dirs.push_back(std::move(s));
    };
    // Beside the program first: a relocated or freshly built copy must find its
    // own files before whatever an older installation left elsewhere.
    if (const fs::path exe = executable_dir(); !exe.empty()) {
        add(exe / ".." / "share" / "tessaline");
        add(exe);
    }
    add(from_utf8(TESSALINE_BUILD_DATA_DIR));
    add(from_utf8(TESSALINE_INSTALL_DATA_DIR));
    return dirs;
}

std::string find_builtin_data_dir()
{
    for (const std::string& dir : builtin_data_dirs()) {
        const fs::path d = from_utf8(dir.c_str());
        std::error_code ec;
        if (fs::is_regular_file(d / "RCUNITS.DAT", ec) &&
            fs::is_regular_file(d / "RCPROPNU.DAT", ec))
            return dir;
    }
    return {};
}

} // namespace toolkit
