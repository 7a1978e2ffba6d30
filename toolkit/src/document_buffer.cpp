#include "document_buffer.h"

#include <cstring>

#ifndef _WIN32
#include <sys/mman.h>
#endif

namespace toolkit::detail {

Scratch::Scratch(std::size_t size) : size_(size)
{
#if !defined(_WIN32) && defined(MAP_ANONYMOUS)
    void* p = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p != MAP_FAILED) {
        data_ = static_cast<char*>(p);
        mapped_ = true;
#ifdef MADV_HUGEPAGE
        ::madvise(p, size_, MADV_HUGEPAGE);
#endif
        return;
    }
#endif
    owned_ = std::make_unique<char[]>(size_);
    data_ = owned_.get();
}

Scratch::~Scratch()
{
#ifndef _WIN32
    if (mapped_)
        ::munmap(data_, size_);
#endif
}

std::size_t scratch_size(std::size_t length)
{
    return (length + 4 + 15) / 16 * 16 + 4 * length + 4096;
}

bool read_whole(std::istream& in, std::unique_ptr<Scratch>& scratch, std::size_t& length)
{
    // Read straight into the scratch area the text is parsed in. The size is a
    // hint only (a file may change under us); what counts is what was read.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    std::size_t capacity = size > 0 && in ? static_cast<std::size_t>(size) : 4096;
    in.clear();
    scratch = std::make_unique<Scratch>(scratch_size(capacity));
    length = 0;
    for (;;) {
        in.read(scratch->data() + length, static_cast<std::streamsize>(capacity - length));
        length += static_cast<std::size_t>(in.gcount());
        if (length < capacity || in.peek() == std::char_traits<char>::eof())
            break;
        // The file grew: a larger area, the text read so far moved into it.
        capacity *= 2;
        auto larger = std::make_unique<Scratch>(scratch_size(capacity));
        std::memcpy(larger->data(), scratch->data(), length);
        scratch = std::move(larger);
    }
    return !in.bad();
}

} // namespace toolkit::detail
