#pragma once
// The simulation records: everything the data access layer learns about the
// open simulation file. One instance of each lives in SimData for the whole
// run; a conversion overwrites what it sets and never clears the rest, so
// every reader goes by the counts.

#include "simdata/types.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace simdata {

inline constexpr i32 MAXFEEDS = 10;       // feeds of a column (not enforced: sized from counts)
inline constexpr i32 MAXPRODUCTS = 20;    // products of a column (not enforced: sized from counts)
inline constexpr i32 MAXCOMPONENTS = 100; // enforced by read_column_info (30147)
inline constexpr i32 MAXSTAGES = 300;     // enforced by read_column_info (30148)
inline constexpr i32 MAXSTREAMPROPS = 1000; // stream property list entries, enforced (30146)

/// Unit numbers handed to the toolkit: opening, initialisation and closing use the same four.
struct ASPSIMFILE {
    i32 aux_unit = 0;   // 2
    i32 sim_unit = 0;   // 3; also the marker that a file was opened
    i32 prop_unit = 0;  // 4, ahead of RCPROPNU.DAT
    i32 units_unit = 0; // 5, ahead of RCUNITS.DAT
};

struct BLOCKENTRY {
    std::string name; // at most 8 characters
    std::string type; // at most 12 characters
};

/// Simulation summary and block catalogue.
struct ASPSIMINFO {
    std::string text1; // 20
    std::string runid; // 8
    std::string date;  // 80
    std::string text4; // 80
    i32 value1 = 0;
    std::array<i32, 6> value2{}; // the toolkit may write six integers here
    i32 nblocks = 0;
    i32 nstreams = 0;
    i32 value5 = 0;
    std::array<i32, 17> value6{};   // the toolkit may write seventeen integers here
    std::vector<BLOCKENTRY> blocks; // first nblocks valid; grows, never shrinks
};

/// One feed or product stream.
struct STREAM {
    std::string id;   // 8
    std::string type; // 8; only "MATERIAL" streams get properties
    double temp = 0;
    double pres = 0;
    double vfrac = 0;
    double flow = 0;
    double liq_enth = 0;
    double liq_entr = 0;
    double vap_enth = 0;
    double vap_entr = 0;
    std::array<double, MAXCOMPONENTS> x{};
    std::array<double, MAXCOMPONENTS> y{};
};

/// Only material streams (type beginning "MATERIAL") carry properties; heat
/// and work streams are skipped by the extraction and the column data file.
inline bool is_material(const STREAM& s)
{
    return std::string_view(s.type).starts_with("MATERIAL");
}

/// One stage of the stage block.
struct TRAY {
    double duty = 0;
    double temp = 0;
    double pres = 0;
    double liq_flow = 0;
    double vap_flow = 0;
    double liq_enth = 0;
    double liq_entr = 0;
    double vap_enth = 0;
    double vap_entr = 0;
    std::array<double, MAXCOMPONENTS> x{};
    std::array<double, MAXCOMPONENTS> y{};
};

struct UNITENTRY {
    std::string desc;  // 12, never read
    std::string label; // 16, printed in the column data file
};

/// Unit labels, in the order the column data file prints them.
struct UNITS {
    UNITENTRY flow;
    UNITENTRY temp;
    UNITENTRY pres;
    UNITENTRY enth;
    UNITENTRY entr;
    UNITENTRY heat;
};

/// The block being converted.
struct COLUMN {
    std::string name; // 8
    i32 nfeeds = 0;
    i32 nproducts = 0;
    std::vector<STREAM> feeds;    // first nfeeds valid; sized from the counts, never shrinks
    std::vector<STREAM> products; // first nproducts valid
    std::vector<std::string> feed_port;
    std::vector<i32> feed_stage;
    std::vector<i32> feed_port_info;
    std::vector<std::string> product_port;
    std::vector<i32> product_stage;
    std::vector<i32> product_port_info;
    i32 nstages = 0;
    i32 ncomponents = 0;
    i32 nprofprops = 0;
    i32 npumparounds = 0;
    std::vector<i32> profprop_codes;
    std::string profprop_names; // nprofprops names of 12 characters, back to back, as the toolkit
                                // wrote them
    std::array<std::string, MAXCOMPONENTS> comp_names;
    std::vector<TRAY> trays; // the stage block: nstages + 3 records during getdata, empty otherwise
    std::string prop_text12 = std::string(12, ' ');
    std::string prop_text16 = std::string(16, ' ');
};

} // namespace simdata
