#pragma once
// The integer type of every count, unit number, status and error number the
// toolkit and the records exchange: 32 bits on every platform.

#include <cstdint>

namespace simdata {

using i32 = std::int32_t;

} // namespace simdata
