#pragma once
// What a conversion needs from the simulation data layer: the three entry
// points of one conversion.

#include "simdata/warnings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace conversion {
class Session;
}

namespace app {

class ConversionData {
  public:
    virtual ~ConversionData() = default;

    /// Opens the simulation and lists its blocks; 0 or an error number.
    virtual std::int32_t getblocks(std::string_view path, std::string_view datdir,
                                   std::int32_t& count, std::vector<std::string>& names,
                                   std::vector<std::string>& types) = 0;
    /// Extracts `block` and writes it to `outpath`; 0 or an error number.
    virtual std::int32_t getdata(std::string_view block, std::string& outpath) = 0;
    /// Closes the simulation file.
    virtual std::int32_t tkclose() = 0;
    /// The toolkit's one-line reason for its last failure; empty when it gave none.
    virtual std::string reason() const { return {}; }
    /// Whether the open simulation's block `block` (without trailing blanks)
    /// is a column; true when it cannot be told.
    virtual bool is_column(std::string_view block) { return !block.empty(); }
    /// The full name in the file of block `id` of the open simulation; empty
    /// when the file gives none.
    virtual std::string block_name(std::string_view id) const
    {
        (void)id;
        return {};
    }
    /// What keeps block `id` of the open simulation from converting, in a few
    /// words for the block list ("no results"); empty for a block that reads.
    virtual std::string block_mark(std::string_view id) const
    {
        (void)id;
        return {};
    }
    /// Who reads the simulator's own files from the next open on: "auto" (the
    /// vendor's library where it is found), "builtin" or "vendor".
    virtual void choose_reader(const std::string& choice) { (void)choice; }
    /// Which reader read the open simulation, when it is one of the simulator's
    /// own files; empty otherwise.
    virtual std::string reader() const { return {}; }
    /// What the reading of the open simulation estimated or found doubtful
    /// for block `block` (without trailing blanks), and for the whole file.
    virtual std::vector<simdata::Warning> warnings(std::string_view block) const
    {
        (void)block;
        return {};
    }
};

/// The conversion session of the core.
class SimDataConversion final : public ConversionData {
  public:
    explicit SimDataConversion(conversion::Session& session) : session_(session) {}

    std::int32_t getblocks(std::string_view path, std::string_view datdir, std::int32_t& count,
                           std::vector<std::string>& names,
                           std::vector<std::string>& types) override;
    std::int32_t getdata(std::string_view block, std::string& outpath) override;
    std::int32_t tkclose() override;
    std::string reason() const override;
    bool is_column(std::string_view block) override;
    std::string block_name(std::string_view id) const override;
    std::string block_mark(std::string_view id) const override;
    std::vector<simdata::Warning> warnings(std::string_view block) const override;
    void choose_reader(const std::string& choice) override;
    std::string reader() const override;

  private:
    conversion::Session& session_;
};

} // namespace app
