#pragma once
// The stage table and the stream table of a column data file, as the
// command-line converter and the viewer export them.

#include "colfile/reader.h"

#include <string>
#include <vector>

namespace colfile {

/// A table of text cells: one header row, then one row per stage or stream.
/// Numbers read as the file prints them (its own precision for each kind of
/// number, without the padding); what the file does not print, a stream's
/// total flow and vapour fraction, is worked out and shown at the precision
/// the file prints a stream's flows and mole fractions at. Unit labels lose the trailing blanks the
/// toolkit's fields leave in them.
struct Table {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};

/// One row per stage, stage 1 first: stage, temperature, pressure, liquid and
/// vapour flow, liquid and vapour enthalpy and entropy, duty, then the liquid
/// mole fraction of every component and then the vapour mole fractions. Each
/// header names its unit in parentheses.
Table stage_table(const ColumnData& data);

/// One row per material feed, then per material product: kind, number (the
/// position among all feeds or products), name,
/// stage, temperature, pressure, total flow, vapour fraction (empty without
/// flow), liquid and vapour flow, enthalpies, entropies, then the liquid and
/// vapour mole fractions.
Table stream_table(const ColumnData& data);

/// The table as CSV: comma-separated, LF line ends, a cell quoted when it holds
/// a comma, a quote or a line break.
std::string to_csv(const Table& table);

/// A unit label without its trailing blanks.
std::string unit_text(const std::string& label);

/// The shortest text that reads back to `value` ("nan", "inf" for those).
std::string number_text(double value);

} // namespace colfile
