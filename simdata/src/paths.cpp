#include "simdata/paths.h"

#include "simdata/text.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace simdata {

namespace fs = std::filesystem;

std::string without_trailing_blanks(std::string_view text)
{
    return std::string(trim_blanks(text));
}

fs::path path_from_utf8(std::string_view utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::FILE* open_for_reading(const fs::path& path)
{
#ifdef _WIN32
    return _wfopen(path.c_str(), L"rb");
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

std::string utf8_from_path(const fs::path& path)
{
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

bool holds_data_files(std::string_view dir)
{
    const std::string base = without_trailing_blanks(dir) + kPathSeparator;
    std::error_code ec;
    // Both questions are asked, so a slow network drive is asked about both files.
    const bool units = fs::is_regular_file(path_from_utf8(base + std::string(kUnitsFile)), ec);
    const bool properties =
        fs::is_regular_file(path_from_utf8(base + std::string(kPropertiesFile)), ec);
    return units && properties;
}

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

std::vector<std::string> installed_data_dirs(const fs::path& exe_dir)
{
    if (exe_dir.empty())
        return {};
    std::vector<fs::path> dirs{exe_dir / ".." / "share" / "tessaline", exe_dir};
#ifdef _WIN32
    dirs.push_back(exe_dir / "share" / "tessaline");
#endif
    std::vector<std::string> texts;
    for (const fs::path& d : dirs)
        texts.push_back(utf8_from_path(d.lexically_normal().make_preferred()));
    return texts;
}

std::vector<std::string> data_dir_candidates(std::string_view current, std::string_view asptop,
                                             const fs::path& exe_dir)
{
    std::vector<std::string> dirs;
    dirs.push_back(current.find_first_not_of(' ') == std::string_view::npos ? std::string(".")
                                                                            : std::string(current));
    dirs.push_back(without_trailing_blanks(asptop) + kPathSeparator + "TOOLKIT");
    for (std::string& d : installed_data_dirs(exe_dir))
        dirs.push_back(std::move(d));
    return dirs;
}

std::string asptop()
{
#ifdef _WIN32
    // The narrow environment is in the ANSI code page; the wide one holds every name.
    const wchar_t* value = _wgetenv(L"ASPTOP");
    return value ? utf8_from_path(fs::path(value)) : std::string();
#else
    const char* value = std::getenv("ASPTOP");
    return value ? value : "";
#endif
}

std::vector<std::string> data_dir_candidates(std::string_view current)
{
    return data_dir_candidates(current, asptop(), executable_dir());
}

std::optional<std::string> first_data_dir(const std::vector<std::string>& candidates)
{
    const auto it = std::find_if(candidates.begin(), candidates.end(),
                                 [](const std::string& d) { return holds_data_files(d); });
    if (it == candidates.end())
        return std::nullopt;
    return *it;
}

} // namespace simdata
