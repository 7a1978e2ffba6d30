// Reading values from a flowsheet's XML (declared in flowsheet.h): element texts trimmed,
// numbers and "{a; b}" lists, names made valid UTF-8, and the flowsheet's lookups of an
// object's name and a compound's index.

#include "flowsheet.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace dwsim::detail {

std::string Flowsheet::tag(const std::string& id) const
{
    const auto it = tags.find(id);
    // An object without a tag goes by its identifier, which the file may give
    // in any bytes.
    return it == tags.end() || it->second.empty() ? valid_utf8(id) : it->second;
}

// Gives -1 for a name that neither lookup finds, so test the result before indexing with it.
int Flowsheet::compound_index(std::string_view name) const
{
    auto it = compound_at.find(std::string(name));
    if (it == compound_at.end())
        it = compound_at.find(valid_utf8(name)); // as the Compounds list keeps it
    return it == compound_at.end() ? -1 : it->second;
}

// The view points into the XML document's own text, so the document must outlive it. A missing
// child reads as "", the same as an empty one.
std::string_view child_text(pugi::xml_node node, const char* name)
{
    return trim(node.child(name).text().get());
}

double to_number(std::string_view text)
{
    text = trim(text);
    // std::from_chars takes no leading plus sign, so "+5" would otherwise be refused.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be used up: "12 kg" stops at the blank and gives NaN. from_chars also
    // accepts "inf" and "nan", which is why callers test the result with isfinite.
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size())
        return std::numeric_limits<double>::quiet_NaN();
    return v;
}

double required_number(pugi::xml_node node, const char* name, const std::string& where)
{
    // Tested apart because child_text cannot tell a missing element from an empty one.
    if (!node.child(name))
        fail(where + " has no " + name);
    const std::string_view t = child_text(node, name);
    const double v = to_number(t);
    if (!std::isfinite(v))
        fail(where + "/" + name + " is not a finite number: \"" + std::string(t.substr(0, 40)) +
             "\"");
    return v;
}

std::vector<double> number_list(std::string_view text, const std::string& where)
{
    text = trim(text);
    if (text.size() < 2 || text.front() != '{' || text.back() != '}')
        fail(where + " is not a list {a; b; ...}");
    text = trim(text.substr(1, text.size() - 2));
    std::vector<double> v;
    // "{}" gives an empty list, and "{1; 2;}" gives 1 and 2 because nothing remains after the last
    // semicolon. "{1;;2}" fails on its blank item.
    while (!text.empty()) {
        const auto semi = text.find(';');
        const std::string_view item = trim(text.substr(0, semi));
        const double x = to_number(item);
        if (!std::isfinite(x))
            fail(where + " holds a value that is not a finite number: \"" +
                 std::string(item.substr(0, 40)) + "\"");
        v.push_back(x);
        if (semi == std::string_view::npos)
            break;
        text = text.substr(semi + 1);
    }
    return v;
}

std::string valid_utf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = byte(i);
        std::size_t len = c < 0x80             ? 1
                          : (c & 0xE0) == 0xC0 ? 2
                          : (c & 0xF0) == 0xE0 ? 3
                          : (c & 0xF8) == 0xF0 ? 4
                                               : 0;
        // The length test comes first, so a sequence cut off by the end of the text is never read
        // past it.
        bool ok = len > 0 && i + len <= text.size();
        for (std::size_t k = 1; ok && k < len; ++k)
            ok = (byte(i + k) & 0xC0) == 0x80;
        if (ok && len > 1) {
            // Keeps the lead byte's payload bits, then adds six per following byte: E2 82 AC gives
            // 2, then 130, then 8364 (U+20AC).
            unsigned cp = c & (0xFFu >> (len + 1));
            for (std::size_t k = 1; k < len; ++k)
                cp = (cp << 6) | (byte(i + k) & 0x3Fu);
            // Smallest code point for each length, indexed by len; it refuses overlong forms such
            // as C0 80, which decodes to 0.
            static constexpr unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
            ok = cp >= least[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        if (ok) {
            out.append(text.substr(i, len));
            i += len;
        } else {
            // Only one byte is skipped, so C3 41 becomes U+FFFD followed by "A" and the good
            // character survives.
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

} // namespace dwsim::detail
