#pragma once
// A small JSON text writer for summary documents: numbers in the shortest
// text that reads back as the same double.

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dwsim::detail {

/// Thrown when a value to be written is not a finite number.
struct NotFinite : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class JsonOut {
  public:
    std::string text;

    void raw(std::string_view s) { text.append(s); }
    void string(std::string_view s)
    {
        text += '"';
        for (const char c : s) {
            const auto u = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                text += '\\';
                text += c;
            } else if (u < 0x20) {
                static const char hex[] = "0123456789abcdef";
                text += "\\u00";
                text += hex[u >> 4];
                text += hex[u & 15];
            } else {
                text += c;
            }
        }
        text += '"';
    }
    void number(double v, std::string_view what)
    {
        if (!std::isfinite(v))
            throw NotFinite(std::string(what));
        if (v == 0)
            v = 0; // no "-0"
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        text.append(buf, r.ptr);
    }
    void integer(long long v) { text += std::to_string(v); }
    void key(std::string_view k)
    {
        string(k);
        text += ": ";
    }
};

} // namespace dwsim::detail
