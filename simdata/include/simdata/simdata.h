#pragma once
// The simulation data access layer: opens a simulation through the toolkit,
// catalogues its blocks and extracts one column into the records, which it
// owns for the whole run.

#include "simdata/paths.h"
#include "simdata/records.h"
#include "simdata/toolkit.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace simdata {

/// Writes the column data file; returns 0 on success, anything else on failure.
/// The path may be lengthened (an extension appended).
using ColumnWriter =
    std::function<int(std::string& path, const COLUMN&, const ASPSIMINFO&, const UNITS&)>;

class SimData {
  public:
    SimData(Toolkit& toolkit, ColumnWriter writer);

    // Entry points of the conversion driver.

    /// Opens the file, initialises the toolkit with the data files of `datdir` and lists
    /// every block: names as 8-wide fields, types as 12-wide fields (longer texts whole).
    /// Returns 0, 30111, 30112 or 30113.
    i32 getblocks(std::string_view path, std::string_view datdir, i32& count,
                  std::vector<std::string>& names, std::vector<std::string>& types);
    /// Extracts `block` and writes it to `outpath` (which may get ".COL" appended).
    /// Returns 0 or an error number.
    i32 getdata(std::string_view block, std::string& outpath);
    /// Closes the simulation file; always 0.
    i32 tkclose();

    // The steps, public so that each can be exercised on its own.
    i32 open_simulation(ASPSIMFILE& file, std::string_view path);
    i32 init_toolkit(ASPSIMFILE& file, std::string_view datdir);
    i32 read_block_info(ASPSIMINFO& info);
    i32 read_column_info(COLUMN& column);
    i32 read_units(const COLUMN& column, UNITS& units);
    i32 read_stage_profiles(COLUMN& column);
    i32 read_stream_properties(STREAM& stream, i32 ncomponents,
                               const std::array<std::string, MAXCOMPONENTS>& comp_names);

    const ASPSIMFILE& simfile() const { return simfile_; }
    const ASPSIMINFO& siminfo() const { return siminfo_; }
    const COLUMN& column() const { return column_; }
    const UNITS& units() const { return units_; }
    // Mutable access, for tests that set up a record state.
    COLUMN& column() { return column_; }
    ASPSIMFILE& simfile() { return simfile_; }

    /// The one-line reason for the last failure, if there is one: why the block
    /// getdata was asked for cannot be read as a column, else the toolkit's.
    std::string toolkit_reason() const
    {
        return fault_reason_.empty() ? toolkit_.reason() : fault_reason_;
    }
    const Toolkit& toolkit() const { return toolkit_; }

    /// The separator between the data directory and the data file names
    /// (simdata::kPathSeparator, under the name the vendor binding's tests use).
    static constexpr char kSeparator = kPathSeparator;

  private:
    Toolkit& toolkit_;
    ColumnWriter writer_;
    ASPSIMFILE simfile_;
    ASPSIMINFO siminfo_;
    COLUMN column_;
    UNITS units_;
    std::string fault_reason_;
};

} // namespace simdata
