#include "colfile/printf_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>

namespace colfile {

namespace {

// "%.4f" of the largest double has 309 integer digits; everything else is shorter.
constexpr std::size_t kMaxDigits = 400;
// Room before the digits for the padding, so that a number goes out in one append.
constexpr std::ptrdiff_t kMaxPad = 32;

struct Buffer {
    char data[kMaxPad + kMaxDigits];
    char* digits() { return data + kMaxPad; }
    char* end() { return data + sizeof data; }
};

void append_padded(std::string& out, Buffer& buf, const char* last, int width)
{
    char* first = buf.digits();
    const std::ptrdiff_t pad = std::ptrdiff_t{width} - (last - first);
    if (pad > 0 && pad <= kMaxPad) {
        first -= pad;
        std::fill(first, buf.digits(), ' ');
    } else if (pad > 0) {
        out.append(static_cast<std::size_t>(pad), ' ');
    }
    out.append(first, static_cast<std::size_t>(last - first));
}

} // namespace

void append_g(std::string& out, double value, int width, int precision)
{
    Buffer buf;
    // to_chars with a precision is defined as printf's %.*g in the C locale,
    // including "inf", "-nan" and "-0".
    const auto res =
        std::to_chars(buf.digits(), buf.end(), value, std::chars_format::general, precision);
    append_padded(out, buf, res.ptr, width);
}

void append_f(std::string& out, double value, int width, int precision)
{
    Buffer buf;
    const auto res =
        std::to_chars(buf.digits(), buf.end(), value, std::chars_format::fixed, precision);
    append_padded(out, buf, res.ptr, width);
}

void append_d(std::string& out, int value, int width)
{
    Buffer buf;
    const auto res = std::to_chars(buf.digits(), buf.end(), value);
    append_padded(out, buf, res.ptr, width);
}

} // namespace colfile
