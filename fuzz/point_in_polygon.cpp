// SPDX-License-Identifier: MIT
// Fuzz target: the point-in-polygon tests on arbitrary polygons, and the
// integer square root and hypotenuses beside them.
//
// Input, in reading order:
//   u8  vertex count n (0..64)
//   u16 high half of PtInPoly's count (only the low 16 bits count)
//   u8  count mode: bit 0 hands the boundary tests a negative count
//   i32 point x, y; i32 edge_result
//   n x (i32 x, i32 y)      integer vertices
//   u8  float mode: bit 0 takes the float polygon from raw bit patterns
//       (NaNs and infinities included), else from the integer one
//   f32 point x, y, then n x (f32 x, f32 y) in raw mode
//   u32 square-root argument; i32 x, y, z for the hypotenuses
//
// The vertex arrays hold exactly n entries, so a read past the count is
// caught by AddressSanitizer.  Results must be 0, 1 or edge_result.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "support/fuzz_input.h"
#include "vivavoru61.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

bool is_result(int32_t r, int32_t edge_result) { return r == 0 || r == 1 || r == edge_result; }

// The integer nearest to sqrt(a): (2r - 1)^2 <= 4a < (2r + 1)^2.
void check_sqrt(uint32_t a) {
    int64_t r = sqrt_int(a);
    check(r >= 0 && r <= 65536);
    int64_t four_a = 4 * static_cast<int64_t>(a);
    check(r == 0 || (2 * r - 1) * (2 * r - 1) <= four_a);
    check(four_a < (2 * r + 1) * (2 * r + 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    vv_fuzz::Input in(data, size);
    const int32_t n = in.range(0, 64);
    const uint32_t high = in.u16();
    const bool negative_count = (in.u8() & 1) != 0;
    clip_point p{in.i32(), in.i32()};
    const int32_t edge_result = in.i32();

    std::vector<clip_point> verts(n);
    for (clip_point &v : verts) v = {in.i32(), in.i32()};

    check(PtInPoly(p, verts.data(), static_cast<int32_t>(high << 16 | static_cast<uint32_t>(n))) <= 1);
    // A low half of 0x8000 or more is a negative count: nothing is read.
    check(PtInPoly(p, verts.data(), static_cast<int32_t>(high << 16 | 0x8000u | static_cast<uint32_t>(n))) == 0);

    const int32_t count = negative_count ? -1 - n : n;
    int32_t r_int = point_in_polygon_int(p, verts.data(), count, edge_result);
    check(is_result(r_int, edge_result));
    if (count <= 0) check(r_int == 0);

    std::vector<real_point> rverts(n);
    real_point rp;
    if (in.u8() & 1) {
        rp = {in.f32(), in.f32()};
        for (real_point &v : rverts) v = {in.f32(), in.f32()};
    } else {
        rp = {static_cast<float>(p.x), static_cast<float>(p.y)};
        for (int32_t i = 0; i < n; ++i)
            rverts[i] = {static_cast<float>(verts[i].x), static_cast<float>(verts[i].y)};
    }
    int32_t r_float = point_in_polygon(rp, rverts.data(), count, edge_result);
    check(is_result(r_float, edge_result));
    if (count <= 0) check(r_float == 0);

    check_sqrt(in.u32());
    const int32_t x = in.i32(), y = in.i32(), z = in.i32();
    auto sq = [](int32_t v) { return static_cast<uint32_t>(v) * static_cast<uint32_t>(v); };
    check(hypot_int(x, y) == sqrt_int(sq(x) + sq(y)));
    check(hypot_int_3d(x, y, z) == sqrt_int(sq(x) + sq(y) + sq(z)));
    (void)hypot_F3(rp.x, rp.y, static_cast<float>(z));
    return 0;
}
