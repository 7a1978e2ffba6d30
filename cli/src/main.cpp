#include "cli/convert.h"

#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
// shellapi.h builds on the declarations of windows.h.
#include <shellapi.h>

namespace {
// The arguments as UTF-8: the narrow argv of Windows is in the ANSI code page
// and cannot hold every file name.
std::vector<std::string> utf8_arguments()
{
    std::vector<std::string> args;
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    for (int i = 1; argv && i < argc; ++i) {
        const int n = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
        std::string s(static_cast<std::size_t>(n > 0 ? n - 1 : 0), '\0');
        if (n > 1)
            WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, s.data(), n, nullptr, nullptr);
        args.push_back(std::move(s));
    }
    LocalFree(argv);
    return args;
}
} // namespace

int main()
{
    SetConsoleOutputCP(CP_UTF8);
    return cli::run(utf8_arguments(), std::cout, std::cerr);
}
#else
int main(int argc, char** argv)
{
    return cli::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
#endif
