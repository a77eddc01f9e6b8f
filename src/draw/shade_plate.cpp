// SPDX-License-Identifier: MIT
// Flat shading of a plate from the angle between its normal and the light.
#include <cstddef>
#include <cstdint>

#include "draw/facing.h"
#include "draw/plate_view.h"
#include "draw/shading.h"
#include "geomutil/length_f3.h"
#include "internal/arith.h"

namespace {

// The cosine between the plate's normal and the light, held as a float; 0
// when either has no length.
float light_cosine(const displist *dl, const vv::exact_edges &e, bool turned) {
    // The same normal as the back-face test, from the same exact edges (a
    // difference of two view coordinates needs 33 bits, which a double holds
    // exactly), formed in double precision and kept as 32-bit floats.  Edges
    // wrapped in 32 bits would turn the normal of a long plate around and
    // shade a face that the back-face test sees as seen from behind.
    double ax = double(e.ax), ay = double(e.ay), az = double(e.az), bx = double(e.bx),
           by = double(e.by), bz = double(e.bz);
    float nx = static_cast<float>(ay * bz - az * by);
    float ny = static_cast<float>(az * bx - ax * bz);
    float nz = static_cast<float>(ax * by - ay * bx);
    float length = vv::length_f3(nx, ny, nz);  // hypot_F3, without the exported entry
    if (length == 0.0f || dl->light_len == 0.0f) return 0.0f;
    double c = (double{nx} * dl->light_x + double{ny} * dl->light_y + double{nz} * dl->light_z) /
               (double{length} * dl->light_len);
    // The turned normal -N gives exactly -c: negation is exact at every
    // rounding of the products, the sums and the quotient.
    if (turned) c = -c;
    // Rounding can put a parallel normal a hair above 1, which would give one
    // shade past the range; nothing clamps from below, a negative cosine is
    // the lowest shade anyway.
    if (c > 1.0) c = 1.0;
    return static_cast<float>(c);
}

int32_t shade_of(const displist *dl, float c, int32_t first, int32_t count) {
    if (dl->flags & DL_DEPTH_OUT) {  // seven levels, 1 to 7
        int32_t k = vv::trunc_i32(double{c} * 6.0);
        return (k < 0 ? 0 : k) + 1;
    }
    int32_t k = vv::trunc_i32(static_cast<double>(vv::wsub(count, 1)) * double{c});
    return vv::wadd(first, k < 0 ? 0 : k);
}

// point_distribute reads the indices as an int32_t array; a record of a
// size that is not a multiple of 4 leaves them unaligned, so they are handed
// over through an aligned copy, a block at a time.  Only indices that name
// points receive the shade: a plate from a scene file may list others.
void distribute(const vv::point_view &pts, const void *plate, int32_t n, int32_t shade) {
    const unsigned char *at = static_cast<const unsigned char *>(plate) + vv::obj::vertex_index;
    if (reinterpret_cast<uintptr_t>(at) % alignof(int32_t) == 0) {
        vv::distribute_shade(pts.points, pts.count, reinterpret_cast<const int32_t *>(at), n, shade);
        return;
    }
    int32_t block[64];
    for (int32_t done = 0; done < n;) {
        int32_t m = n - done < 64 ? n - done : 64;
        for (int32_t k = 0; k < m; ++k) block[k] = vv::vertex_index(plate, done + k);
        vv::distribute_shade(pts.points, pts.count, block, m, shade);
        done += m;
    }
}

}  // namespace

namespace vv {

bool shade_plate(displist *dl, const point_view &pts, void *plate, int32_t first, int32_t count,
                 bool turned, shade_points points, int32_t &shade_out) {
    int32_t room = plate_room(dl);
    if (room < 0) return false;  // the record has no room for a shade
    plate_corners corners;
    float c = first_corners(dl, pts, plate, corners)
                  ? light_cosine(dl, exact_edges_of(*corners.p0, *corners.p1, *corners.p2), turned)
                  : 0.0f;
    int32_t shade = shade_of(dl, c, first, count);
    store_i32(plate, obj::shade, shade);
    int32_t n = load_i32(plate, obj::vertex_count);
    shade_out = shade;
    if (!pts.points || n <= 0 || n > room) return false;
    if (points == shade_points::add) distribute(pts, plate, n, shade);
    return true;
}

}  // namespace vv

extern "C" {

VV_API void VV_CALL displist_shade_plate(displist *dl, void *plate, int32_t first, int32_t count) {
    if (!dl || !plate) return;
    int32_t shade;
    vv::shade_plate(dl, vv::point_view(dl), plate, first, count, false, vv::shade_points::add, shade);
}

}  // extern "C"
