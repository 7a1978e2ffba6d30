#include "simdata/simdata.h"

namespace simdata {
SimData::SimData(Toolkit& toolkit, ColumnWriter writer)
    : toolkit_(toolkit), writer_(std::move(writer)) {}
} // namespace simdata
