#include "colfile/printf_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace colfile {

namespace {

// printf rounds the exact binary value to the decimal digits asked for, ties to
// even. Where the compiler has a 128-bit integer (GCC and Clang, also for
// MinGW) that rounding is done here for the magnitudes a column holds, about
// three times faster than std::to_chars with a precision; zero, infinities,
// NaN, subnormal numbers and magnitudes whose operands would not fit in 128
// bits go through std::to_chars. Without the type (Microsoft's compiler) every
// number takes the portable path, std::to_chars, which prints the same bytes.

#if defined(__SIZEOF_INT128__)

__extension__ using u128 = unsigned __int128;

constexpr int kMaxPow5 = 54; // 5^54 < 2^126

constexpr std::array<u128, kMaxPow5 + 1> kPow5 = [] {
    std::array<u128, kMaxPow5 + 1> p{};
    p[0] = 1;
    for (int i = 1; i <= kMaxPow5; ++i)
        p[i] = p[i - 1] * 5;
    return p;
}();

constexpr std::array<std::uint64_t, 20> kPow10 = [] {
    std::array<std::uint64_t, 20> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i)
        p[i] = p[i - 1] * 10;
    return p;
}();

int bit_width(u128 v)
{
    const auto high = static_cast<std::uint64_t>(v >> 64);
    return static_cast<int>(high != 0 ? 64 + std::bit_width(high)
                                      : std::bit_width(static_cast<std::uint64_t>(v)));
}

// A finite, normal, non-zero double as m x 2^q with m < 2^53.
struct Binary {
    bool negative;
    std::uint64_t m;
    int q;
};

std::optional<Binary> decompose(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    if (biased == 0 || biased == 0x7ff)
        return std::nullopt;
    return Binary{(bits >> 63) != 0,
                  (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52),
                  biased - 1075};
}

