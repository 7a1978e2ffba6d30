#pragma once

#include "conversion/session.h"

#include <optional>
#include <string>

namespace app {

class Dialogs;

/// Runs one conversion from the data folder to its outcome, which it has shown:
/// the success message or the numbered message of the first failure. `datdir`
/// may be settled anew and keeps its value for the next conversion; `simulation`,
/// when given, is read without asking for a file. Nothing when the person
/// cancelled before the conversion ended. The simulation is closed again.
std::optional<conversion::Outcome> convert_file(conversion::Session& session, Dialogs& dialogs,
                                                std::string& datdir,
                                                std::optional<std::string> simulation = {});

} // namespace app
