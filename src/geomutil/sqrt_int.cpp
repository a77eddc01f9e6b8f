// SPDX-License-Identifier: MIT
// Integer square root and hypotenuses.
//
// sqrt_int is a digit-by-digit root of shifts, ORs, comparisons and
// subtractions on purpose: hosts call it where no floating-point unit exists
// or where they avoid one, so it must not become a rounded double root, though
// that would be faster on machines with one.
#include "geomutil/length_f3.h"
#include "internal/arith.h"
#include "vivavoru61.h"

#include <cmath>

namespace {

// One digit of the shift-and-subtract root: bring in the next two bits of
// the argument and decide the next bit of the root.
struct root_state {
    uint32_t root = 0;
    uint32_t rem = 0;

    void step(uint32_t pair) {
        rem |= pair;
        root <<= 1;
        uint32_t trial = root << 1;
        if (trial < rem) {  // trial is even: trial < rem means trial + 1 <= rem
            rem -= trial + 1;
            root += 1;
        }
        rem <<= 2;
    }
};

}  // namespace

extern "C" {

VV_API int32_t VV_CALL sqrt_int(uint32_t a) {
    root_state s;
    if (a >= 0x10000u) {
        // Leading zero pairs of the upper half would only produce zero bits;
        // start at the first pair that holds a one.
        int top = 15;
        while (((a >> (2 * top)) & 3u) == 0) --top;
        for (int pair = top; pair >= 8; --pair) s.step((a >> (2 * pair)) & 3u);
    }
    for (int pair = 7; pair >= 0; --pair) s.step((a >> (2 * pair)) & 3u);
    // rem holds four times a - root^2: round up when that exceeds root.
    return static_cast<int32_t>((s.root << 2) < s.rem ? s.root + 1 : s.root);
}

VV_API int32_t VV_CALL hypot_int(int32_t x, int32_t y) {
    return sqrt_int(static_cast<uint32_t>(vv::wadd(vv::wmul(x, x), vv::wmul(y, y))));
}

VV_API int32_t VV_CALL hypot_int_3d(int32_t x, int32_t y, int32_t z) {
    int32_t sum = vv::wadd(vv::wadd(vv::wmul(x, x), vv::wmul(y, y)), vv::wmul(z, z));
    return sqrt_int(static_cast<uint32_t>(sum));
}

VV_API float VV_CALL hypot_F3(float x, float y, float z) { return vv::length_f3(x, y, z); }

}  // extern "C"
