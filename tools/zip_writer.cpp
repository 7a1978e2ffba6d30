// A zip archive built in memory by minizip through a growing string (zip_writer.h).

#include "zip_writer.h"

#include <minizip/zip.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace fixture {
namespace {

struct Sink {
    std::string bytes;
    ZPOS64_T pos = 0;
};

voidpf sink_open(voidpf opaque, const void*, int)
{
    return opaque;
}
uLong sink_read(voidpf, voidpf s, void* buf, uLong size)
{
    auto* k = static_cast<Sink*>(s);
    const auto n = static_cast<uLong>(
        std::min<ZPOS64_T>(size, k->bytes.size() - std::min<ZPOS64_T>(k->pos, k->bytes.size())));
    std::memcpy(buf, k->bytes.data() + k->pos, n);
    k->pos += n;
    return n;
}
uLong sink_write(voidpf, voidpf s, const void* buf, uLong size)
{
    auto* k = static_cast<Sink*>(s);
    if (k->bytes.size() < k->pos + size)
        k->bytes.resize(k->pos + size);
    std::memcpy(k->bytes.data() + k->pos, buf, size);
    k->pos += size;
    return size;
}
ZPOS64_T sink_tell(voidpf, voidpf s)
{
    return static_cast<Sink*>(s)->pos;
}
long sink_seek(voidpf, voidpf s, ZPOS64_T off, int origin)
{
    auto* k = static_cast<Sink*>(s);
    k->pos = origin == ZLIB_FILEFUNC_SEEK_SET   ? off
             : origin == ZLIB_FILEFUNC_SEEK_CUR ? k->pos + off
                                                : k->bytes.size() + off;
    return 0;
}
int sink_close(voidpf, voidpf)
{
    return 0;
}
int sink_error(voidpf, voidpf)
{
    return 0;
}

} // namespace

std::string zip(const std::vector<std::pair<std::string, std::string>>& members)
{
    Sink sink;
    zlib_filefunc64_def io{};
    io.zopen64_file = sink_open;
    io.zread_file = sink_read;
    io.zwrite_file = sink_write;
    io.ztell64_file = sink_tell;
    io.zseek64_file = sink_seek;
    io.zclose_file = sink_close;
    io.zerror_file = sink_error;
    io.opaque = &sink;
    zipFile z = zipOpen2_64("fixture", APPEND_STATUS_CREATE, nullptr, &io);
    if (!z)
        throw std::runtime_error("zip: cannot start the archive");
    for (const auto& [name, bytes] : members) {
        zip_fileinfo info{};
        info.tmz_date.tm_year = 2026;
        info.tmz_date.tm_mon = 11;
        info.tmz_date.tm_mday = 1;
        if (zipOpenNewFileInZip64(z, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  Z_DEFLATED, Z_DEFAULT_COMPRESSION,
                                  bytes.size() > 0xffffffffu) != ZIP_OK ||
            zipWriteInFileInZip(z, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK ||
            zipCloseFileInZip(z) != ZIP_OK)
            throw std::runtime_error("zip: cannot write " + name);
    }
    zipClose(z, nullptr);
    return std::move(sink.bytes);
}

} // namespace fixture
