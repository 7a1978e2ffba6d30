#include "support.h"

#include "colfile/colfile.h"
#include "simdata/simdata.h"
#include "toolkit/builtin.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <malloc.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hostile {

namespace {

constexpr uid_t kNobody = 65534;

long status_kb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.starts_with(prefix))
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return 0;
}

// Lowers the process's recorded peak memory to what it holds now.
void reset_peak()
{
    const int fd = ::open("/proc/self/clear_refs", O_WRONLY);
    if (fd >= 0) {
        (void)!::write(fd, "5", 1);
        ::close(fd);
    }
}

// Run in the child before anything else; exits the child when a setting
// cannot be made, so a test never silently runs with the wrong rights.
void apply(const ChildOptions& o)
{
    if (o.file_size_limit != RLIM_INFINITY) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lim{o.file_size_limit, o.file_size_limit};
        if (::setrlimit(RLIMIT_FSIZE, &lim) != 0)
            ::_exit(121);
    }
    if (o.as_nobody) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(122);
        // Keeps /proc/self readable after the change of user.
        ::prctl(PR_SET_DUMPABLE, 1);
    }
}

void write_all(int fd, std::string_view s)
{
    while (!s.empty()) {
        const ssize_t n = ::write(fd, s.data(), s.size());
        if (n <= 0)
            return;
        s.remove_prefix(static_cast<std::size_t>(n));
    }
}

std::string read_all(int fd)
{
    std::string s;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        s.append(buf, static_cast<std::size_t>(n));
    }
    return s;
}

void finish(pid_t pid, Outcome& r, bool peak_from_rusage)
{
    int st = 0;
    rusage ru{};
    while (::wait4(pid, &st, 0, &ru) < 0 && errno == EINTR) {
    }
    r.exited = WIFEXITED(st);
    r.status = r.exited ? WEXITSTATUS(st) : -1;
    r.signal = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
    if (peak_from_rusage)
        r.peak_kb = ru.ru_maxrss;
}

std::string number(double v)
{
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, end);
}

std::string jstr(const std::string& s)
{
    return "\"" + s + "\"";
}

} // namespace

std::string Outcome::describe() const
{
    std::ostringstream s;
    if (exited)
        s << "exited " << status;
    else
        s << "killed by signal " << signal << " (" << strsignal(signal) << ")";
    s << "; error " << error << "; reason: " << reason << "; stdout: " << out
      << "; stderr: " << err;
    return s.str();
}

Outcome run_data_layer(const fs::path& input, const std::string& block, const fs::path& output,
                       const ChildOptions& options)
{
    int fds[2];
    if (::pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::close(fds[0]);
        // The peak is measured from here, so what the test process itself
        // holds does not count.
        reset_peak();
        const long start = status_kb("VmRSS");
        apply(options);
        simdata::i32 e = 0;
        std::string reason;
        {
            toolkit::BuiltinToolkit tk;
            simdata::SimData data(tk, colfile::write_column_file);
            simdata::i32 count = 0;
            std::vector<std::string> names, types;
            e = simdata::code(
                data.getblocks(input.string(), data_dir().string(), count, names, types));
            if (e == 0) {
                std::string out = output.string();
                e = simdata::code(data.getdata(block, out));
            }
            reason = data.toolkit_reason();
            data.tkclose();
        }
        const long peak = status_kb("VmHWM");
        write_all(fds[1], std::to_string(e) + "\n" + std::to_string(peak - start) + "\n" + reason);
        ::_exit(0);
    }
    ::close(fds[1]);
    const std::string msg = read_all(fds[0]);
    ::close(fds[0]);
    Outcome r;
    finish(pid, r, false);
    std::istringstream in(msg);
    if (in >> r.error >> r.peak_kb) {
        in.get();
        std::getline(in, r.reason, '\0');
    }
    return r;
}

