#pragma once
// The platform's way of loading a shared library and finding its routines:
// LoadLibraryW/GetProcAddress on Windows, dlopen/dlsym elsewhere.

#include <filesystem>
#include <string>

namespace toolkit::detail {

class Library {
  public:
    Library() = default;
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    /// Loads `name` through the platform's own library search.
    bool open_standard(const std::filesystem::path& name, std::string& error);
    /// Loads the library file `file`; its own dependencies are looked for beside it.
    bool open_file(const std::filesystem::path& file, std::string& error);
    bool is_open() const { return handle_ != nullptr; }
    /// The address of the exported routine `name`, or null.
    void* symbol(const std::string& name) const;
    void close();

  private:
    void* handle_ = nullptr;
};

} // namespace toolkit::detail
