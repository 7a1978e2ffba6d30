#pragma once
// Running one conversion in a child process, through the data layer or the
// real converter, so that a crash, a runaway allocation or a changed user or
// file size limit stays in the child and can be examined from outside.

#include "simdata/toolkit.h"
#include "test_support.h"

#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace hostile {

namespace fs = std::filesystem;

struct ChildOptions {
    bool as_nobody = false;                 ///< drop to an unprivileged user first
    rlim_t file_size_limit = RLIM_INFINITY; ///< RLIMIT_FSIZE, with SIGXFSZ ignored
};

struct Outcome {
    bool exited = false; ///< ended by exit, not by a signal
    int status = -1;     ///< exit status when exited
    int signal = 0;      ///< the terminating signal otherwise
    long peak_kb = 0;    ///< data layer: peak growth of the child; converter: its peak RSS
    /// Converter only: the test process's own RSS when the child was started. The
    /// child counts it until its exec, so a peak at or below it says nothing.
    long parent_rss_kb = 0;

    // Data layer only.
    simdata::i32 error = -1;
    std::string reason;

    // Converter only.
    std::string out, err;

    std::string describe() const;
};

/// getblocks on `input`, then getdata of `block` into `output`, with the
/// built-in toolkit and the real column writer, in a forked child.
Outcome run_data_layer(const fs::path& input, const std::string& block, const fs::path& output,
                       const ChildOptions& options = {});

/// The converter with `args`, in a forked child, environment reduced to
/// LC_ALL=C and PATH.
Outcome run_converter(const std::vector<std::string>& args, const ChildOptions& options = {});

/// Whether the children can run as an unprivileged user (needs root); `why` says why not.
bool can_drop_privileges(std::string& why);
/// Whether the current process runs as root, which ignores permission bits.
bool is_root();

/// The folder's entries, names only, sorted.
std::vector<std::string> entries(const fs::path& folder);
using tsupport::read_file;
using tsupport::write_file;

/// A fresh, empty folder named after the running test, writable by the
/// unprivileged user too; `tag` tells apart several folders of one test.
tsupport::TempFolder test_folder(const std::string& tag = "");

/// The folder of the toolkit's data files that the converter ships.
fs::path data_dir();

/// The column of a generated summary document.
struct Shape {
    int stages = 4;
    int components = 2;
    int feeds = 1;
    int products = 2;
    int blocks = 2;         ///< the column and blocks-1 mixers
    int catalogue = 2;      ///< profile property catalogue entries
    int feed_entries = 0;   ///< pad the first feed's property list to this many entries
    bool non_ascii = false; ///< non-ASCII column and component identifiers
};

/// A valid summary document for `shape`; its column block is column_id(shape).
std::string make_document(const Shape& shape = {});
std::string column_id(const Shape& shape = {});

} // namespace hostile