Outcome run_converter(const std::vector<std::string>& args, const ChildOptions& options)
{
    char out_name[] = "/tmp/tessaline-hostile-stdout-XXXXXX";
    char err_name[] = "/tmp/tessaline-hostile-stderr-XXXXXX";
    const int out_fd = ::mkstemp(out_name);
    const int err_fd = ::mkstemp(err_name);
    if (out_fd < 0 || err_fd < 0)
        throw std::runtime_error("mkstemp failed");

    std::vector<std::string> env{"LC_ALL=C", "PATH=/usr/bin:/bin"};
    for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* v = std::getenv(keep))
            env.push_back(std::string(keep) + "=" + v);
    std::vector<char*> argv{const_cast<char*>(CONVERTER)};
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    // Freed memory goes back to the system first, so that the child starts
    // from the test process's live memory rather than its history.
    ::malloc_trim(0);
    Outcome r;
    r.parent_rss_kb = status_kb("VmRSS");
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        reset_peak();
        ::dup2(out_fd, 1);
        ::dup2(err_fd, 2);
        apply(options);
        ::execve(CONVERTER, argv.data(), envp.data());
        ::_exit(127);
    }
    finish(pid, r, true);
    ::close(out_fd);
    ::close(err_fd);
    r.out = read_file(out_name);
    r.err = read_file(err_name);
    ::unlink(out_name);
    ::unlink(err_name);
    return r;
}

bool is_root()
{
    return ::geteuid() == 0;
}

bool can_drop_privileges(std::string& why)
{
    if (!is_root()) {
        why = "not running as root, so no other user can be taken on";
        return false;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        apply({.as_nobody = true});
        ::_exit(0);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) {
        why = "the system refuses a change of user";
        return false;
    }
    return true;
}

std::vector<std::string> entries(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

tsupport::TempFolder test_folder(const std::string& tag)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("hostile-") + info->test_suite_name() + "-" + info->name();
    if (!tag.empty())
        name += "-" + tag;
    return tsupport::TempFolder(name, tsupport::TempFolder::Access::everyone);
}

fs::path data_dir()
{
    return tsupport::toolkit_data();
}

std::string column_id(const Shape& shape)
{
    return shape.non_ascii ? "K\xC3\x96LN" : "COL";
}

