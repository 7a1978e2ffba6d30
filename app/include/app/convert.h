#pragma once

#include <string>

namespace app {

class ConversionData;
class ConversionUi;

/// Runs one conversion from the data directory to the success message or the
/// numbered message of the first failure. `datdir` is read and may be settled
/// anew; it keeps its value for the next conversion.
void CONVERT_FILE(ConversionUi& ui, ConversionData& data, std::string& datdir);

} // namespace app
