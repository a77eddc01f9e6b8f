// Degrees to radians as the library has always converted them: with
// 3.141592654 / 180, not the exact pi / 180.  Stored sines, cosines and light
// vectors depend on this constant, so it must not be "corrected".
#pragma once

#include <cstdint>

namespace vv {

constexpr double radians_per_degree = 0.017453292522222223;

inline double radians(int32_t degrees) { return degrees * radians_per_degree; }

}  // namespace vv
