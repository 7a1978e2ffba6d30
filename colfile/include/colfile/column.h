#pragma once
// What a column data file holds: the simulation records it is written from
// and read back into, and the unit conversions it states.

#include "simdata/records.h"

namespace colfile {

/// What the file tells its reader to multiply (and add) to reach SI units.
struct Conversions {
    double flow = 0, temp = 0, pres = 0, enth = 0, entr = 0, heat = 0;
    double temp_offset = 0, pres_offset = 0;
};

/// One column data file, as the reader gives it. The writer takes the same
/// records: the column, the run id, date and counts of `info`, the labels of
/// `units`. The file lists only material streams, each by its position among
/// all feeds (products): the reader puts the listed ones at their positions as
/// streams of type "MATERIAL" and leaves the others without a type.
struct ColumnData {
    simdata::COLUMN column;
    simdata::ASPSIMINFO info; // without a block catalogue: the file states the count only
    simdata::UNITS units;
    Conversions conversions; // as the file states them; the writer writes its own
};

} // namespace colfile
