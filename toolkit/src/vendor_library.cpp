#include "vendor_library.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace fs = std::filesystem;

namespace toolkit::detail {

Library::~Library()
{
    close();
}

#ifdef _WIN32

namespace {

std::string utf8(const std::wstring& w)
{
    if (w.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                        nullptr);
    return s;
}

std::string last_error()
{
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = n && text ? std::wstring(text, n) : std::wstring();
    if (text)
        LocalFree(text);
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' ||
                                message.back() == L' ' || message.back() == L'.'))
        message.pop_back();
    std::string out = "error " + std::to_string(code);
    if (!message.empty())
        out += ": " + utf8(message);
    return out;
}

// A library that cannot be loaded must not bring up a system message box in
// front of the user; the failure is reported through the toolkit's reason.
HMODULE load_quietly(const wchar_t* name, DWORD flags)
{
    DWORD old_mode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &old_mode);
    HMODULE h = LoadLibraryExW(name, nullptr, flags);
    const DWORD error = GetLastError();
    SetThreadErrorMode(old_mode, nullptr);
    SetLastError(error);
    return h;
}

} // namespace

bool Library::open_standard(const fs::path& name, std::string& error)
{
    close();
    HMODULE h = load_quietly(name.c_str(), 0);
    if (!h) {
        error = last_error();
        return false;
    }
    handle_ = reinterpret_cast<void*>(h);
    return true;
}

bool Library::open_file(const fs::path& file, std::string& error)
{
    close();
    std::error_code ec;
    fs::path full = fs::absolute(file, ec);
    if (ec)
        full = file;
    full.make_preferred();
    // The vendor's library loads further libraries of its own installation;
    // the altered search path finds them beside it.
    HMODULE h = load_quietly(full.c_str(), LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!h) {
        error = last_error();
        return false;
    }
    handle_ = reinterpret_cast<void*>(h);
    return true;
}

void* Library::symbol(const std::string& name) const
{
    if (!handle_)
        return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name.c_str()));
}

void Library::close()
{
    if (handle_)
        FreeLibrary(static_cast<HMODULE>(handle_));
    handle_ = nullptr;
}

#else

namespace {

std::string last_error()
{
    const char* e = dlerror();
    return e ? e : "unknown error";
}

bool open_with(const char* name, void*& handle, std::string& error)
{
    dlerror();
    handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        error = last_error();
    return handle != nullptr;
}

} // namespace

bool Library::open_standard(const fs::path& name, std::string& error)
{
    close();
    return open_with(name.c_str(), handle_, error);
}

bool Library::open_file(const fs::path& file, std::string& error)
{
    close();
    std::error_code ec;
    fs::path full = fs::absolute(file, ec);
    if (ec)
        full = file;
    return open_with(full.c_str(), handle_, error);
}

void* Library::symbol(const std::string& name) const
{
    if (!handle_)
        return nullptr;
    return dlsym(handle_, name.c_str());
}

void Library::close()
{
    if (handle_)
        dlclose(handle_);
    handle_ = nullptr;
}

#endif

} // namespace toolkit::detail
