#pragma once
// Replacing a file so that it is either the old file or the complete new one,
// never a truncated mixture, even when the disk fills up or the program dies
// half-way through.

#include <filesystem>
#include <functional>
#include <string_view>
#include <system_error>

namespace colfile {

/// Results of atomic_write. The values are what save_file returns.
enum AtomicWriteResult : int {
    kWritten = 0,
    kCannotCreate = -1, // the folder is missing or not writable, or the target exists but is
                        // not a writable regular file (directory, read-only file, device)
    kWriteFailed = 1,   // a write to the temporary file failed (disk full, quota, I/O error)
    kFlushFailed = 2,   // flushing or closing the temporary file failed
    kReplaceFailed = 3, // the finished file could not be moved over the target
};

/// Writes `data` to a temporary file in the target's folder, flushes it to the
/// disk and only then renames it over `target`. On any failure the temporary
/// file is removed and an existing target is left as it was. An existing
/// target keeps its permission bits; a symbolic link is followed, so the file
/// it names is the one replaced. `why`, when given, receives the operating
/// system's reason for a failure.
AtomicWriteResult atomic_write(const std::filesystem::path& target, std::string_view data,
                               std::error_code* why = nullptr);

/// Takes the next piece of a file's bytes; false when it could not be written.
using ByteSink = std::function<bool(std::string_view)>;

/// atomic_write for a file produced piece by piece: `produce` hands the bytes
/// in order to the sink it is given and returns false once the sink did (it
/// need not go on then). A large file need not be held in memory whole.
AtomicWriteResult atomic_write(const std::filesystem::path& target,
                               const std::function<bool(const ByteSink&)>& produce,
                               std::error_code* why = nullptr);

} // namespace colfile
