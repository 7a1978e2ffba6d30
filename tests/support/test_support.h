#pragma once
// Pieces every test folder needs: temporary folders, whole-file reading and
// writing, UTF-8 paths, the project's data folders and running a child
// process.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tsupport {

namespace fs = std::filesystem;

/// The path named by UTF-8 text, and the UTF-8 text of a path.
fs::path from_utf8(std::string_view text);
std::string utf8(const fs::path& p);

/// The whole file as bytes; empty when it cannot be read.
std::string read_file(const fs::path& p);
/// Replaces the file with `bytes`; throws when it cannot be written.
void write_file(const fs::path& p, std::string_view bytes);

/// A fresh, empty folder under the system's temporary folder, removed with
/// everything in it (read-only entries too) by the destructor. Test processes
/// run side by side, so the name carries a random part; `tag` makes it
/// readable.
class TempFolder {
  public:
    enum class Access { owner, everyone };
    explicit TempFolder(std::string_view tag = "", Access access = Access::owner);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return path_; }
    /// The path of `name` (UTF-8) inside the folder.
    fs::path operator/(std::string_view name) const { return path_ / from_utf8(name); }
    /// Writes `bytes` to `name` (UTF-8) in the folder and returns its path.
    fs::path write(std::string_view name, std::string_view bytes) const;

  private:
    fs::path path_;
};

/// The project's folders as the build knows them.
fs::path test_data();           ///< tests/data
fs::path examples();            ///< examples
fs::path toolkit_data();        ///< the built-in toolkit's data files in the build tree
fs::path toolkit_data_source(); ///< the same files where they are kept, toolkit/data
fs::path fault_documents();     ///< the faulty documents as files, written by the build
fs::path converter();           ///< the built command-line converter (empty when not built)
/// The kept conversion of the document `name` (debutaniser, plant, column) under
/// tests/data/conversions: the column data file it must convert to.
fs::path kept_conversion(std::string_view name);

#ifndef _WIN32
/// How a child process ended, with everything it wrote.
struct ChildResult {
    bool exited = false; ///< ended by exit, not by a signal
    int status = -1;     ///< exit status when exited
    int signal = 0;      ///< the terminating signal otherwise
    std::string out, err;
};

struct ChildOptions {
    fs::path cwd;                           ///< working folder (default: this process's)
    std::map<std::string, std::string> env; ///< set in the child
    std::vector<std::string> unset;         ///< removed from the child's environment
};

/// Runs `program` with `args` and waits for it; standard input is empty.
ChildResult run_child(const fs::path& program, const std::vector<std::string>& args,
                      const ChildOptions& options = {});
#endif

} // namespace tsupport
