#pragma once
// How the binding hands arguments to the vendor's library and back: input
// texts blank-padded to their field width, output fields and arrays owned by
// the binding and sized from the counts the library reported, then copied into
// the caller's spans as far as they go.

#include "toolkit/vendor_abi.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit::detail {

/// The larger of a count the caller asked for (negative counts as 0) and one
/// the library reported before.
inline std::size_t at_least(std::int32_t asked, std::optional<std::int32_t> known)
{
    std::int32_t n = std::max<std::int32_t>(asked, 0);
    if (known)
        n = std::max(n, *known);
    return static_cast<std::size_t>(n);
}

/// An input text for the library: blank-padded to at least its field width so
/// that a library reading the whole field stays inside the buffer, passed with
/// the length of the text itself.
class InText {
  public:
    InText(std::string_view text, std::size_t width)
        : buf_(std::max(text.size(), width), ' '), len_(text.size())
    {
        text.copy(buf_.data(), text.size());
    }
    const char* data() const { return buf_.data(); }
    abi::len len() const { return static_cast<abi::len>(len_); }

  private:
    std::string buf_;
    std::size_t len_;
};

/// Output fields owned by the binding: room for `count` fields of `width`
/// characters. They start as a copy of the caller's span (blanks beyond it), so
/// that whatever the library leaves alone, say on a failure, reaches the caller
/// unchanged, exactly as if the library had been handed the caller's storage.
class OutFields {
  public:
    OutFields(std::span<const char> initial, std::size_t count, std::size_t width)
        : buf_(std::max<std::size_t>(count, 1) * width, ' '), width_(width)
    {
        std::copy_n(initial.data(), std::min(initial.size(), buf_.size()), buf_.data());
    }
    char* data() { return buf_.data(); }
    abi::len width() const { return static_cast<abi::len>(width_); }
    void copy_to(std::span<char> dest, std::size_t count) const
    {
        const std::size_t n = std::min({count * width_, dest.size(), buf_.size()});
        std::copy_n(buf_.data(), n, dest.data());
    }

  private:
    std::string buf_;
    std::size_t width_;
};

/// Output numbers owned by the binding, like OutFields.
template <class T> class OutArray {
  public:
    OutArray(std::span<const T> initial, std::size_t count)
        : buf_(std::max<std::size_t>(count, 1), T{})
    {
        std::copy_n(initial.data(), std::min(initial.size(), buf_.size()), buf_.data());
    }
    T* data() { return buf_.data(); }
    void copy_to(std::span<T> dest, std::size_t count) const
    {
        const std::size_t n = std::min({count, dest.size(), buf_.size()});
        std::copy_n(buf_.data(), n, dest.data());
    }

  private:
    std::vector<T> buf_;
};

} // namespace toolkit::detail
