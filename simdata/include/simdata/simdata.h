#pragma once
// The simulation data access layer: opens a simulation through the toolkit,
// catalogues its blocks and extracts one column into the records, which it
// owns for the whole run.

#include "simdata/errors.h"
#include "simdata/paths.h"
#include "simdata/records.h"
#include "simdata/toolkit.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace simdata {

/// Writes the column data file: Error::None when it was saved, else
/// Error::SaveOutput. The path may be lengthened (an extension appended).
using ColumnWriter =
    std::function<Error(std::string& path, const COLUMN&, const ASPSIMINFO&, const UNITS&)>;

class SimData {
  public:
    SimData(Toolkit& toolkit, ColumnWriter writer);

    // Entry points of the conversion driver.

    /// Opens the file, initialises the toolkit with the data files of `datdir` and lists
    /// every block: names as 8-wide fields, types as 12-wide fields (longer texts whole).
    /// Returns None, OpenSummary, InitToolkit or BlockInfo.
    Error getblocks(std::string_view path, std::string_view datdir, i32& count,
                    std::vector<std::string>& names, std::vector<std::string>& types);
    /// getblocks for a simulation that its toolkit has open already, opened by its owner
    /// rather than by path (the built-in toolkit over a document read beforehand): the
    /// same steps after the open. Returns None, InitToolkit or BlockInfo.
    Error listblocks(std::string_view datdir, i32& count, std::vector<std::string>& names,
                     std::vector<std::string>& types);
    /// Extracts `block` and writes it to `outpath` (which may get ".COL" appended).
    Error getdata(std::string_view block, std::string& outpath);
    /// Closes the simulation file.
    void tkclose();

    // The steps, public so that each can be exercised on its own.
    // Each step returns Error::None or the error that ends the conversion;
    // init_toolkit refuses (InitToolkit) unless open_simulation opened the file first.
    Error open_simulation(ASPSIMFILE& file, std::string_view path);
    Error init_toolkit(ASPSIMFILE& file, std::string_view datdir);
    Error read_block_info(ASPSIMINFO& info);
    Error read_column_info(COLUMN& column);
    Error read_units(const COLUMN& column, UNITS& units);
    /// Fills the trays (nstages of them) and the component names.
    Error read_stage_profiles(COLUMN& column);
    /// Fills a material stream; its fractions follow the order of `comp_names`.
    Error read_stream_properties(STREAM& stream, const std::vector<std::string>& comp_names);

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
