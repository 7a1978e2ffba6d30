#pragma once
// The simulation records: the one model of a column in the program. The data
// access layer fills them from the open simulation file, the column data file
// is written from them and read back into them, and the tables and the viewer
// show them. Every list is sized by the data: a column of n stages has n trays,
// each with one mole fraction per component.

#include "simdata/types.h"

#include <string>
#include <string_view>
#include <vector>

namespace simdata {

inline constexpr i32 MAXCOMPONENTS = 100;   // enforced by read_column_info (30147)
inline constexpr i32 MAXSTAGES = 300;       // enforced by read_column_info (30148)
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

/// What the column data file tells of the whole simulation, and its block catalogue.
struct ASPSIMINFO {
    std::string runid; // 8
    std::string date;  // 80
    i32 nblocks = 0;
    i32 nstreams = 0;
    std::vector<BLOCKENTRY> blocks; // nblocks entries once the simulation is catalogued; a
                                    // column data file states the count alone
};

/// One feed or product stream. The flow is held split into its liquid and
/// vapour parts, as the column data file states it.
struct STREAM {
    std::string id;   // 8
    std::string type; // 8; only "MATERIAL" streams get properties
    double temp = 0;
    double pres = 0;
    double liq_flow = 0; // (1 - vapour fraction) x total molar flow
    double vap_flow = 0; // vapour fraction x total molar flow
    double liq_enth = 0;
    double liq_entr = 0;
    double vap_enth = 0;
    double vap_entr = 0;
    // Mole fractions, one per component; empty for a stream that is not a material one.
    std::vector<double> x; // liquid
    std::vector<double> y; // vapour
};

/// Only material streams (type beginning "MATERIAL") carry properties; heat
/// and work streams are skipped by the extraction and the column data file.
inline bool is_material(const STREAM& s)
{
    return std::string_view(s.type).starts_with("MATERIAL");
}

/// One stage; trays[0] is stage 1, the top.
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
    std::vector<double> x; // liquid mole fractions, one per component
    std::vector<double> y; // vapour mole fractions
};

/// Unit labels (16 characters at most), in the order the column data file prints them.
struct UNITS {
    std::string flow;
    std::string temp;
    std::string pres;
    std::string enth;
    std::string entr;
    std::string heat;
};

/// The block being converted. The counts are the toolkit's (or the file's)
/// and the lists hold exactly that many entries: nfeeds feeds and feed
/// stages, nproducts products and product stages, ncomponents component
/// names, nstages trays.
struct COLUMN {
    std::string name; // 8
    i32 nfeeds = 0;   // every feed, material or not
    i32 nproducts = 0;
    std::vector<STREAM> feeds;
    std::vector<STREAM> products;
    std::vector<i32> feed_stage;
    std::vector<i32> product_stage;
    i32 nstages = 0;
    i32 ncomponents = 0;
    i32 npumparounds = 0;
    std::vector<std::string> comp_names; // in the order of every x and y
    std::vector<TRAY> trays;
};

/// Whether every list of `column` holds what its count says, and every tray
/// and material stream one fraction of each phase per component: what the
/// column data file's writer relies on.
bool is_consistent(const COLUMN& column);

} // namespace simdata
