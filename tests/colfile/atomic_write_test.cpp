// Saving never leaves a half-written file or a stray temporary file, and a
// failed save leaves the file that was there byte for byte as it was.

#include "colfile/atomic_write.h"
#include "colfile/colfile.h"

#include "sample_column.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#ifndef _WIN32
#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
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

    int save(std::string& path)
    {
        const COLUMN col = sample_column(20, 40, {"MATERIAL"}, {"MATERIAL", "MATERIAL"});
        return colfile::save_file(path, col, sample_info(), sample_units());
    }

    TestFolder dir;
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
    EXPECT_EQ(read_bytes(dir.path() / "out.COL" / "inside"), kGoodFile);
    EXPECT_EQ(entries(), std::set<std::string>{"out.COL"});
}

TEST_F(SaveFailure, ExistingFileIsReplacedWhole)
{
    const fs::path target = dir.path() / "out.COL";
    std::ofstream(target, std::ios::binary) << std::string(2'000'000, 'x');
    std::string path = target.string();
    ASSERT_EQ(save(path), 0);
    const COLUMN col = sample_column(20, 40, {"MATERIAL"}, {"MATERIAL", "MATERIAL"});
    EXPECT_EQ(read_bytes(target), colfile::format_file(col, sample_info(), sample_units()));
    EXPECT_EQ(entries(), std::set<std::string>{"out.COL"});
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
    EXPECT_EQ(read_bytes(target), kGoodFile);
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
    EXPECT_EQ(read_bytes(target), kGoodFile);
    EXPECT_EQ(entries(), std::set<std::string>{"out.COL"});
}

TEST_F(SaveFailure, FullDiskKeepsTheOldFile)
{
    const fs::path target = dir.path() / "out.COL";
    write_good_file(target);
    std::string path = target.string();
    const int result = in_child(false, [&] {
        // A file size limit fails writes just as a full disk does.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 100;
        return save(path);
    });
    ASSERT_NE(result, 100);
    EXPECT_EQ(result, colfile::kWriteFailed);
    EXPECT_EQ(read_bytes(target), kGoodFile);
    EXPECT_EQ(entries(), std::set<std::string>{"out.COL"});
}

TEST(AtomicWrite, NewFileFollowsUmaskAndExistingFileKeepsItsMode)
{
    TestFolder dir;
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
    EXPECT_EQ(read_bytes(kept), "new");
}

TEST(AtomicWrite, SymbolicLinkKeepsPointingAtTheReplacedFile)
{
    TestFolder dir;
    fs::create_directory(dir.path() / "real");
    const fs::path real = dir.path() / "real" / "col.COL";
    std::ofstream(real) << "old";
    const fs::path link = dir.path() / "link.COL";
    fs::create_symlink(real, link);
    EXPECT_EQ(colfile::atomic_write(link, "new"), colfile::kWritten);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read_bytes(real), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "real"), fs::directory_iterator()),
              1);
}

#endif

} // namespace
