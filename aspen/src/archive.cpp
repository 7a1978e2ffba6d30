// The backup text inside an Aspen Plus compound file (.apwz): a zip archive read
// from memory with minizip, its members listed and one read within limits.

#include "archive.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace aspen::detail {

namespace {

struct Memory {
    std::string_view bytes;
    ZPOS64_T pos = 0;
};

voidpf open_mem(voidpf opaque, const void*, int)
{
    return opaque;
}

uLong read_mem(voidpf, voidpf stream, void* buf, uLong size)
{
    auto* m = static_cast<Memory*>(stream);
    if (m->pos >= m->bytes.size())
        return 0;
    const auto n = static_cast<uLong>(std::min<ZPOS64_T>(size, m->bytes.size() - m->pos));
    std::memcpy(buf, m->bytes.data() + m->pos, n);
    m->pos += n;
    return n;
}

uLong write_mem(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T tell_mem(voidpf, voidpf stream)
{
    return static_cast<Memory*>(stream)->pos;
}

long seek_mem(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* m = static_cast<Memory*>(stream);
    const ZPOS64_T base = origin == ZLIB_FILEFUNC_SEEK_CUR   ? m->pos
                          : origin == ZLIB_FILEFUNC_SEEK_END ? m->bytes.size()
                                                             : 0;
    if (offset > m->bytes.size() || base > m->bytes.size() - offset)
        return -1;
    m->pos = base + offset;
    return 0;
}

int close_mem(voidpf, voidpf)
{
    return 0;
}

int error_mem(voidpf, voidpf)
{
    return 0;
}

struct Closer {
    void operator()(unzFile f) const { unzClose(f); }
};

class Archive {
  public:
    explicit Archive(std::string_view bytes) : mem_{bytes}
    {
        zlib_filefunc64_def io{};
        io.zopen64_file = open_mem;
        io.zread_file = read_mem;
        io.zwrite_file = write_mem;
        io.ztell64_file = tell_mem;
        io.zseek64_file = seek_mem;
        io.zclose_file = close_mem;
        io.zerror_file = error_mem;
        io.opaque = &mem_;
        zip_.reset(unzOpen2_64("archive", &io));
    }

    unzFile get() const { return zip_.get(); }

  private:
    Memory mem_;
    std::unique_ptr<void, Closer> zip_;
};

constexpr int kMaxMembers = 10000;

} // namespace

bool is_zip(std::string_view bytes)
{
    return bytes.starts_with(std::string_view("PK\x03\x04", 4));
}

std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool members(std::string_view bytes, std::vector<std::string>& names)
{
    names.clear();
    const Archive zip(bytes);
    if (!zip.get())
        return false;
    int rc = unzGoToFirstFile(zip.get());
    for (int n = 0; rc == UNZ_OK; ++n, rc = unzGoToNextFile(zip.get())) {
        if (n >= kMaxMembers)
            return false;
        unz_file_info64 info{};
        char name[1024];
        if (unzGetCurrentFileInfo64(zip.get(), &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            return false;
        names.emplace_back(name, std::min<std::size_t>(info.size_filename, sizeof name - 1));
    }
    return rc == UNZ_END_OF_LIST_OF_FILE;
}

bool read_member(std::string_view bytes, std::string_view wanted, std::string& out,
                 std::string& why)
{
    const Archive zip(bytes);
    if (!zip.get() || unzLocateFile(zip.get(), std::string(wanted).c_str(), 1) != UNZ_OK) {
        why = "the zip archive is damaged";
        return false;
    }
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        why = "the zip archive is damaged: a member's header cannot be read";
        return false;
    }
    if (info.uncompressed_size > kMaxMemberBytes) {
        why = "its member " + std::string(wanted) + " states " +
              std::to_string(info.uncompressed_size) + " bytes, more than the limit of 512 MB";
        return false;
    }
    const auto stated = static_cast<std::size_t>(info.uncompressed_size);
    if (stated > kRatioFloorBytes &&
        stated / std::max<ZPOS64_T>(info.compressed_size, 1) > kMaxRatio) {
        why = "its member " + std::string(wanted) + " expands more than " +
              std::to_string(kMaxRatio) + " times";
        return false;
    }
    if (unzOpenCurrentFile(zip.get()) != UNZ_OK) {
        why = "the zip archive is damaged: its member " + std::string(wanted) + " cannot be opened";
        return false;
    }
    // One byte more than stated shows a member longer than its header says.
    out.assign(stated + 1, '\0');
    std::size_t got = 0;
    while (got < out.size()) {
        const int n = unzReadCurrentFile(
            zip.get(), out.data() + got,
            static_cast<unsigned>(std::min<std::size_t>(out.size() - got, 1 << 20)));
        if (n < 0) {
            unzCloseCurrentFile(zip.get());
            why = "the zip archive is damaged: its member " + std::string(wanted) +
                  " does not inflate";
            return false;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    if (unzCloseCurrentFile(zip.get()) != UNZ_OK || got != stated) {
        why = "the zip archive is damaged: its member " + std::string(wanted) +
              " is not as its header states";
        return false;
    }
    out.resize(stated);
    return true;
}

} // namespace aspen::detail
