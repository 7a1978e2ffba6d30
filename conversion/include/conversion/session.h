#pragma once
// One conversion session: opens a simulation file through the toolkit, lists
// its blocks as every front end shows them, tells which are columns and which
// cannot convert, converts one block into a column data file and says what was
// estimated or doubtful. The desktop program, tessaline-convert and the tools
// are front ends over it.

#include "simdata/simdata.h"
#include "simdata/warnings.h"
#include "toolkit/builtin.h"
#include "toolkit/document.h"
#include "toolkit/vendor.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace conversion {

struct FileFormat;

/// One block of the open simulation.
struct Block {
    std::string name;      ///< as the toolkit lists it: an 8-wide field (longer names whole)
    std::string type;      ///< a 12-wide field
    std::string id;        ///< the name without its trailing blanks: what converts it
    std::string full_name; ///< the block's full name in the file; empty when it gives none
    std::string mark;      ///< what keeps it from converting ("no results"); empty if nothing
    bool column = false;   ///< whether the toolkit counts a column in it

    /// How the block list and --list show it: `DC-02 (CHEMSEP) "Column 2" [no results]`.
    std::string entry() const;
};

class Session {
  public:
    /// Who reads a file.
    enum class Mode {
        Auto,    ///< the built-in reader of its format; for the simulator's own files the
                 ///< vendor's library where it loads; a file of no format the library too
        Builtin, ///< never the vendor's library: a file of no format goes to the summary
                 ///< document reader, which says why it cannot read it
        Vendor,  ///< always the vendor's library
    };

    /// Reads each file by the built-in reader of its format (formats.h), opened in the
    /// built-in toolkit, or by the vendor's library, looked for in `vendor_dirs` and in the
    /// data directory of each open, as `mode` says.
    explicit Session(Mode mode = Mode::Auto, std::vector<std::filesystem::path> vendor_dirs = {});
    /// Reads every file through `toolkit`, which must outlive the session.
    explicit Session(simdata::Toolkit& toolkit);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    /// Opens the simulation at `path` (UTF-8) with the data files of `datdir` and lists its
    /// blocks. 0, or the error number (30111, 30112, 30113); reason() may say more.
    simdata::i32 open(std::string_view path, std::string_view datdir);
    /// The blocks of the open simulation, in the file's order; none before an open.
    const std::vector<Block>& blocks() const { return blocks_; }
    /// The block called `name` (its id, else its full name); null when there is none.
    const Block* find(std::string_view name) const;
    /// Converts block `id` into the column data file `path` (which may get ".COL"
    /// appended). 0 or the error number; reason() may say more.
    simdata::i32 convert(std::string_view id, std::string& path);
    /// The open simulation's warnings for block `id` and for the whole file; every
    /// block's when `id` is empty.
    std::vector<simdata::Warning> warnings(std::string_view id = {}) const;
    /// Whether any number of block `id` (every block's when empty) was estimated.
    bool estimated(std::string_view id = {}) const;
    /// The one-line reason of the latest failure; empty when none was given. A
    /// file that could not be saved names its path and the system's reason.
    std::string reason() const;
    /// The summary document the open DWSIM flowsheet or ChemSep column file became; null
    /// for any other file.
    const toolkit::Document* document() const;
    /// Closes the simulation file, if one is open.
    void close();

    /// Chooses who reads the simulator's own files from the next open on (a session that
    /// was given no toolkit only).
    void set_mode(Mode mode);
    /// Which reader read the open file, when it is one of the simulator's own files: "the
    /// built-in Aspen Plus reader" or "the vendor's toolkit library"; empty for any other
    /// file, and when none is open.
    std::string reader() const;

    /// The data layer over the toolkit of the latest open, for the steps a test runs on
    /// their own.
    simdata::SimData& data() { return *data_; }
    /// The toolkit that answers for the open file.
    simdata::Toolkit& toolkit() { return *toolkit_; }

  private:
    /// Who reads a file: the reader of a format, the vendor's library, or nobody.
    struct Choice {
        const FileFormat* format = nullptr;
        bool vendor = false;
        std::string refusal; ///< why nobody reads it, when neither of the above does
    };

    std::string size_mark(std::string_view id);
    /// Saves the column data file, keeping the reason of a failure.
    simdata::ColumnWriter writer();
    /// Who reads `file` (`path` as given) in the session's mode.
    Choice choose(const std::filesystem::path& file, std::string_view path);
    /// Opens the simulation at `path` as choose() says and lists its blocks as
    /// SimData::getblocks does: 0 or the error number.
    simdata::i32 read(std::string_view path, std::string_view datdir, simdata::i32& count,
                      std::vector<std::string>& names, std::vector<std::string>& types);
    /// Makes `toolkit` the one that answers, with a data layer over it.
    void use(simdata::Toolkit& toolkit);

    simdata::Toolkit* const given_ = nullptr; // the toolkit every file is read through, if any
    Mode mode_ = Mode::Auto;
    std::vector<std::filesystem::path> vendor_dirs_;
    toolkit::BuiltinToolkit builtin_;
    toolkit::VendorToolkit vendor_;
    simdata::Toolkit* toolkit_ = nullptr; // builtin_, vendor_ or given_: the one answering
    std::optional<simdata::SimData> data_;
    const FileFormat* format_ = nullptr; // the format whose reader read the open file
    std::vector<simdata::Warning> warnings_;
    std::optional<toolkit::Document> kept_; // the document of the open flowsheet
    std::vector<Block> blocks_;
    bool open_ = false;
    std::string open_reason_; // why the latest open failed before the data layer was asked
    std::string save_reason_; // why the latest conversion's file could not be saved
};

} // namespace conversion
