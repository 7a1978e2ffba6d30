#include "dwsim/names.h"

#include <cctype>
#include <map>
#include <set>

namespace dwsim {
namespace {

/// The base letter of a Latin-1 Supplement code point (U+00C0..U+00FF), or 0.
char latin1_base(unsigned cp)
{
    // U+00C0 .. U+00FF, upper-cased; 0 where no letter fits.
    static const char table[] =
        "AAAAAAACEEEEIIIIDNOOOOO\0OUUUUYTSAAAAAAACEEEEIIIIDNOOOOO\0OUUUUYTY";
    if (cp < 0xC0 || cp > 0xFF)
        return 0;
    return table[cp - 0xC0];
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

/// `s` cut to at most `width` characters without ending inside a run of
/// digits that goes on, and without a trailing '-'.
std::string cut(const std::string& s, std::size_t width)
{
    if (s.size() <= width)
        return s;
    std::size_t n = width;
    if (is_digit(s[n]))
        while (n > 0 && is_digit(s[n - 1]))
            --n;
    while (n > 0 && s[n - 1] == '-')
        --n;
    return s.substr(0, n);
}

/// The readable form of `name` shortened to `width`, keeping a trailing
/// number whole.
std::string shorten(const std::string& readable, std::size_t width)
{
    if (readable.size() <= width)
        return readable;
    std::size_t d = readable.size();
    while (d > 0 && is_digit(readable[d - 1]))
        --d;
    const std::string number = readable.substr(d);
    if (!number.empty() && number.size() < width) {
        std::string stem = readable.substr(0, d);
        while (!stem.empty() && stem.back() == '-')
            stem.pop_back();
        // "COLUMN-12" -> "COLUMN12": the stem loses what the number needs.
        stem = cut(stem, width - number.size());
        if (!stem.empty() && is_digit(stem.back()))
            stem = cut(stem, stem.size() - 1);
        if (!stem.empty())
            return stem + number;
    }
    return cut(readable, width);
}

std::string with_number(const std::string& base, std::size_t k, std::size_t width)
{
    const std::string tail = "_" + std::to_string(k);
    return cut(base, width > tail.size() ? width - tail.size() : 0) + tail;
}

std::vector<std::string> assign(const std::vector<std::string>& wanted, std::size_t width,
                                std::string_view fallback)
{
    std::vector<std::string> ids(wanted.size());
    std::set<std::string> taken;
    std::map<std::string, int> count;
    for (const auto& w : wanted)
        if (!w.empty())
            ++count[w];
    // First the wanted forms that no other name wants.
    for (std::size_t i = 0; i < wanted.size(); ++i)
        if (!wanted[i].empty() && count[wanted[i]] == 1 && taken.insert(wanted[i]).second)
            ids[i] = wanted[i];
    // Then the rest in order, numbered. Every number below a base's next one is taken
    // already, so each base goes on from where it stopped: thousands of names that want
    // the same identifier are numbered in one pass, not one scan each.
    std::map<std::string, std::size_t> next;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (!ids[i].empty())
            continue;
        const std::string base = wanted[i].empty() ? std::string(fallback) : wanted[i];
        std::size_t& k = next.try_emplace(base, 1).first->second;
        for (;; ++k) {
            std::string c = with_number(base, k, width);
            if (taken.insert(c).second) {
                ids[i] = std::move(c);
                ++k;
                break;
            }
        }
    }
    return ids;
}

std::string without_dashes(std::string s)
{
    std::erase(s, '-');
    return s;
}

bool has_foreign_letters(std::string_view name)
{
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x80)
            continue;
        if ((c & 0xE0) == 0xC0 && i + 1 < name.size()) {
            const unsigned cp =
                ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(name[i + 1]) & 0x3Fu);
            if (latin1_base(cp) == 0)
                return true;
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

} // namespace

std::string ascii_upper(std::string_view name)
{
    std::string out;
    bool gap = false;
    auto put = [&](char c) {
        if (gap && !out.empty())
            out += '-';
        gap = false;
        out += c;
    };
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (std::isalnum(c) && c < 0x80) {
            put(static_cast<char>(std::toupper(c)));
        } else if ((c & 0xE0) == 0xC0 && i + 1 < name.size() &&
                   (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80) {
            const unsigned cp =
                ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(name[i + 1]) & 0x3Fu);
            ++i;
            if (const char b = latin1_base(cp))
                put(b);
            else
                gap = true;
        } else {
            gap = true;
        }
    }
    return out;
}

std::vector<std::string> short_ids(const std::vector<std::string>& names, std::size_t width,
                                   std::string_view fallback)
{
    std::vector<std::string> wanted;
    wanted.reserve(names.size());
    for (const auto& n : names)
        wanted.push_back(shorten(ascii_upper(n), width));
    return assign(wanted, width, fallback);
}

std::vector<std::string> component_ids(const std::vector<std::string>& names,
                                       const std::vector<std::string>& formulas,
                                       const std::vector<std::string>& cas_numbers)
{
    constexpr std::size_t width = 8;
    std::vector<std::string> readable(names.size()), wanted(names.size());
    std::map<std::string, int> count;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string r = has_foreign_letters(names[i]) ? std::string() : ascii_upper(names[i]);
        if (r.empty() && i < formulas.size())
            r = ascii_upper(formulas[i]);
        if (r.empty() && i < cas_numbers.size())
            r = ascii_upper(cas_numbers[i]);
        readable[i] = r;
        wanted[i] = shorten(r, width);
        ++count[wanted[i]];
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        if (readable[i].size() > width && count[wanted[i]] > 1)
            wanted[i] = shorten(without_dashes(readable[i]), width);
    return assign(wanted, width, "C");
}

} // namespace dwsim
