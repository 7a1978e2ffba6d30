#pragma once
// Well-formed UTF-8, as the document reader takes it: no overlong forms, no
// surrogates, nothing past U+10FFFF.

#include <cstddef>
#include <string_view>

namespace toolkit::detail {

/// The length of the well-formed UTF-8 sequence at `s[i]` (1 for ASCII), or
/// 0 when the bytes there are not one.
inline std::size_t utf8_length(std::string_view s, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80)
        return 1;
    std::size_t tail = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        tail = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        tail = 2;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        tail = 3;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (s.size() - i <= tail)
        return 0;
    for (std::size_t k = 1; k <= tail; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF))
            return 0;
    }
    return tail + 1;
}

/// Whether all of `s` is well-formed UTF-8.
inline bool valid_utf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8_length(s, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

} // namespace toolkit::detail
