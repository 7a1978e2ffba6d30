#pragma once
// The column as a column data file holds it: what the writer writes, the
// reader reads back, and the tables and the viewer show. A conversion fills it
// from the data layer's records once (from_records); nothing else copies
// between the two shapes.

#include "simdata/records.h"

#include <string>
#include <vector>

namespace colfile {

/// One stage: stage 1 is the first entry, as the file counts them (top down).
struct Stage {
    double duty = 0;
    double temp = 0;
    double pres = 0;
    double liq_flow = 0;
    double vap_flow = 0;
    double liq_enth = 0;
    double vap_enth = 0;
    double liq_entr = 0;
    double vap_entr = 0;
    std::vector<double> x; // liquid mole fractions, one per component
    std::vector<double> y; // vapour mole fractions
};

/// One material feed or product, as the file states it: the flows are split
/// into liquid and vapour, not a total and a vapour fraction.
struct Stream {
    int number = 0; // position among all feeds (products), non-material ones included
    int stage = 0;
    std::string name;
    double temp = 0;
    double pres = 0;
    double liq_flow = 0;
    double vap_flow = 0;
    double liq_enth = 0;
    double vap_enth = 0;
    double liq_entr = 0;
    double vap_entr = 0;
    std::vector<double> x;
    std::vector<double> y;
};

/// The unit labels of the file, in the order it prints them.
struct UnitLabels {
    std::string flow, temp, pres, enth, entr, heat;
};

/// What the file tells its reader to multiply (and add) to reach SI units.
struct Conversions {
    double flow = 0, temp = 0, pres = 0, enth = 0, entr = 0, heat = 0;
    double temp_offset = 0, pres_offset = 0;
};

/// Everything a column data file holds.
struct ColumnFile {
    std::string version_line; // the first line
    std::string run_id;
    std::string date;
    int nblocks = 0; // the whole simulation's counts
    int nstreams = 0;
    std::string vers_no;  // CSM_VersNo
    std::string csm_date; // CSM_Date
    std::string name;     // CSM_ColName, the block
    int nfeeds = 0;       // all feeds, material or not
    int nproducts = 0;    // all products, material or not
    int npumparounds = 0;
    std::vector<std::string> components;
    UnitLabels units;
    Conversions conversions;
    std::vector<Stage> stages;
    std::vector<Stream> feeds;    // material feeds only, in file order
    std::vector<Stream> products; // material products only
    int flash_condition = 0;
    int pp_data_present = 0;
    int ff_data_present = 0;
};

/// The column the records of one extraction make: stage by stage as they are,
/// each material feed and product with its flow split into liquid and vapour
/// as the file states it. Non-material streams count but are not listed. The
/// counts must fit the records' arrays (the writer checks); a negative count
/// lists nothing.
ColumnFile from_records(const simdata::COLUMN& column, const simdata::ASPSIMINFO& info,
                        const simdata::UNITS& units);

/// The complete text of the column data file for `column`, CR LF line ends
/// included: what was read, written again. The lines the format fixes (the
/// version line, the simulator data's version and date, the unit conversions
/// and the closing flags) are the writer's own, whatever `column` holds. Empty
/// when the column is not consistent: a stage or stream without one liquid and
/// one vapour fraction per component, or streams not numbered upwards within
/// their counts.
std::string format_file(const ColumnFile& column);

} // namespace colfile
