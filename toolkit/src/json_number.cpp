#include "json_number.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace toolkit::detail {

bool read_number(std::string_view literal, JsonNumber& out)
{
    out = JsonNumber{};
    const bool minus = literal.starts_with('-');
    const std::string_view digits = literal.substr(minus ? 1 : 0);
    if (digits.starts_with('N')) {
        out.value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (digits.starts_with('I')) {
        out.value = minus ? -std::numeric_limits<double>::infinity()
                          : std::numeric_limits<double>::infinity();
        return true;
    }

    if (digits.find_first_of(".eE") == std::string_view::npos) {
        std::uint64_t magnitude = 0;
        const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
        if (r.ec == std::errc() && !minus) {
            out.kind = magnitude <= std::numeric_limits<std::uint32_t>::max()
                           ? JsonNumber::Kind::Uint
                           : JsonNumber::Kind::Uint64;
            out.positive = magnitude;
            out.value = static_cast<double>(magnitude);
            return true;
        }
        constexpr std::uint64_t int_min_magnitude = std::uint64_t{1} << 31;
        constexpr std::uint64_t int64_min_magnitude = std::uint64_t{1} << 63;
        if (r.ec == std::errc() && magnitude <= int64_min_magnitude) {
            out.kind =
                magnitude <= int_min_magnitude ? JsonNumber::Kind::Int : JsonNumber::Kind::Int64;
            // Two's complement of the magnitude: exact down to the least int64.
            out.negative = static_cast<std::int64_t>(~magnitude + 1);
            out.value = static_cast<double>(out.negative);
            return true;
        }
        // Past 64 bits: a real number, as below.
    }

    const char* const end = literal.data() + literal.size();
    const auto r = std::from_chars(literal.data(), end, out.value);
    if (r.ec == std::errc::result_out_of_range) {
        // Out of range either way: too small (a negative exponent, the only
        // way a number of a sane length gets there) is a zero, too big is not
        // a number a double holds.
        const std::size_t e = literal.find_first_of("eE");
        if (e == std::string_view::npos || literal.substr(e + 1).find('-') != 0)
            return false;
        out.value = minus ? -0.0 : 0.0;
        return true;
    }
    return r.ec == std::errc() && r.ptr == end;
}

} // namespace toolkit::detail
