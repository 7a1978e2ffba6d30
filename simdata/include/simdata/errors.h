#pragma once
// The numbered errors of a conversion. 0 is success; every other value that
// reaches the user is looked up in the message catalogue (messages.h).

#include <cstdint>

namespace simdata {

enum class Error : std::int32_t {
    None = 0,
    OpenSummary = 30111,
    InitToolkit = 30112,
    BlockInfo = 30113,
    ColumnInfo = 30114, // a column the file holds that cannot be read as one (its reason below)
    SaveOutput = 30115,
    UnitFeedFlow = 30121,
    UnitTemperature = 30122,
    UnitPressure = 30123,
    UnitLiquidEnthalpy = 30124,
    UnitHeatDuty = 30125,
    UnitMolarEntropy = 30126,
    TrayHeatDuty = 30127,
    TrayTemperature = 30128,
    TrayPressure = 30129,
    TrayLiquidFlow = 30130,
    TrayVapourFlow = 30131,
    TrayLiquidEnthalpy = 30132,
    TrayVapourEnthalpy = 30133,
    TrayEntropy = 30134,
    TrayLiquidComposition = 30135,
    TrayVapourComposition = 30136,
    StreamList = 30137,
    StreamLabel = 30138,
    StreamTemperature = 30139,
    StreamPressure = 30140,
    StreamMolarFlow = 30141,
    StreamVapourFraction = 30142,
    StreamEnthalpy = 30143,
    StreamEntropy = 30144,
    StreamComposition = 30145,
    StreamTooManyEntries = 30146,
    TooManyComponents = 30147,
    TooManyStages = 30148,
    ColumnStreams = 30149,
    StreamNamesTypes = 30150,
    StreamPorts = 30151,
    PumpArounds = 30152,
    ColumnProperties = 30153,
};

constexpr std::int32_t code(Error e)
{
    return static_cast<std::int32_t>(e);
}

} // namespace simdata
