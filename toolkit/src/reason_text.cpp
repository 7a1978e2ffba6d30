/*
 * Builds the texts a refusal is made of from JsonPath steps, document text and byte offsets.
 * JsonPath::reason calls text, and append_path then follows the parent links to write the steps
 * from the root down. Keys go through shown, which quoted also uses, so a long or multi-line key
 * still gives one short line. line_and_column stands apart and works on the raw text.
 */
#include "reason_text.h"

#include <algorithm>

namespace toolkit::detail {

namespace {

void append_path(std::string& out, const JsonPath* p)
{
    if (p == nullptr)
        return;
    // The links run from leaf to root, so the parents are written first: "blocks", then "[2]",
    // then ".column".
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
    // Character by character, a control character as its four-byte escape,
    // until the next one would pass the limit: the limit holds for what is
    // shown, and a UTF-8 sequence is never cut in two.
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(std::min(text.size(), limit) + 8);
    std::size_t i = 0;
    while (i < text.size()) {
        const auto u = static_cast<unsigned char>(text[i]);
        std::size_t take = 1;
        // A lead byte takes at most three continuation bytes with it; a stray continuation byte is
        // taken alone.
        if (u >= 0xC0)
            while (take < 4 && i + take < text.size() &&
                   (static_cast<unsigned char>(text[i + take]) & 0xC0) == 0x80)
                ++take;
        const bool escaped = u < 0x20 || u == 0x7F;
        if (out.size() + (escaped ? 4 : take) > limit)
            break;
        if (escaped) {
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out.append(text.substr(i, take));
        }
        i += take;
    }
    // The mark comes on top of the limit: a cut text can be limit + 3 bytes long.
    if (i < text.size())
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