// m x 2^q / 10^s rounded to an integer, ties to even; nothing when an operand
// or the result would not fit.
std::optional<std::uint64_t> scaled(std::uint64_t m, int q, int s)
{
    const int a = q - s; // power of two
    const int b = -s;    // power of five
    if (b > kMaxPow5 || -b > kMaxPow5 || a > 127 || a < -127)
        return std::nullopt;
    u128 num = m;
    u128 den = 1;
    if (b >= 0) {
        if (bit_width(num) + bit_width(kPow5[b]) > 127)
            return std::nullopt;
        num *= kPow5[b];
    } else {
        den = kPow5[-b];
    }
    if (a >= 0) {
        if (bit_width(num) + a > 127)
            return std::nullopt;
        num <<= a;
    } else {
        if (bit_width(den) - a > 127)
            return std::nullopt;
        den <<= -a;
    }
    u128 quotient;
    u128 rest;
    if (b >= 0) { // den is a power of two
        quotient = num >> -std::min(a, 0);
        rest = num & (den - 1);
    } else if ((num >> 64) == 0 && (den >> 64) == 0) {
        const auto n = static_cast<std::uint64_t>(num);
        const auto d = static_cast<std::uint64_t>(den);
        quotient = n / d;
        rest = n % d;
    } else {
        quotient = num / den;
        rest = num % den;
    }
    const u128 other = den - rest; // distance to the next integer
    if (rest > other || (rest == other && (quotient & 1) != 0))
        ++quotient;
    if ((quotient >> 64) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(quotient);
}

// The `count` decimal digits of v, leading zeros included, at out.
void put_digits(char* out, std::uint64_t v, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
}

// printf's %.<precision>g of x, or nullptr when x is left to std::to_chars.
char* fast_general(char* out, double value, int precision)
{
    const auto x = decompose(value);
    if (!x || precision < 1 || precision > 17)
        return nullptr;
    // floor(log10(x)) is floor(k log10 2) or one more, k the binary exponent.
    const int k = x->q + 52;
    int e = (k * 78913) >> 18; // floor(k log10 2) for |k| < 2^11
    std::optional<std::uint64_t> n = scaled(x->m, x->q, e - precision + 1);
    const std::uint64_t limit = kPow10[static_cast<std::size_t>(precision)];
    if (n && *n >= limit) { // the estimate was one low, or the digits rounded up to 10^P
        ++e;
        n = scaled(x->m, x->q, e - precision + 1);
        if (n && *n >= limit) {
            *n /= 10;
            ++e;
        }
    }
    if (!n)
        return nullptr;

    char digits[20];
    put_digits(digits, *n, precision);
    int kept = precision; // without the trailing zeros
    while (kept > 1 && digits[kept - 1] == '0')
        --kept;

    if (x->negative)
        *out++ = '-';
    if (e >= -4 && e < precision) {
        if (e >= 0) {
            const int whole = e + 1;
            out = std::copy_n(digits, std::min(whole, kept), out);
            for (int i = kept; i < whole; ++i)
                *out++ = '0';
            if (kept > whole) {
                *out++ = '.';
                out = std::copy(digits + whole, digits + kept, out);
            }
        } else {
            *out++ = '0';
            *out++ = '.';
            for (int i = -1; i > e; --i)
                *out++ = '0';
            out = std::copy_n(digits, kept, out);
        }
        return out;
    }
    *out++ = digits[0];
    if (kept > 1) {
        *out++ = '.';
        out = std::copy(digits + 1, digits + kept, out);
    }
    *out++ = 'e';
    *out++ = e < 0 ? '-' : '+';
    const int magnitude = e < 0 ? -e : e;
    if (magnitude >= 100)
        *out++ = static_cast<char>('0' + magnitude / 100);
    *out++ = static_cast<char>('0' + magnitude / 10 % 10);
    *out++ = static_cast<char>('0' + magnitude % 10);
    return out;
}

// printf's %.<precision>f of x, or nullptr when x is left to std::to_chars.
char* fast_fixed(char* out, double value, int precision)
{
    const auto x = decompose(value);
    if (!x || precision < 0 || precision > 17)
        return nullptr;
    const auto n = scaled(x->m, x->q, -precision);
    if (!n)
        return nullptr;
    if (x->negative)
        *out++ = '-';
    const std::uint64_t unit = kPow10[static_cast<std::size_t>(precision)];
    const auto [r, ec] = std::to_chars(out, out + 24, *n / unit);
    out = r;
    if (precision > 0) {
        *out++ = '.';
        put_digits(out, *n % unit, precision);
        out += precision;
    }
    return out;
}

#else

char* fast_general(char*, double, int)
{
    return nullptr;
}

char* fast_fixed(char*, double, int)
{
    return nullptr;
}

#endif

// "%.4f" of the largest double has 309 integer digits; everything else is shorter.
constexpr std::size_t kMaxDigits = 400;
// Room before the digits for the padding, so that a number goes out in one append.
constexpr std::ptrdiff_t kMaxPad = 32;

struct Buffer {
    char data[kMaxPad + kMaxDigits];
    char* digits() { return data + kMaxPad; }
    char* end() { return data + sizeof data; }
};

// to_chars with a precision is defined as printf's %.*g and %.*f in the C
// locale, including "inf", "-nan" and "-0".
char* portable_general(Buffer& buf, double value, int precision)
{
    return std::to_chars(buf.digits(), buf.end(), value, std::chars_format::general, precision).ptr;
}

char* portable_fixed(Buffer& buf, double value, int precision)
{
    return std::to_chars(buf.digits(), buf.end(), value, std::chars_format::fixed, precision).ptr;
}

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
    char* last = fast_general(buf.digits(), value, precision);
    if (last == nullptr)
        last = portable_general(buf, value, precision);
    append_padded(out, buf, last, width);
}

void append_f(std::string& out, double value, int width, int precision)
{
    Buffer buf;
    char* last = fast_fixed(buf.digits(), value, precision);
    if (last == nullptr)
        last = portable_fixed(buf, value, precision);
    append_padded(out, buf, last, width);
}

void append_d(std::string& out, int value, int width)
{
    Buffer buf;
    const auto res = std::to_chars(buf.digits(), buf.end(), value);
    append_padded(out, buf, res.ptr, width);
}

namespace portable {

void append_g(std::string& out, double value, int width, int precision)
{
    Buffer buf;
    append_padded(out, buf, portable_general(buf, value, precision), width);
}

void append_f(std::string& out, double value, int width, int precision)
{
    Buffer buf;
    append_padded(out, buf, portable_fixed(buf, value, precision), width);
}

} // namespace portable

} // namespace colfile
