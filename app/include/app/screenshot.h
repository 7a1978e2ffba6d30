#pragma once

#include <QString>

namespace simdata {
class Toolkit;
}

namespace app {

/// Pictures of the program's windows for its documentation: shows the window
/// named `which` (main, block, datdir, message, error, help, about, open, save)
/// with sample content and saves it as a PNG to `file`. 0 on success.
int screenshot(const QString& which, const QString& file, simdata::Toolkit& toolkit);

} // namespace app
