// The message catalogue shared by the message box and the command-line converter.

#include "simdata/messages.h"

#include <gtest/gtest.h>

namespace {

using simdata::message_for;

TEST(Messages, CatalogueHasItsThirtyEightNumbers)
{
    const auto numbers = simdata::catalogue_numbers();
    EXPECT_EQ(numbers.size(), 38u);
    for (auto n : numbers) {
        EXPECT_TRUE((n >= 30111 && n <= 30115) || (n >= 30121 && n <= 30153)) << n;
        EXPECT_FALSE(message_for(n).fallback) << n;
    }
}

TEST(Messages, LinesAndIconCounts)
{
    struct Row {
        int number;
        int icon_lines;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {30111,
         3,
         {"Error opening summary file.", "Ensure the path and filename of the",
          "Aspen summary file are correct."}},
        {30113, 3, {"Block information error.", "", "The summary file may be corrupt."}},
        {30115, 1, {"Error saving output file."}},
        {30138, 1, {"Stream label error in Aspen summary file."}},
        {30134,
         3,
         {"Data or units missing for tray liquid entropy.", "",
          "Make sure this data is present in the Aspen summary file."}},
        {30147,
         3,
         {"Too many components column.", "", "(Max = 100)", "",
          "Please report to the software team at Kelvask."}},
        {30148,
         3,
         {"Too many trays in column.", "", "(Max = 300)", "",
          "Please report to the software team at Kelvask."}},
        {30116,
         4,
         {"Cannot locate message text for", "Internal Error No. 30116.", "",
          "Please report to the software team at Kelvask."}},
        {0,
         4,
         {"Cannot locate message text for", "Internal Error No. 0  .", "",
          "Please report to the software team at Kelvask."}},
        {-7,
         4,
         {"Cannot locate message text for", "Internal Error No. -7 .", "",
          "Please report to the software team at Kelvask."}},
    };
    for (const Row& r : rows) {
        const auto m = message_for(r.number);
        EXPECT_EQ(m.icon_lines, r.icon_lines) << r.number;
        EXPECT_EQ(m.lines, r.lines) << r.number;
    }
}

} // namespace
