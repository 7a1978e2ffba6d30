#pragma once
// What a conversion needs from the simulation data layer: the three entry
// points of one conversion.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace simdata {
class SimData;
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
};

/// The data layer proper.
class SimDataConversion final : public ConversionData {
  public:
    explicit SimDataConversion(simdata::SimData& data) : data_(data) {}

    std::int32_t getblocks(std::string_view path, std::string_view datdir, std::int32_t& count,
                           std::vector<std::string>& names,
                           std::vector<std::string>& types) override;
    std::int32_t getdata(std::string_view block, std::string& outpath) override;
    std::int32_t tkclose() override;

  private:
    simdata::SimData& data_;
};

} // namespace app
