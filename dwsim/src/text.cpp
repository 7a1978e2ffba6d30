// Quoting and cutting texts for the import's messages and the document (text.h).

#include "text.h"

namespace dwsim::detail {

std::string in_quotes(std::string_view s)
{
    return "\"" + std::string(s) + "\"";
}

std::string one_line(const std::string& text, std::size_t bytes)
{
    std::string t = text;
    for (char& c : t)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    if (t.size() > bytes) {
        std::size_t n = bytes;
        while (n > 0 && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80)
            --n;
        t.resize(n);
    }
    return t;
}

} // namespace dwsim::detail
