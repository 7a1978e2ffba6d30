#include "reason_text.h"

#include <algorithm>

namespace toolkit::detail {

namespace {

void append_path(std::string& out, const JsonPath* p)
{
    if (p == nullptr)
        return;
    append_path(out, p->parent);
    if (p->is_index) {
        out += '[';
        out += std::to_string(p->index);
        out += ']';
    } else if (!p->key.empty() || p->parent != nullptr) {
        if (!out.empty())
            out += '.';
        out += shown(p->key);
    }
}

} // namespace

std::string JsonPath::reason(std::string_view problem) const
{
    std::string r = text();
    if (r.empty())
        r = "document";
    r += ": ";
    r += problem;
    return r;
}

std::string JsonPath::text() const
{
    std::string out;
    append_path(out, this);
    return out;
}

std::string shown(std::string_view text, std::size_t limit)
{
    std::size_t n = std::min(text.size(), limit);
    // Never cut a UTF-8 sequence in two: back up to the start of the character.
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    std::string out;
    out.reserve(n + 8);
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const char c : text.substr(0, n)) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    if (n < text.size())
        out += "...";
    return out;
}

std::string quoted(std::string_view text, std::size_t limit)
{
    std::string q = "\"";
    q += shown(text, limit);
    q += '"';
    return q;
}

std::string line_and_column(std::string_view text, std::size_t offset)
{
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const std::size_t line =
        1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t nl = before.rfind('\n');
    const std::size_t col = nl == std::string_view::npos ? offset + 1 : offset - nl;
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

} // namespace toolkit::detail
