#include "simdata/messages.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

namespace simdata {

namespace {

constexpr std::string_view kReport = "Please report to the software team at ";
constexpr std::string_view kMaker = "Kelvask.";
constexpr std::string_view kPresent = "Make sure this data is present in the Aspen summary file.";

struct Entry {
    std::int32_t number;
    int icon_lines;
    std::array<std::string_view, 5> lines; // up to five; a line is one or two pieces
    int count;
};

std::string report_line()
{
    return std::string(kReport) + std::string(kMaker);
}

// Lines marked "@report" are the two-piece reporting line; "@present" the reminder line.
constexpr Entry kCatalogue[] = {
    {30111,
     3,
     {"Error opening summary file.", "Ensure the path and filename of the",
      "Aspen summary file are correct."},
     3},
    {30112,
     3,
     {"Error initialising Aspen Toolkit.", "Ensure the files RCPROPNU.DAT and RCUNITS.DAT",
      "are present in your BRAXE directory."},
     3},
    {30113, 3, {"Block information error.", "", "The summary file may be corrupt."}, 3},
    {30114,
     3,
     {"Column information error.", "The summary file may be corrupt, or the selected",
      "block may not be valid."},
     3},
    {30115, 1, {"Error saving output file."}, 1},
    {30121, 3, {"Data or units missing for block feed flow.", "", "@present"}, 3},
    {30122, 3, {"Data or units missing for block temperature.", "", "@present"}, 3},
    {30123, 3, {"Data or units missing for block pressure.", "", "@present"}, 3},
    {30124, 3, {"Data or units missing for liquid enthalpy.", "", "@present"}, 3},
    {30125, 3, {"Data or units missing for heat duty.", "", "@present"}, 3},
    {30126, 3, {"Data or units missing for molar entropy.", "", "@present"}, 3},
    {30127, 3, {"Data or units missing for tray heat duty.", "", "@present"}, 3},
    {30128, 3, {"Data or units missing for tray temperature.", "", "@present"}, 3},
    {30129, 3, {"Data or units missing for tray pressure.", "", "@present"}, 3},
    {30130, 3, {"Data or units missing for tray liquid molar flow.", "", "@present"}, 3},
    {30131, 3, {"Data or units missing for tray vapour molar flow.", "", "@present"}, 3},
    {30132, 3, {"Data or units missing for tray liquid enthalpy.", "", "@present"}, 3},
    {30133, 3, {"Data or units missing for tray vapour enthalpy.", "", "@present"}, 3},
    {30134, 3, {"Data or units missing for tray liquid entropy.", "", "@present"}, 3},
    {30135, 3, {"Data or units missing for tray liquid composition.", "", "@present"}, 3},
    {30136, 3, {"Data or units missing for tray vapour composition.", "", "@present"}, 3},
    {30137, 3, {"Data or units missing for feed stream.", "", "@present"}, 3},
    {30138, 1, {"Stream label error in Aspen summary file."}, 1},
    {30139, 3, {"Data or units missing for feed stream temperature.", "", "@present"}, 3},
    {30140, 3, {"Data or units missing for feed stream pressure.", "", "@present"}, 3},
    {30141, 3, {"Data or units missing for feed stream molar flow.", "", "@present"}, 3},
    {30142, 3, {"Data or units missing for feed stream vapour fraction.", "", "@present"}, 3},
    {30143, 3, {"Data or units missing for feed stream enthalpy.", "", "@present"}, 3},
    {30144, 3, {"Data or units missing for feed stream entropy.", "", "@present"}, 3},
    {30145, 3, {"Data or units missing for feed stream composition.", "", "@present"}, 3},
    {30146, 3, {"Not enough memory for results.", "", "@report"}, 3},
    {30147, 3, {"Too many components column.", "", "(Max = 100)", "", "@report"}, 5},
    {30148, 3, {"Too many trays in column.", "", "(Max = 300)", "", "@report"}, 5},
    {30149, 3, {"Error determining column input/output streams.", "", "@report"}, 3},
    {30150, 3, {"Error determining stream names or types.", "", "@report"}, 3},
    {30151, 3, {"Error determining stream port information.", "", "@report"}, 3},
    {30152,
     3,
     {"Column contains pump-arounds.", "", "Pump-arounds are not supported at present."},
     3},
    {30153, 3, {"Error obtaining column properties.", "", "@report"}, 3},
};

} // namespace

Message message_for(std::int32_t number)
{
    for (const Entry& e : kCatalogue) {
        if (e.number != number)
            continue;
        Message m;
        m.icon_lines = e.icon_lines;
        for (int i = 0; i < e.count; ++i) {
            std::string_view line = e.lines[static_cast<std::size_t>(i)];
            if (line == "@present")
                m.lines.emplace_back(kPresent);
            else if (line == "@report")
                m.lines.push_back(report_line());
            else
                m.lines.emplace_back(line);
        }
        return m;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "Internal Error No. %-3d.", static_cast<int>(number));
    return Message{4, {"Cannot locate message text for", buf, "", report_line()}, true};
}

std::vector<std::int32_t> catalogue_numbers()
{
    std::vector<std::int32_t> numbers;
    for (const Entry& e : kCatalogue)
        numbers.push_back(e.number);
    return numbers;
}

} // namespace simdata
