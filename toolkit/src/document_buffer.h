#pragma once
// The memory one summary document is read and parsed in: its text and, right
// after it, the parse tree.

#include <cstddef>
#include <istream>
#include <memory>

namespace toolkit::detail {

/// One mapping that the kernel may back with huge pages: touching a few
/// megabytes page by page costs more than parsing them.
class Scratch {
  public:
    explicit Scratch(std::size_t size);
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    char* data() { return data_; }
    std::size_t size() const { return size_; }

  private:
    std::size_t size_;
    char* data_ = nullptr;
    bool mapped_ = false;
    std::unique_ptr<char[]> owned_;
};

/// Room for a text of `length` bytes, four NULs after it, and the parse tree
/// of a typical document.
std::size_t scratch_size(std::size_t length);

/// Reads `in` whole into a scratch area of the right size; `length` is the
/// number of bytes read. False when reading failed.
bool read_whole(std::istream& in, std::unique_ptr<Scratch>& scratch, std::size_t& length);

} // namespace toolkit::detail
