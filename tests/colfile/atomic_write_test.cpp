// Saving never leaves a half-written file or a stray temporary file, and a
// failed save leaves the file that was there byte for byte as it was.

#include "colfile/atomic_write.h"
#include "colfile/colfile.h"

#include "sample_column.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#ifndef _WIN32
#include <atomic>
#include <cerrno>
#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using namespace sample;

namespace {

const std::string kGoodFile = "the file from the last successful save\r\n";

class SaveFailure : public ::testing::Test {
  protected:
    void write_good_file(const fs::path& p) { std::ofstream(p, std::ios::binary) << kGoodFile; }

    std::set<std::string> entries() const
    {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path()))
            names.insert(e.path().filename().string());
        return names;
    }

    // A file of 69 KB, written in two pieces; the largest column's (2 MB)
    // in many.
    static COLUMN column(bool largest = false)
    {
        return largest ? sample_column(100, 300, {"MATERIAL"}, {"MATERIAL", "MATERIAL"})
                       : sample_column(20, 40, {"MATERIAL"}, {"MATERIAL", "MATERIAL"});
    }
    int save(std::string& path, bool largest = false)
    {
        return colfile::save_file(path, column(largest), sample_info(), sample_units());
    }

    tsupport::TempFolder dir{"colfile"};
};

TEST_F(SaveFailure, MissingFolderCannotBeCreated)
{
    std::string path = (dir.path() / "missing" / "col1").string();
    EXPECT_EQ(save(path), -1);
    EXPECT_EQ(path, (dir.path() / "missing" / "col1.COL").string());
    EXPECT_TRUE(entries().empty());
}

TEST_F(SaveFailure, DirectoryAtTheTargetIsLeftAlone)
{
    fs::create_directory(dir.path() / "out.COL");
    write_good_file(dir.path() / "out.COL" / "inside");
    std::string path = (dir.path() / "out.COL").string();
    EXPECT_EQ(save(path), -1);
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(tsupport::read_file(dir.path() / "out.COL" / "inside"), kGoodFile);
    EXPECT_EQ(entries(), std::set<std::string>{"out.COL"});
}

TEST_F(SaveFailure, ExistingFileIsReplacedWhole)
{
    for (const bool largest : {false, true}) {
        const fs::path target = dir.path() / "out.COL";
        std::ofstream(target, std::ios::binary) << std::string(3'000'000, 'x');
        std::string path = target.string();
        ASSERT_EQ(save(path, largest), 0);
        // The pieces joined are the text format_file makes in one.
        EXPECT_EQ(tsupport::read_file(target),
                  colfile::format_file(column(largest), sample_info(), sample_units()));
        EXPECT_EQ(entries(), std::set<std::string>{"out.COL"});
    }
}

#ifndef _WIN32

// Runs `fn` in a child process and returns its result. With `unprivileged`,
// the child gives up root first, since root writes through any permission bits.
template <class Fn> int in_child(bool unprivileged, Fn fn)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (unprivileged && geteuid() == 0) {
            const gid_t nogroup = 65534;
            if (setgroups(1, &nogroup) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
                _exit(100);
        }
        _exit(static_cast<unsigned char>(fn()));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status))
        return 101;
    return static_cast<signed char>(WEXITSTATUS(status));
}

TEST_F(SaveFailure, ReadOnlyFileIsNotReplaced)
{
    // The folder is writable, so only the file's own permission can stop the save.
    fs::permissions(dir.path(), fs::perms::all);
    const fs::path target = dir.path() / "out.COL";
    write_good_file(target);
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::string path = target.string();
    const int result = in_child(true, [&] { return save(path); });
    ASSERT_NE(result, 100) << "could not give up root to test permissions";
    EXPECT_EQ(result, -1);
    EXPECT_EQ(tsupport::read_file(target), kGoodFile);
    EXPECT_EQ(entries(), std::set<std::string>{"out.COL"});
}

TEST_F(SaveFailure, ReadOnlyFolderKeepsItsFile)
{
    const fs::path target = dir.path() / "out.COL";
    write_good_file(target);
    fs::permissions(target, fs::perms::all);
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    std::string path = target.string();
    const int result = in_child(true, [&] { return save(path); });
    fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add);
    ASSERT_NE(result, 100) << "could not give up root to test permissions";
    EXPECT_EQ(result, -1);
    EXPECT_EQ(tsupport::read_file(target), kGoodFile);
    EXPECT_EQ(entries(), std::set<std::string>{"out.COL"});
}

