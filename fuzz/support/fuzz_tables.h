// SPDX-License-Identifier: MIT
// Tables and settings that several fuzz targets build from their input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "vivavoru61.h"

namespace vv_fuzz {

// A malloc block of exactly n elements, so that AddressSanitizer sees a
// read or write one past the end, and the library's block-size checks see
// the table's true capacity.
template <class T>
T *exact_array(size_t n) {
    return static_cast<T *>(std::malloc(n ? n * sizeof(T) : 1));
}

// The view flags from the low three bits of an input byte: bit 0
// DL_PERSPECTIVE, bit 1 DL_DEPTH_OUT, bit 2 DL_ZBUFFER.
inline uint32_t view_flags(uint8_t bits) {
    return (bits & 1 ? DL_PERSPECTIVE : 0u) | (bits & 2 ? DL_DEPTH_OUT : 0u) |
           (bits & 4 ? DL_ZBUFFER : 0u);
}

}  // namespace vv_fuzz
