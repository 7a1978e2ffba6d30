#include "simdata/text.h"

#include <algorithm>

namespace simdata {

std::string pad_field(std::string_view text, std::size_t w)
{
    std::string field(text);
    if (field.size() < w)
        field.append(w - field.size(), ' ');
    return field;
}

std::string field_text(std::string_view field)
{
    if (field.empty())
        return {};
    std::size_t i = field.size() - 1;
    while (i > 1 && field[i] == ' ')
        --i;
    return std::string(field.substr(0, i + 1));
}

std::vector<std::string> field_texts(std::string_view fields, std::size_t w, std::size_t count)
{
    std::vector<std::string> texts;
    texts.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        texts.push_back(field_text(fields.substr(i * w, w)));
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

} // namespace simdata
