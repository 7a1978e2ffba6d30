#pragma once
// The catalogue of numbered messages, read by the message box of the desktop
// program and by the command-line converter alike.

#include <cstdint>
#include <string>
#include <vector>

namespace simdata {

struct Message {
    int icon_lines = 0;             // how many text lines the icon stands beside
    std::vector<std::string> lines; // "" is an empty line
    bool fallback = false;          // no text for the number: the "Internal Error" message
};

/// The message of an error number; numbers without text get the fallback message
/// that names the number.
Message message_for(std::int32_t number);

/// Every number that has its own text, ascending.
std::vector<std::int32_t> catalogue_numbers();

} // namespace simdata
