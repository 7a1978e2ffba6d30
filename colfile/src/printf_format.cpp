#include "colfile/printf_format.h"

#include <charconv>
#include <cmath>
#include <cstddef>

namespace colfile {

namespace {

// "%.4f" of the largest double has 309 integer digits; everything else is shorter.
constexpr std::size_t kMaxDigits = 400;

void append_padded(std::string& out, const char* first, const char* last, int width)
{
    const auto len = static_cast<std::size_t>(last - first);
    if (width > 0 && len < static_cast<std::size_t>(width))
        out.append(static_cast<std::size_t>(width) - len, ' ');
    out.append(first, len);
}

// glibc prints the sign of a NaN ("-nan"), MinGW's printf does not; the C
// standard leaves it open, and to_chars always prints it.
double as_printf_sees(double value)
{
#ifdef _WIN32
    if (std::isnan(value))
        return std::copysign(value, 1.0);
#endif
    return value;
}

} // namespace

void append_g(std::string& out, double value, int width, int precision)
{
    char buf[kMaxDigits];
    // to_chars with a precision is defined as printf's %.*g in the C locale,
    // including "inf", "-nan" and "-0".
    const auto res = std::to_chars(buf, buf + sizeof buf, as_printf_sees(value),
                                   std::chars_format::general, precision);
    append_padded(out, buf, res.ptr, width);
}

void append_f(std::string& out, double value, int width, int precision)
{
    char buf[kMaxDigits];
    const auto res = std::to_chars(buf, buf + sizeof buf, as_printf_sees(value),
                                   std::chars_format::fixed, precision);
    append_padded(out, buf, res.ptr, width);
}

void append_d(std::string& out, int value, int width)
{
    char buf[16];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    append_padded(out, buf, res.ptr, width);
}

} // namespace colfile
