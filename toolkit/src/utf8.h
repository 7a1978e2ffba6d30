#pragma once
// Well-formed UTF-8, as the document reader takes it: no overlong forms, no
// surrogates, nothing past U+10FFFF.

#include <cstddef>
#include <string_view>

namespace toolkit::detail {

/// What a lead byte above 0x7F asks of the bytes after it: how many follow
/// (0: the byte cannot lead a sequence), and the range of the first of them
/// (each later one lies in 0x80..0xBF).
struct Utf8Lead {
    int tail = 0;
    unsigned char low = 0x80, high = 0xBF;
};

constexpr Utf8Lead utf8_lead(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return {1, 0x80, 0xBF};
    if (lead >= 0xE0 && lead <= 0xEF)
        return {2, static_cast<unsigned char>(lead == 0xE0 ? 0xA0 : 0x80),
                static_cast<unsigned char>(lead == 0xED ? 0x9F : 0xBF)};
    if (lead >= 0xF0 && lead <= 0xF4)
        return {3, static_cast<unsigned char>(lead == 0xF0 ? 0x90 : 0x80),
                static_cast<unsigned char>(lead == 0xF4 ? 0x8F : 0xBF)};
    return {};
}

/// Whether `c` may stand at position `k` (1 = right after the lead) of the
/// sequence `lead` begins.
constexpr bool utf8_continues(const Utf8Lead& lead, int k, unsigned char c)
{
    return k == 1 ? c >= lead.low && c <= lead.high : c >= 0x80 && c <= 0xBF;
}

/// The length of the well-formed UTF-8 sequence at `s[i]` (1 for ASCII), or
/// 0 when the bytes there are not one.
inline std::size_t utf8_length(std::string_view s, std::size_t i)
{
    const auto first = static_cast<unsigned char>(s[i]);
    if (first < 0x80)
        return 1;
    const Utf8Lead lead = utf8_lead(first);
    const auto tail = static_cast<std::size_t>(lead.tail);
    if (tail == 0 || s.size() - i <= tail)
        return 0;
    for (std::size_t k = 1; k <= tail; ++k)
        if (!utf8_continues(lead, int(k), static_cast<unsigned char>(s[i + k])))
            return 0;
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