std::string make_document(const Shape& s)
{
    std::vector<std::string> comps;
    for (int c = 0; c < s.components; ++c)
        comps.push_back(s.non_ascii ? (c == 0 ? "\xC3\x84THAN" : "\xC3\x84" + std::to_string(c))
                                    : "C" + std::to_string(c + 1));

    const auto stream = [&](const std::string& id, double t, std::size_t pad) {
        std::string p;
        const auto entry = [&](const std::string& name, const std::string& phase,
                               const std::string& extra, double v) {
            if (!p.empty())
                p += ",\n";
            p += R"({"name":")" + name + R"(","phase":")" + phase + "\"" + extra + R"(,"value":)" +
                 number(v) + "}";
        };
        entry("TEMP", "TOTAL", R"(,"desc":"TEMPERATURE","units":"K")", t);
        entry("PRES", "TOTAL", R"(,"units":"N/SQM")", 1.0e6);
        entry("VFRAC", "TOTAL", "", 0.25);
        entry("MOLEFLMX", "TOTAL", R"(,"units":"KMOL/SEC")", 0.1);
        for (const char* phase : {"LIQUID", "VAPOR"})
            for (std::size_t c = 0; c < comps.size(); ++c)
                entry("MOLEFLOW", phase, R"(,"component":")" + comps[c] + "\"",
                      0.01 * static_cast<double>(c + 1));
        entry("HMX", "LIQUID", R"(,"basis":"MOLE","units":"J/KMOL")", -1.2e8);
        entry("HMX", "VAPOR", R"(,"basis":"MOLE","units":"J/KMOL")", -1.0e8);
        entry("SMX", "LIQUID", R"(,"basis":"MOLE","units":"J/KMOL-K")", -3.1e5);
        entry("SMX", "VAPOR", R"(,"basis":"MOLE","units":"J/KMOL-K")", -2.6e5);
        for (std::size_t n = 8 + 2 * comps.size(); n < pad; ++n)
            entry("FILLER", "TOTAL", "", static_cast<double>(n));
        return R"({"id":")" + id + R"(","type":"MATERIAL","properties":[)" + p + "]}";
    };

    std::string d = R"({"summary_format":1,"run_id":"HOSTILE","date":"16-DEC-2026 10:52:28",)";
    d += "\n\"streams\":[\n";
    std::string inlets, outlets;
    for (int i = 0; i < s.feeds; ++i) {
        const std::string id = "F" + std::to_string(i + 1);
        d += stream(id, 300.0 + i, i == 0 ? static_cast<std::size_t>(s.feed_entries) : 0) + ",\n";
        inlets += std::string(inlets.empty() ? "" : ",") + R"({"stream":")" + id +
                  R"(","port":"F(IN","stage":)" + std::to_string(i % std::max(s.stages, 1) + 1) +
                  R"(,"info":1})";
    }
    for (int i = 0; i < s.products; ++i) {
        const std::string id = "P" + std::to_string(i + 1);
        d += stream(id, 320.0 + i, 0) + (i + 1 < s.products ? ",\n" : "\n");
        outlets += std::string(outlets.empty() ? "" : ",") + R"({"stream":")" + id +
                   R"(","port":"P(OU","stage":)" + std::to_string(i % std::max(s.stages, 1) + 1) +
                   R"(,"info":2})";
    }
    if (s.products == 0 && !d.empty() && d.ends_with(",\n"))
        d.resize(d.size() - 2);
    d += "],\n\"blocks\":[\n";

    const auto series = [&](double base, double step) {
        std::string v = "[";
        for (int k = 0; k < s.stages; ++k)
            v += (k ? "," : "") + number(base + step * k);
        return v + "]";
    };
    const auto profile = [&](const char* id, const char* desc, const char* units, double base,
                             double step) {
        return jstr(id) + R"(:{"desc":")" + desc + R"(","units":")" + units + R"(","values":)" +
               series(base, step) + "}";
    };
    std::string rows = "[";
    for (int k = 0; k < s.stages; ++k) {
        rows += k ? ",[" : "[";
        for (int c = 0; c < s.components; ++c)
            rows += (c ? "," : "") + number(1.0 / s.components);
        rows += "]";
    }
    rows += "]";
    std::string catalogue, components, tray_stages = "[";
    for (int k = 0; k < s.catalogue; ++k)
        catalogue += std::string(k ? "," : "") + R"({"code":)" + std::to_string(k + 1) +
                     R"(,"name":"P)" + std::to_string(k + 1) + "\"}";
    for (std::size_t c = 0; c < comps.size(); ++c)
        components += (c ? "," : "") + jstr(comps[c]);
    for (int k = 0; k < s.stages; ++k)
        tray_stages += (k ? "," : "") + std::to_string(k + 1);
    tray_stages += "]";

    d +=
        R"({"id":")" + column_id(s) + R"(","type":"RADFRAC","inlets":[)" + inlets +
        R"(],"outlets":[)" + outlets + R"(],"pumparounds":0,"column":{"stages":)" +
        std::to_string(s.stages) + R"(,"components":[)" + components +
        R"(],"property_catalogue":[)" + catalogue + "],\n\"profiles\":{" +
        profile("B_TEMP", "TEMPERATURE", "K", 320, 10) + ",\n" +
        profile("B_PRES", "PRESSURE", "N/SQM", 1.0e6, 1.0e4) + ",\n" +
        profile("LIQ_FLOW", "MOLE-FLOW", "KMOL/SEC", 0.05, 0.001) + ",\n" +
        profile("VAP_FLOW", "MOLE-FLOW", "KMOL/SEC", 0.09, 0.001) + ",\n" +
        profile("LIQ_ENTH", "MOLE-ENTHALP", "J/KMOL", -1.3e8, -1.0e6) + ",\n" +
        profile("VAP_ENTH", "MOLE-ENTHALP", "J/KMOL", -1.1e8, -1.0e6) + ",\n" +
        profile("DUTY", "HEAT-DUTY", "WATT", -2.0e6, 1.0e4) + ",\n" +
        profile("FEED_FLOW", "MOLE-FLOW", "KMOL/SEC", 0.0, 0.0) + "},\n" +
        R"("compositions":{"X":{"desc":"MOLE-FRAC","units":"","values":)" + rows +
        R"(},"Y":{"desc":"MOLE-FRAC","units":"","values":)" + rows + "}},\n" +
        R"("tray_report":{"stages":)" + tray_stages + R"(,"sets":[)" +
        R"({"name":"SMX","phase":"LIQUID","basis":"MOLE","desc":"ENTROPY","units":"J/KMOL-K","values":)" +
        series(-3.0e5, -1.0e3) + "},\n" +
        R"({"name":"SMX","phase":"VAPOR","basis":"MOLE","desc":"ENTROPY","units":"J/KMOL-K","values":)" +
        series(-2.5e5, -1.0e3) + "}]}}}";
    for (int b = 1; b < s.blocks; ++b)
        d += ",\n"
             R"({"id":"M)" +
             std::to_string(b) + R"(","type":"MIXER","inlets":[],"outlets":[]})";
    d += "\n]}\n";
    return d;
}

} // namespace hostile
