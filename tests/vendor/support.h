#pragma once
// Shared helpers of the vendor binding tests.

#include "simdata/simdata.h"
#include "simdata/toolkit.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vendor_test {

// Number formatting in the transcripts and in the converter must not follow
// the user's locale.
inline const bool kCLocale = std::setlocale(LC_ALL, "C") != nullptr;

namespace fs = std::filesystem;
using simdata::i32;

using tsupport::from_utf8;
using tsupport::utf8;

/// The directory of the complete test double library, and of the one lacking TKPRO2.
inline fs::path double_dir()
{
    return from_utf8(VENDOR_DOUBLE_DIR);
}
inline fs::path lacking_dir()
{
    return from_utf8(VENDOR_LACKING_DIR);
}
/// The built-in toolkit's data files.
inline std::string data_dir()
{
    return tsupport::utf8(tsupport::toolkit_data());
}
inline std::string test_document()
{
    return tsupport::utf8(tsupport::test_data() / "vendor" / "column.json");
}

inline void set_env(const char* name, const std::string& value)
{
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    if (value.empty())
        unsetenv(name);
    else
        setenv(name, value.c_str(), 1);
#endif
}

/// Output buffers with guard cells on both sides: a toolkit writing outside the
/// span it is handed changes a guard, and the transcript says so.
template <class T> class Guarded {
  public:
    Guarded(std::size_t n, T fill, T guard) : cells_(n + 2 * kGuard, guard), guard_(guard)
    {
        std::fill(cells_.begin() + kGuard, cells_.end() - kGuard, fill);
        n_ = n;
    }
    std::span<T> span() { return {cells_.data() + kGuard, n_}; }
    bool guards_intact() const
    {
        for (std::size_t i = 0; i < kGuard; ++i)
            if (cells_[i] != guard_ || cells_[kGuard + n_ + i] != guard_)
                return false;
        return true;
    }

  private:
    static constexpr std::size_t kGuard = 32;
    std::vector<T> cells_;
    std::size_t n_ = 0;
    T guard_;
};

/// A readable record of every output of a series of requests.
class Transcript {
  public:
    Transcript& text(std::string_view label, std::span<const char> s)
    {
        out_ += std::string(label) + "=[" + std::string(s.data(), s.size()) + "] ";
        return *this;
    }
    Transcript& num(std::string_view label, double v)
    {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g", v);
        out_ += std::string(label) + "=" + buf + " ";
        return *this;
    }
    template <class T> Transcript& nums(std::string_view label, std::span<const T> v)
    {
        out_ += std::string(label) + "={";
        for (const T& x : v) {
            char buf[40];
            std::snprintf(buf, sizeof buf, "%.17g ", static_cast<double>(x));
            out_ += buf;
        }
        out_ += "} ";
        return *this;
    }
    template <class T> Transcript& guarded(std::string_view label, Guarded<T>& g)
    {
        if (!g.guards_intact())
            out_ += "WRITTEN OUTSIDE " + std::string(label) + " ";
        return *this;
    }
    const std::string& str() const { return out_; }

  private:
    std::string out_;
};

/// Opens `path` and initialises the toolkit with the built-in data files, as the
/// data layer does.
inline void open_and_init(simdata::Toolkit& tk, const std::string& path, i32& open_status,
                          i32& init_status)
{
    open_status = init_status = 0;
    tk.TKOPEN(3, path, "SEQUENTIAL", "FORMATTED", 80, "OLD", "READ", open_status);
    const std::string sep(1, simdata::SimData::kSeparator);
    tk.TKINIT("SI", 2, 3, 4, data_dir() + sep + "RCPROPNU.DAT", 5, data_dir() + sep + "RCUNITS.DAT",
              simdata::kMissingValue, init_status);
}

} // namespace vendor_test
