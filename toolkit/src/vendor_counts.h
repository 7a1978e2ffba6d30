#pragma once
// The counts the vendor's library reported, so that every buffer handed to it
// has room for what it believes it holds, whatever count the caller passes.
// The count requests go through here and note what the library answers; a
// buffer size that needs a count not asked for yet asks for it.

#include "vendor_loading.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace toolkit::detail {

class KnownCounts {
  public:
    using i32 = std::int32_t;

    /// Forgets every count: a new file is open, or none.
    void forget();

    // The count requests, made through `r` and noted.
    void info(const Routines& r, std::span<char> text1, std::span<char> runid, std::span<char> date,
              std::span<char> text4, i32& a, std::span<i32> b, i32& nb, i32& ns, i32& c,
              std::span<i32> d);
    void cntn(const Routines& r, std::string_view block, i32& nin, i32& nout, i32& status);
    void prof(const Routines& r, std::string_view block, i32 column, i32& nstages, i32& ncomp,
              i32& nprops);
    void trep(const Routines& r, std::string_view block, i32 column, i32& npoints, i32& nsets);
    void nspr(const Routines& r, std::string_view stream, i32& nentries, i32& status);

    // The counts, asked for when not known yet. A failed request counts 0.
    i32 nblocks(const Routines& r);
    std::pair<i32, i32> connections(const Routines& r, std::string_view block);
    /// Stages, components and catalogue entries.
    std::array<i32, 3> profile(const Routines& r, std::string_view block, i32 column);
    i32 tray_points(const Routines& r, std::string_view block, i32 column);
    i32 stream_entries(const Routines& r, std::string_view stream);

  private:
    // Keyed by the name without trailing blanks (and the column number).
    std::optional<i32> nblocks_;
    std::map<std::string, std::pair<i32, i32>, std::less<>> connections_;
    std::map<std::pair<std::string, i32>, std::array<i32, 3>> profiles_;
    std::map<std::pair<std::string, i32>, i32> tray_points_;
    std::map<std::string, i32, std::less<>> stream_entries_;
};

} // namespace toolkit::detail
