#pragma once
// The folder of the toolkit's data files, kept from one session to the next.

#include <string>

namespace app {

/// `current` when it holds the data files; otherwise the folder confirmed in
/// an earlier session, if it still holds them; otherwise `current`.
std::string remembered_datdir(const std::string& current);

/// Keeps the folder `datdir` names for later sessions, as a whole path, when
/// it holds the data files.
void remember_datdir(const std::string& datdir);

} // namespace app
