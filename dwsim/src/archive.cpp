#include "archive.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace dwsim::detail {
namespace {

/// A read-only view of the archive's bytes for minizip.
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
    ZPOS64_T base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        base = 0;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = m->pos;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        base = m->bytes.size();
        break;
    default:
        return -1;
    }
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

bool ends_with_xml(std::string_view name)
{
    if (name.size() < 4)
        return false;
    std::string tail(name.substr(name.size() - 4));
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(c | 0x20); });
    return tail == ".xml";
}

} // namespace

bool is_zip(std::string_view bytes)
{
    return bytes.starts_with(std::string_view("PK\x03\x04", 4));
}

bool extract_xml(std::string_view bytes, std::string& xml, std::string& why)
{
    if (!is_zip(bytes)) {
        std::string_view head = bytes.substr(0, 64);
        if (head.starts_with("\xEF\xBB\xBF"))
            head.remove_prefix(3);
        const auto first = head.find_first_not_of(" \t\r\n");
        // UTF-16 (a byte order mark, or '<' beside a zero byte) is XML too: the XML reader
        // converts it.
        const bool utf16 = head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF") ||
                           head.starts_with(std::string_view("<\0", 2)) ||
                           head.starts_with(std::string_view("\0<", 2));
        if (!utf16 && (first == std::string_view::npos || head[first] != '<')) {
            why = "not a DWSIM flowsheet: neither a zip archive nor XML";
            return false;
        }
        if (bytes.size() > max_xml_bytes) {
            why = "the XML text is larger than 512 MB";
            return false;
        }
        xml.assign(bytes);
        return true;
    }
    Memory mem{bytes};
    zlib_filefunc64_def io{};
    io.zopen64_file = open_mem;
    io.zread_file = read_mem;
    io.zwrite_file = write_mem;
    io.ztell64_file = tell_mem;
    io.zseek64_file = seek_mem;
    io.zclose_file = close_mem;
    io.zerror_file = error_mem;
    io.opaque = &mem;
    std::unique_ptr<void, Closer> zip(unzOpen2_64("flowsheet", &io));
    if (!zip) {
        why = "the file is damaged or incomplete (the zip archive has no readable central "
              "directory); save it again from DWSIM";
        return false;
    }
    unz64_file_pos where{};
    unz_file_info64 info{};
    int found = 0;
    int rc = unzGoToFirstFile(zip.get());
    for (int n = 0; rc == UNZ_OK; ++n, rc = unzGoToNextFile(zip.get())) {
        if (n > 10000) {
            why = "the zip archive holds more than 10000 members";
            return false;
        }
        unz_file_info64 i{};
        char name[1024];
        if (unzGetCurrentFileInfo64(zip.get(), &i, name, sizeof name, nullptr, 0, nullptr, 0) !=
            UNZ_OK) {
            why = "the zip archive is damaged: a member's header cannot be read";
            return false;
        }
        if (ends_with_xml(
                std::string_view(name, std::min<std::size_t>(i.size_filename, sizeof name - 1)))) {
            ++found;
            info = i;
            unzGetFilePos64(zip.get(), &where);
        }
    }
    if (rc != UNZ_END_OF_LIST_OF_FILE) {
        why = "the zip archive is damaged: its directory cannot be walked";
        return false;
    }
    if (found == 0) {
        why = "the zip archive holds no XML member";
        return false;
    }
    if (found > 1) {
        why = "the zip archive holds " + std::to_string(found) + " XML members, not one";
        return false;
    }
    if (info.uncompressed_size > max_xml_bytes) {
        why = "the archive's XML member states " + std::to_string(info.uncompressed_size) +
              " bytes, more than the limit of 512 MB";
        return false;
    }
    const auto stated = static_cast<std::size_t>(info.uncompressed_size);
    if (stated > ratio_floor_bytes &&
        stated / std::max<ZPOS64_T>(info.compressed_size, 1) > max_ratio) {
        why = "the archive's XML member expands more than " + std::to_string(max_ratio) +
              " times (a decompression bomb?)";
        return false;
    }
    if (unzGoToFilePos64(zip.get(), &where) != UNZ_OK || unzOpenCurrentFile(zip.get()) != UNZ_OK) {
        why = "the zip archive is damaged: its XML member cannot be opened";
        return false;
    }
    // Read one byte more than stated, to see a member that is longer than its
    // header says; never allocate more than the stated size plus that byte.
    xml.assign(stated + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        const std::size_t room = xml.size() - got;
        if (room == 0)
            break;
        const int n =
            unzReadCurrentFile(zip.get(), xml.data() + got,
                               static_cast<unsigned>(std::min<std::size_t>(room, 1 << 20)));
        if (n < 0) {
            unzCloseCurrentFile(zip.get());
            why = "the zip archive is damaged: its XML member does not inflate";
            return false;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    if (got != stated) {
        unzCloseCurrentFile(zip.get());
        why = got > stated ? "the archive's XML member is longer than its stated size"
                           : "the archive's XML member is shorter than its stated size";
        return false;
    }
    if (unzCloseCurrentFile(zip.get()) != UNZ_OK) {
        why = "the zip archive is damaged: its XML member fails its checksum (or its stated size "
              "is wrong)";
        return false;
    }
    xml.resize(stated);
    return true;
}

} // namespace dwsim::detail
