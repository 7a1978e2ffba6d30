// Faults while the column data file is written, met through getdata and
// through the converter: the save error, no temporary file left behind, and
// an existing file exactly as it was.

#include "support.h"

#include <gtest/gtest.h>

#include <functional>

namespace hostile {
namespace {

struct Fault {
    const char* name;
    /// Prepares the scratch folder; returns the output path the conversion is given.
    std::function<fs::path(const fs::path& dir)> prepare;
    ChildOptions options;
    bool existing_target = false; ///< prepare left a file at the target to keep
    const char* reason = "";      ///< the system's, as the converter gives it
};

std::ostream& operator<<(std::ostream& os, const Fault& f)
{
    return os << f.name;
}

const std::string kEarlier = "a column data file from an earlier conversion\r\n";

fs::path writable_folder(const fs::path& dir)
{
    const fs::path out = dir / "out";
    fs::create_directory(out);
    fs::permissions(out, fs::perms::all);
    return out;
}

// The column is large enough that its file cannot fit under the size limit.
constexpr rlim_t kFileSizeLimit = 8192;

const std::vector<Fault>& faults()
{
    static const std::vector<Fault> all = {
        {"folder_missing",
         [](const fs::path& d) { return d / "out" / "missing" / "COL.COL"; },
         {},
         false,
         "No such file or directory"},
        {"read_only_folder",
         [](const fs::path& d) {
             const fs::path out = writable_folder(d);
             fs::permissions(out, fs::perms::owner_read | fs::perms::owner_exec |
                                      fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
             return out / "COL.COL";
         },
         {.as_nobody = true},
         false,
         "Permission denied"},
        {"read_only_target",
         [](const fs::path& d) {
             const fs::path t = writable_folder(d) / "COL.COL";
             write_file(t, kEarlier);
             fs::permissions(t, fs::perms::owner_read | fs::perms::group_read |
                                    fs::perms::others_read);
             return t;
         },
         {.as_nobody = true},
         true,
         "Permission denied"},
        {"disk_fills_up",
         [](const fs::path& d) { return writable_folder(d) / "COL.COL"; },
         {.file_size_limit = kFileSizeLimit},
         false,
         "File too large"},
        {"disk_fills_up_over_existing",
         [](const fs::path& d) {
             const fs::path t = writable_folder(d) / "COL.COL";
             write_file(t, kEarlier);
             return t;
         },
         {.file_size_limit = kFileSizeLimit},
         true,
         "File too large"},
        {"target_is_a_directory",
         [](const fs::path& d) {
             const fs::path t = writable_folder(d) / "COL.COL";
             fs::create_directory(t);
             write_file(t / "inside.txt", kEarlier);
             return t;
         },
         {},
         false,
         "Is a directory"},
    };
    return all;
}

// What the output's folder holds, and every file's contents, to compare
// before and after.
std::vector<std::pair<std::string, std::string>> snapshot(const fs::path& folder)
{
    std::vector<std::pair<std::string, std::string>> all;
    std::error_code ec;
    if (!fs::exists(folder, ec))
        return all;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec))
        all.emplace_back(fs::relative(it->path(), folder).string(),
                         it->is_regular_file() ? read_file(it->path()) : "<folder>");
    std::sort(all.begin(), all.end());
    return all;
}

class WriteFault : public testing::TestWithParam<Fault> {};

TEST_P(WriteFault, IsTheSaveErrorAndLeavesTheFolderAsItWas)
{
    const Fault& f = GetParam();
    std::string why;
    if (f.options.as_nobody && !is_root())
        GTEST_SKIP() << "needs a user that permission bits apply to: run as root, so that the "
                        "child can drop to an unprivileged user";
    if (f.options.as_nobody && !can_drop_privileges(why))
        GTEST_SKIP() << why;

    const auto scratch = test_folder();
    // 300 stages: the file is several times the size limit.
    const fs::path input = scratch.path() / "column.json";
    write_file(input, make_document({.stages = 300, .components = 10}));
    const fs::path target = f.prepare(scratch.path());
    const fs::path folder = target.parent_path();
    // The nearest existing folder: where a temporary file could appear.
    fs::path watched = folder;
    while (!fs::exists(watched))
        watched = watched.parent_path();
    const auto before = snapshot(watched);

    const std::vector<std::string> args = {
        input.string(), "--block", "COL", "-o", target.string(), "--data-dir", data_dir().string()};
    {
        SCOPED_TRACE("data layer");
        const Outcome r = run_data_layer(input, "COL", target, f.options);
        ASSERT_TRUE(r.exited && r.status == 0) << r.describe();
        EXPECT_EQ(r.error, 30115) << r.describe();
        EXPECT_EQ(snapshot(watched), before);
    }
    {
        SCOPED_TRACE("converter");
        const Outcome r = run_converter(args, f.options);
        ASSERT_TRUE(r.exited) << r.describe();
        EXPECT_EQ(r.status, 1) << r.describe();
        EXPECT_TRUE(r.err.starts_with("error 30115: ")) << r.err;
        // Why, in the system's words, and where.
        EXPECT_NE(r.err.find("  reason: cannot write " + target.string() + ": " + f.reason + "\n"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(snapshot(watched), before);
    }
    if (f.existing_target) {
        EXPECT_EQ(read_file(target), kEarlier);
    }
}

INSTANTIATE_TEST_SUITE_P(Saving, WriteFault, testing::ValuesIn(faults()),
                         [](const testing::TestParamInfo<Fault>& i) { return i.param.name; });

// The same conversions without the fault succeed, so the faults above are
// what made them fail.
TEST(WriteFault, ControlConversionSucceedsUnderTheSameSettings)
{
    const auto scratch = test_folder();
    const fs::path input = scratch.path() / "column.json";
    write_file(input, make_document({.stages = 300, .components = 10}));
    const fs::path target = writable_folder(scratch.path()) / "COL.COL";
    const Outcome r = run_data_layer(input, "COL", target, {.file_size_limit = 1 << 20});
    ASSERT_EQ(r.error, 0) << r.describe();
    EXPECT_GT(fs::file_size(target), kFileSizeLimit);
    std::string why;
    if (can_drop_privileges(why)) {
        fs::remove(target);
        const Outcome n = run_converter({input.string(), "--block", "COL", "-o", target.string(),
                                         "--data-dir", data_dir().string()},
                                        {.as_nobody = true});
        EXPECT_EQ(n.status, 0) << n.describe();
        EXPECT_TRUE(fs::exists(target));
    }
}

} // namespace
} // namespace hostile
