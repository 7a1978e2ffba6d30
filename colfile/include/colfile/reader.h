#pragma once
// Reading column data files (.COL): the inverse of format_file. Every number
// comes back as the nearest double to the text in the file, so a file read and
// written again is the same byte for byte.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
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

/// Why a file could not be read. `line` is 1-based; 0 when the file could not
/// be opened at all.
struct ReadError {
    int line = 0;
    std::string what;
    /// "line N: what", or `what` alone for line 0.
    std::string message() const;
};

/// Either the column or the error that stopped the reading.
struct ReadResult {
    std::optional<ColumnFile> column;
    ReadError error;
    explicit operator bool() const { return column.has_value(); }
};

/// Reads the text of a column data file. Lines may end in CR LF or LF.
ReadResult read_column_file(std::string_view text);

/// Reads the column data file at `path`.
ReadResult read_column_file(const std::filesystem::path& path);

/// True when the file at `path` begins like a column data file (its first line
/// names the format), whatever its extension.
bool is_column_file(const std::filesystem::path& path);

/// The text format_file writes for `column`: what was read, written again.
/// Empty when the column holds more components than the writer's records do.
std::string format_file(const ColumnFile& column);

} // namespace colfile
