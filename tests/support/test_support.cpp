#include "test_support.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

#ifndef _WIN32
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace tsupport {

fs::path from_utf8(std::string_view text)
{
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::string utf8(const fs::path& p)
{
    const std::u8string s = p.u8string();
    return {s.begin(), s.end()};
}

std::string read_file(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& p, std::string_view bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + utf8(p));
}

TempFolder::TempFolder(std::string_view tag, Access access)
{
    static std::mt19937_64 random{std::random_device{}()};
    std::string name = "tessaline-";
    for (const char c : tag)
        name += (c == '/' || c == '\\' || c == ':') ? '_' : c;
    if (!tag.empty())
        name += '-';
    for (;;) {
        path_ =
            fs::temp_directory_path() / from_utf8(name + std::to_string(random() % 1000000000ULL));
        if (fs::create_directory(path_))
            break;
    }
    if (access == Access::everyone)
        fs::permissions(path_, fs::perms::all);
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    // Entries a test made read-only must not keep the folder alive.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

fs::path TempFolder::write(std::string_view name, std::string_view bytes) const
{
    const fs::path p = *this / name;
    write_file(p, bytes);
    return p;
}

fs::path test_data()
{
    return from_utf8(TSUPPORT_TEST_DATA);
}

fs::path examples()
{
    return from_utf8(TSUPPORT_EXAMPLES);
}

fs::path toolkit_data()
{
    return from_utf8(TSUPPORT_TOOLKIT_DATA);
}

fs::path toolkit_data_source()
{
    return from_utf8(TSUPPORT_TOOLKIT_DATA_SOURCE);
}

fs::path fault_documents()
{
    return from_utf8(TSUPPORT_FAULT_DOCUMENTS);
}

fs::path kept_conversion(std::string_view name)
{
    return test_data() / "conversions" / from_utf8(name) / "expected.COL";
}

fs::path converter()
{
    return from_utf8(TSUPPORT_CONVERTER);
}

#ifndef _WIN32
ChildResult run_child(const fs::path& program, const std::vector<std::string>& args,
                      const ChildOptions& options)
{
    // Output goes to files rather than pipes, so that a child writing much
    // to both streams cannot block on a full pipe.
    TempFolder io("child");
    const std::string out_name = (io.path() / "out").string();
    const std::string err_name = (io.path() / "err").string();

    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string key = entry.substr(0, entry.find('='));
        bool drop = options.env.contains(key);
        for (const std::string& u : options.unset)
            drop = drop || u == key;
        if (!drop)
            env_text.push_back(entry);
    }
    for (const auto& [key, value] : options.env)
        env_text.push_back(key + "=" + value);

    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env_text)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(err_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
            ::dup2(err, 2) < 0)
            ::_exit(126);
        if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0)
            ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    ChildResult r;
    r.exited = WIFEXITED(raw);
    r.status = r.exited ? WEXITSTATUS(raw) : -1;
    r.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    r.out = read_file(out_name);
    r.err = read_file(err_name);
    return r;
}
#endif

} // namespace tsupport
