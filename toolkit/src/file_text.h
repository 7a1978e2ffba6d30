#pragma once
// A file's bytes, read only: mapped into memory where the platform can, so
// that nothing is copied and nothing allocated for them.

#include <filesystem>
#include <string>
#include <string_view>

namespace toolkit::detail {

class FileText {
  public:
    enum class Result { Read, CannotOpen, CannotRead };

    FileText() = default;
    ~FileText();
    FileText(const FileText&) = delete;
    FileText& operator=(const FileText&) = delete;

    /// Reads the file at `path`. On failure `error` completes the sentence
    /// "cannot open FILE" (missing, a directory, refused) or "cannot read FILE".
    Result open(const std::filesystem::path& path, std::string& error);

    std::string_view text() const { return text_; }

  private:
    std::string_view text_;
    void* mapped_ = nullptr;
    std::size_t mapped_size_ = 0;
    std::string read_; // where the file was read instead of mapped
};

} // namespace toolkit::detail
