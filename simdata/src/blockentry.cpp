#include "simdata/blockentry.h"

namespace simdata {

std::string_view shown_field(std::string_view field)
{
    std::size_t n = field.size();
    while (n > 0 && (field[n - 1] == ' ' || field[n - 1] == '\0'))
        --n;
    return n == 0 ? std::string_view(" ") : field.substr(0, n);
}

std::string block_entry(std::string_view name, std::string_view type, std::string_view full_name,
                        std::string_view mark)
{
    std::string entry =
        std::string(shown_field(name)) + " (" + std::string(shown_field(type)) + ")";
    if (!full_name.empty() && full_name != shown_field(name))
        entry += " \"" + std::string(full_name) + "\"";
    if (!mark.empty())
        entry += " [" + std::string(mark) + "]";
    return entry;
}

} // namespace simdata