TEST_F(SaveFailure, FullDiskKeepsTheOldFile)
{
    // The disk full at the first piece, and half-way through the file.
    for (const rlim_t room : {rlim_t{4096}, rlim_t{1'000'000}}) {
        SCOPED_TRACE(room);
        const fs::path target = dir.path() / "out.COL";
        write_good_file(target);
        std::string path = target.string();
        const int result = in_child(false, [&] {
            // A file size limit fails writes just as a full disk does.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{room, room};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return 100;
            return save(path, true);
        });
        ASSERT_NE(result, 100);
        EXPECT_EQ(result, colfile::kWriteFailed);
        EXPECT_EQ(tsupport::read_file(target), kGoodFile);
        EXPECT_EQ(entries(), std::set<std::string>{"out.COL"});
    }
}

TEST_F(SaveFailure, FailedReplaceKeepsTheOldFile)
{
    // In a sticky folder anyone may write to a world-writable file, but only
    // its owner may rename over it: the new file is complete and then cannot
    // take the old one's place.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to save as another user than the file's owner";
    fs::permissions(dir.path(), fs::perms::all | fs::perms::sticky_bit);
    const fs::path target = dir.path() / "out.COL";
    write_good_file(target);
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::group_write | fs::perms::others_read |
                                fs::perms::others_write);
    const int result =
        in_child(true, [&] { return static_cast<int>(colfile::atomic_write(target, "new\r\n")); });
    ASSERT_NE(result, 100) << "could not give up root";
    EXPECT_EQ(result, colfile::kReplaceFailed);
    EXPECT_EQ(tsupport::read_file(target), kGoodFile);
    EXPECT_EQ(entries(), std::set<std::string>{"out.COL"});
}

TEST(AtomicWrite, NewFileFollowsUmaskAndExistingFileKeepsItsMode)
{
    tsupport::TempFolder dir("colfile");
    const mode_t old_mask = umask(022);
    const fs::path fresh = dir.path() / "fresh";
    EXPECT_EQ(colfile::atomic_write(fresh, "a"), colfile::kWritten);
    umask(old_mask);
    EXPECT_EQ(fs::status(fresh).permissions(), static_cast<fs::perms>(0644));

    const fs::path kept = dir.path() / "kept";
    std::ofstream(kept) << "old";
    fs::permissions(kept, static_cast<fs::perms>(0640));
    EXPECT_EQ(colfile::atomic_write(kept, "new"), colfile::kWritten);
    EXPECT_EQ(fs::status(kept).permissions(), static_cast<fs::perms>(0640));
    EXPECT_EQ(tsupport::read_file(kept), "new");
}

TEST(AtomicWrite, SymbolicLinkKeepsPointingAtTheReplacedFile)
{
    tsupport::TempFolder dir("colfile");
    fs::create_directory(dir.path() / "real");
    const fs::path real = dir.path() / "real" / "col.COL";
    std::ofstream(real) << "old";
    const fs::path link = dir.path() / "link.COL";
    fs::create_symlink(real, link);
    EXPECT_EQ(colfile::atomic_write(link, "new"), colfile::kWritten);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(tsupport::read_file(real), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "real"), fs::directory_iterator()),
              1);
}

#ifdef __linux__
// The disk reports an I/O error only when the file is flushed: the test
// program's own fsync, which the writer's call reaches instead of the C
// library's, fails while `fail_fsync` is set.
std::atomic<bool> fail_fsync{false};
} // namespace

extern "C" int fsync(int fd)
{
    if (fail_fsync) {
        errno = EIO;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace {

TEST_F(SaveFailure, FailedFlushKeepsTheOldFile)
{
    const fs::path target = dir.path() / "out.COL";
    write_good_file(target);
    fail_fsync = true;
    const colfile::AtomicWriteResult result = colfile::atomic_write(target, "new\r\n");
    fail_fsync = false;
    EXPECT_EQ(result, colfile::kFlushFailed);
    EXPECT_EQ(tsupport::read_file(target), kGoodFile);
    EXPECT_EQ(entries(), std::set<std::string>{"out.COL"});
}
#endif

#endif

} // namespace
