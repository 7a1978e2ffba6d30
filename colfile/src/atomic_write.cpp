#include "colfile/atomic_write.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace colfile {

namespace {

// Large writes are split so that the count fits every platform's write call.
constexpr std::size_t kMaxChunk = std::size_t{1} << 30;

std::uint64_t mix(std::uint64_t z)
{
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::string random_suffix()
{
    static std::atomic<std::uint64_t> counter{0};
    const auto now = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
#ifdef _WIN32
    const auto pid = static_cast<std::uint64_t>(_getpid());
#else
    const auto pid = static_cast<std::uint64_t>(::getpid());
#endif
    std::uint64_t v = mix(now ^ (pid << 40) ^ mix(counter.fetch_add(1)));
    static constexpr char hex[] = "0123456789abcdef";
    std::string s(12, '0');
    for (char& c : s) {
        c = hex[v & 15];
        v >>= 4;
    }
    return s;
}

// The temporary file lives beside the target: a rename is atomic only within one file system.
fs::path temporary_name(const fs::path& target)
{
    fs::path name(".");
    name += target.filename();
    name += ".";
    name += random_suffix();
    name += ".tmp";
    return target.parent_path() / name;
}

#ifdef _WIN32

bool writable_existing(const fs::path& target)
{
    // The read-only attribute is checked by itself too: an administrator's
    // handle may open such a file for writing all the same.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        errno = EACCES;
        return false;
    }
    // Opening for writing without truncating tells files that another program
    // holds locked apart from replaceable ones, as the old truncating open did.
    HANDLE h = CreateFileW(target.c_str(), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        errno = GetLastError() == ERROR_SHARING_VIOLATION ? EBUSY : EACCES;
        return false;
    }
    CloseHandle(h);
    return true;
}

int create_exclusive(const fs::path& p)
{
    return _wopen(p.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
}

bool already_exists_error()
{
    return errno == EEXIST;
}

bool write_all(int fd, const char* p, std::size_t n)
{
    while (n > 0) {
        const std::size_t chunk = n < kMaxChunk ? n : kMaxChunk;
        const int done = _write(fd, p, static_cast<unsigned int>(chunk));
        if (done <= 0)
            return false;
        p += done;
        n -= static_cast<std::size_t>(done);
    }
    return true;
}

bool flush_to_disk(int fd)
{
    return _commit(fd) == 0;
}
bool close_fd(int fd)
{
    return _close(fd) == 0;
}
void keep_permissions(int, fs::perms) {}

bool replace(const fs::path& from, const fs::path& to)
{
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    errno = GetLastError() == ERROR_SHARING_VIOLATION ? EBUSY : EACCES;
    return false;
}

void sync_folder(const fs::path&) {}

#else

bool writable_existing(const fs::path& target)
{
    // Permission bits alone do not tell (ACLs, read-only mounts, root); an open
    // for writing without truncating asks the system exactly what the old
    // truncating open would have met. A rename would otherwise succeed over a
    // read-only file, because it needs only the folder to be writable.
    const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

int create_exclusive(const fs::path& p)
{
    int fd;
    do
        fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

bool already_exists_error()
{
    return errno == EEXIST;
}

bool write_all(int fd, const char* p, std::size_t n)
{
    while (n > 0) {
        const std::size_t chunk = n < kMaxChunk ? n : kMaxChunk;
        const ssize_t done = ::write(fd, p, chunk);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        p += done;
        n -= static_cast<std::size_t>(done);
    }
    return true;
}

bool flush_to_disk(int fd)
{
    return ::fsync(fd) == 0;
}
bool close_fd(int fd)
{
    return ::close(fd) == 0;
}

void keep_permissions(int fd, fs::perms perms)
{
    // Best effort: a file we may not chmod still gets the default permissions.
    (void)::fchmod(fd, static_cast<mode_t>(perms & fs::perms::mask));
}

bool replace(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec)
        errno = ec.value();
    return !ec;
}

void sync_folder(const fs::path& folder)
{
    // Makes the rename itself survive a crash; failing here loses nothing already written.
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

#endif

} // namespace

AtomicWriteResult atomic_write(const fs::path& target, std::string_view data, std::error_code* why)
{
    return atomic_write(
        target, [&](const ByteSink& write) { return write(data); }, why);
}

AtomicWriteResult atomic_write(const fs::path& requested,
                               const std::function<bool(const ByteSink&)>& produce,
                               std::error_code* why)
{
    // The system's reason, as errno holds it right after the call that failed.
    const auto failed = [why](AtomicWriteResult result, int error = errno) {
        if (why)
            *why = std::error_code(error != 0 ? error : EIO, std::generic_category());
        return result;
    };
    std::error_code ec;
    fs::path target = requested;
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        target = fs::weakly_canonical(target, ec);
        if (ec)
            return failed(kCannotCreate, ec.value());
    }

    const fs::file_status status = fs::status(target, ec);
    const bool existed = fs::exists(status);
    if (existed && fs::is_directory(status))
        return failed(kCannotCreate, EISDIR);
    if (existed && !fs::is_regular_file(status))
        return failed(kCannotCreate, EINVAL);
    if (existed && !writable_existing(target))
        return failed(kCannotCreate);

    fs::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = temporary_name(target);
        fd = create_exclusive(temp);
        if (fd < 0 && !already_exists_error())
            break;
    }
    if (fd < 0)
        return failed(kCannotCreate);

    AtomicWriteResult result = kWritten;
    int error = 0;
    const ByteSink write = [fd](std::string_view piece) {
        return write_all(fd, piece.data(), piece.size());
    };
    errno = 0;
    if (!produce(write)) {
        result = kWriteFailed;
        error = errno;
    } else {
        if (existed)
            keep_permissions(fd, status.permissions());
        if (!flush_to_disk(fd)) {
            result = kFlushFailed;
            error = errno;
        }
    }
    if (!close_fd(fd) && result == kWritten) {
        result = kFlushFailed;
        error = errno;
    }
    if (result == kWritten && !replace(temp, target)) {
        result = kReplaceFailed;
        error = errno;
    }

    if (result != kWritten) {
        fs::remove(temp, ec);
        return failed(result, error);
    }
    sync_folder(target.parent_path());
    return kWritten;
}

} // namespace colfile
