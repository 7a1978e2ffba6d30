#include "app/datdir.h"

namespace app {

std::string DATDIR = ".";

} // namespace app
