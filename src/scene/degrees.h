// SPDX-License-Identifier: MIT
// Degrees to radians with 3.141592654 / 180, pi to ten digits, not the exact
// pi / 180.  The sines, cosines and light vectors that scene files store and
// that results are compared against depend on this constant, so it must not
// be "corrected".
#pragma once

#include <cstdint>

namespace vv {

constexpr double radians_per_degree = 0.017453292522222223;

inline double radians(int32_t degrees) { return degrees * radians_per_degree; }

}  // namespace vv
