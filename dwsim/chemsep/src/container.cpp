#include "dwsim/chemsep.h"

#include <array>

namespace dwsim::chemsep {
namespace {

constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

Outcome<SepText> decode_persisted_data(std::string_view base64)
{
    // Decode only as far as the declared text reaches; the CAPE-OPEN state after it is not
    // needed.
    std::string bytes;
    std::uint32_t acc = 0;
    int bits = 0, pad = 0;
    std::size_t limit = 8; // grows once the length is known
    bool length_known = false;
    for (char c : base64) {
        if (c == ' ' || c == '\r' || c == '\n' || c == '\t')
            continue;
        if (c == '=') {
            ++pad;
            continue;
        }
        const int v = sextet(c);
        if (v < 0 || pad > 0)
            return std::string("the persisted data is not base64");
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((acc >> bits) & 0xFF));
        }
        if (!length_known && bytes.size() >= 8) {
            if (bytes.compare(0, 4, "CSUO") != 0)
                return std::string("the persisted data does not start with CSUO");
            const auto* u = reinterpret_cast<const unsigned char*>(bytes.data());
            const std::uint32_t n =
                u[4] | (u[5] << 8) | (u[6] << 16) | (static_cast<std::uint32_t>(u[7]) << 24);
            if (n > max_text_size)
                return "the persisted data declares a column text of " + std::to_string(n) +
                       " bytes, more than the " + std::to_string(max_text_size) + " accepted";
            limit = 8 + static_cast<std::size_t>(n);
            length_known = true;
            bytes.reserve(limit);
        }
        if (length_known && bytes.size() >= limit)
            break;
    }
    if (!length_known) {
        if (bytes.size() >= 4 && bytes.compare(0, 4, "CSUO") != 0)
            return std::string("the persisted data does not start with CSUO");
        return std::string("the persisted data is too short to hold a column text");
    }
    if (bytes.size() < limit)
        return "the persisted data declares " + std::to_string(limit - 8) +
               " bytes of column text but holds " + std::to_string(bytes.size() - 8);
    return SepText{bytes.substr(8, limit - 8)};
}

std::string encode_persisted_data(std::string_view sep_text, std::string_view tail)
{
    std::string raw = "CSUO";
    const auto n = static_cast<std::uint32_t>(sep_text.size());
    for (int i = 0; i < 4; ++i)
        raw.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    raw.append(sep_text);
    raw.append(tail);
    std::string out;
    out.reserve((raw.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < raw.size(); i += 3) {
        const std::uint32_t v = (static_cast<unsigned char>(raw[i]) << 16) |
                                (static_cast<unsigned char>(raw[i + 1]) << 8) |
                                static_cast<unsigned char>(raw[i + 2]);
        for (int k = 3; k >= 0; --k)
            out.push_back(alphabet[(v >> (6 * k)) & 63]);
    }
    if (i < raw.size()) {
        std::uint32_t v = static_cast<unsigned char>(raw[i]) << 16;
        if (i + 1 < raw.size())
            v |= static_cast<unsigned char>(raw[i + 1]) << 8;
        out.push_back(alphabet[(v >> 18) & 63]);
        out.push_back(alphabet[(v >> 12) & 63]);
        out.push_back(i + 1 < raw.size() ? alphabet[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

} // namespace dwsim::chemsep
