#include "simdata/text.h"

#include <algorithm>

namespace simdata {

std::string fscnv(std::string_view text, std::size_t w)
{
    std::string field(text);
    if (field.size() < w)
        field.append(w - field.size(), ' ');
    return field;
}

std::string cscnv(std::string_view field)
{
    if (field.empty())
        return {};
    std::size_t i = field.size() - 1;
    while (i > 1 && field[i] == ' ')
        --i;
    return std::string(field.substr(0, i + 1));
}

std::vector<std::string> acscnv(std::string_view fields, std::size_t w, std::size_t count)
{
    std::vector<std::string> texts;
    texts.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        texts.push_back(cscnv(fields.substr(i * w, w)));
    return texts;
}

void normalise(std::span<double> values)
{
    double sum = 0.0;
    for (double v : values)
        sum += v;
    if (sum == 0.0) {
        for (double& v : values)
            v = 0.0;
        return;
    }
    for (double& v : values)
        v = v / sum;
}

std::string block_entry(std::string_view name, std::string_view type, std::string_view full_name,
                        std::string_view mark)
{
    const auto part = [](std::string_view s) {
        std::size_t n = s.size();
        while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\0'))
            --n;
        // An all-blank field still shows one character, as the dialog always did.
        return std::string(s.substr(0, n == 0 ? std::min<std::size_t>(1, s.size()) : n));
    };
    std::string shown_name = part(name), shown_type = part(type);
    if (shown_name.empty())
        shown_name = " ";
    if (shown_type.empty())
        shown_type = " ";
    std::string entry = shown_name + " (" + shown_type + ")";
    if (!full_name.empty() && full_name != shown_name)
        entry += " \"" + std::string(full_name) + "\"";
    if (!mark.empty())
        entry += " [" + std::string(mark) + "]";
    return entry;
}

} // namespace simdata
