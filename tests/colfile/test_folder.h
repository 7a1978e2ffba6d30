#pragma once
// A fresh folder for one test, removed with everything in it afterwards.

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

class TestFolder {
  public:
    TestFolder()
    {
        std::mt19937_64 rng(static_cast<unsigned long long>(
            std::chrono::steady_clock::now().time_since_epoch().count()));
        for (;;) {
            path_ = std::filesystem::temp_directory_path() /
                    ("tessaline-colfile-" + std::to_string(rng() % 1000000000ULL));
            if (std::filesystem::create_directory(path_))
                break;
        }
    }
    ~TestFolder()
    {
        std::error_code ec;
        // Read-only entries left by a test must not keep the folder alive.
        for (const auto& e : std::filesystem::recursive_directory_iterator(path_, ec))
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};
