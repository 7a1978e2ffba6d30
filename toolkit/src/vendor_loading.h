#pragma once
// Where the binding looks for the vendor's library, and the library once found:
// loaded, with all 19 routines resolved.

#include "toolkit/vendor_abi.h"
#include "vendor_library.h"

#include <filesystem>
#include <string>
#include <vector>

namespace toolkit::detail {

/// The library's 19 routines.
struct Routines {
    abi::TKOPEN_fn TKOPEN = nullptr;
    abi::TKINIT_fn TKINIT = nullptr;
    abi::TKINFO_fn TKINFO = nullptr;
    abi::TKBIDS_fn TKBIDS = nullptr;
    abi::TKCNTN_fn TKCNTN = nullptr;
    abi::TKCNCT_fn TKCNCT = nullptr;
    abi::TKPORT_fn TKPORT = nullptr;
    abi::TKNICS_fn TKNICS = nullptr;
    abi::TKPROF_fn TKPROF = nullptr;
    abi::TKPROP_fn TKPROP = nullptr;
    abi::TKPRO1_fn TKPRO1 = nullptr;
    abi::TKPRO2_fn TKPRO2 = nullptr;
    abi::TKNCOL_fn TKNCOL = nullptr;
    abi::TKTREP_fn TKTREP = nullptr;
    abi::TKNTPR_fn TKNTPR = nullptr;
    abi::TKTPRP_fn TKTPRP = nullptr;
    abi::TKNSPR_fn TKNSPR = nullptr;
    abi::TKSPRP_fn TKSPRP = nullptr;
    abi::TKCLOS_fn TKCLOS = nullptr;
};

/// The library file's name on this platform.
const char* vendor_library_name();

class VendorLibrary {
  public:
    /// Directories looked in after the platform's own search.
    std::vector<std::filesystem::path> configured_dirs;
    /// The directory of the data files of the last TKINIT, looked in after them.
    std::filesystem::path tkinit_dir;

    /// Every directory looked in after the platform's own search, in order.
    std::vector<std::filesystem::path> dirs() const;
    /// Loads the library and resolves its routines unless already done. On
    /// failure `reason` says what was missing where.
    bool load(std::string& reason);
    bool is_open() const { return lib_.is_open(); }
    /// Its full path, or its bare name when the platform's own search found it.
    const std::filesystem::path& path() const { return path_; }
    const Routines& routines() const { return r_; }

  private:
    Library lib_;
    std::filesystem::path path_;
    Routines r_;

    bool try_place(bool standard, const std::filesystem::path& file,
                   std::vector<std::string>& looked);
};

} // namespace toolkit::detail
