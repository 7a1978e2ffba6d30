#include "file_text.h"

#include "simdata/paths.h"

#include <cstdio>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace toolkit::detail {

namespace fs = std::filesystem;

FileText::~FileText()
{
#ifndef _WIN32
    if (mapped_ != nullptr)
        ::munmap(mapped_, mapped_size_);
#endif
}

FileText::Result FileText::open(const fs::path& path, std::string& error)
{
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        error = ": no such file";
        return Result::CannotOpen;
    }
    if (fs::is_directory(status)) {
        error = ": it is a directory";
        return Result::CannotOpen;
    }
#ifndef _WIN32
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = " for reading";
        return Result::CannotOpen;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        // Mapped and populated at once: no copy, and no page fault per page.
        int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
        flags |= MAP_POPULATE;
#endif
        const auto size = static_cast<std::size_t>(st.st_size);
        void* p = ::mmap(nullptr, size, PROT_READ, flags, fd, 0);
        if (p != MAP_FAILED) {
            ::close(fd);
            mapped_ = p;
            mapped_size_ = size;
            text_ = {static_cast<const char*>(p), size};
            return Result::Read;
        }
    }
    ::close(fd);
#endif
    // Not a regular file, or not mappable: read it through to its end.
    std::FILE* f = simdata::open_for_reading(path);
    if (f == nullptr) {
        error = " for reading";
        return Result::CannotOpen;
    }
    char chunk[65536];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        read_.append(chunk, n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        error.clear();
        return Result::CannotRead;
    }
    text_ = read_;
    return Result::Read;
}

} // namespace toolkit::detail
