// Integer square root and hypotenuses.
#include "internal/arith.h"
#include "vivavoru61.h"

#include <cmath>

extern "C" {

VV_API int32_t VV_CALL sqrt_int(uint32_t a) {
    // r = floor(sqrt(a)), taken from the double-precision root: sqrt is
    // correctly rounded, and for a below 2^32 the root of a non-square lies
    // at least 1 / 2^17 below the next integer, far more than the rounding
    // error near 65536 (2^-36), so the conversion truncates to r exactly.
    // The result is the nearest integer: r + 1 when a - r^2 exceeds r, the
    // value the two-bits-at-a-time root with its final correction gives.
    const uint32_t r = static_cast<uint32_t>(std::sqrt(static_cast<double>(a)));
    return static_cast<int32_t>(a - r * r > r ? r + 1 : r);
}

VV_API int32_t VV_CALL hypot_int(int32_t x, int32_t y) {
    return sqrt_int(static_cast<uint32_t>(vv::wadd(vv::wmul(x, x), vv::wmul(y, y))));
}

VV_API int32_t VV_CALL hypot_int_3d(int32_t x, int32_t y, int32_t z) {
    int32_t sum = vv::wadd(vv::wadd(vv::wmul(x, x), vv::wmul(y, y)), vv::wmul(z, z));
    return sqrt_int(static_cast<uint32_t>(sum));
}

VV_API float VV_CALL hypot_F3(float x, float y, float z) {
    double dx = x, dy = y, dz = z;
    return static_cast<float>(std::sqrt((dx * dx + dy * dy) + dz * dz));
}

}  // extern "C"
