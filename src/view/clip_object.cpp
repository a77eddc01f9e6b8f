// SPDX-License-Identifier: MIT
// Clipping of a list of point records against the view volume, with plain
// screen points or with z-buffer vertices as output.
#include <cstdint>

#include "internal/arith.h"
#include "view/clip_work.h"
#include "view/projection.h"
#include "vivavoru61.h"

namespace {

// Above this many input vertices a call is refused: every count it accepts
// keeps the working list's count, which can grow to 7.6 times the input in
// the middle of clipping, inside 32 bits.
constexpr int32_t max_count = INT32_MAX / 8;

// The vertex shade: the mean of the plate shades handed to the point.
inline int32_t mean_shade(const point_rec *p) {
    return p->shade_count == 0 ? 0 : vv::tdiv(p->shade_sum, p->shade_count);
}

inline void put_plain(clip_point *out, const point_rec *p) {
    out->x = p->sx;
    out->y = p->sy;
}

inline void put_plain(clip_vertex *out, const point_rec *p) {
    out->x = p->sx;
    out->y = p->sy;
    out->depth = p->vy;
    out->shade = mean_shade(p);
    out->extra = p->extra;
    out->spare = 0;
}

inline void load_attrs(vv::clip_work &w, const point_rec *, clip_point *) {
    w.attr1 = 0;
    w.attr2 = 0;
    w.attr3 = 0;
}

inline void load_attrs(vv::clip_work &w, const point_rec *p, clip_vertex *) {
    w.attr1 = mean_shade(p);
    w.attr2 = p->extra;
    w.attr3 = 0;
}

inline void put_cut(const vv::screen_map &s, clip_point *out, int32_t *depth, const vv::clip_work &w) {
    vv::project(s, &out->x, &out->y, depth, w.vx, w.vy, w.vz);
}

inline void put_cut(const vv::screen_map &s, clip_vertex *out, int32_t *depth, const vv::clip_work &w) {
    vv::project(s, &out->x, &out->y, depth, w.vx, w.vy, w.vz);
    out->depth = w.vy;
    out->shade = w.attr1;
    out->extra = w.attr2;
    out->spare = w.attr3;
}

template <class Out>
int32_t clip_object(const displist *dl, point_rec *const *points, int32_t count, Out *out,
                    int32_t *depths, int32_t closed) {
    if (!dl || !points || !out || count <= 0 || count > max_count) return 0;
    uint32_t all = ~0u, any = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (!points[i]) return 0;
        const uint32_t code = static_cast<uint32_t>(points[i]->outcode);
        all &= code;
        any |= code;
    }
    // Every vertex beyond one and the same plane: nothing is visible.
    if (all != 0) return 0;
    const bool want_depth = (dl->flags & DL_DEPTH_OUT) && depths;

    if (any == 0) {
        // Nothing to cut: the screen positions of the transformation are
        // taken as they are, without projecting again.
        for (int32_t i = 0; i < count; ++i) {
            put_plain(out + i, points[i]);
            if (want_depth) depths[i] = points[i]->sz;
        }
        return count;
    }

    vv::clip_list work(count);
    if (!work.ok()) return 0;
    vv::clip_work *w = work.data();
    for (int32_t i = 0; i < count; ++i) {
        const point_rec *p = points[i];
        w[i].vx = p->vx;
        w[i].vy = p->vy;
        w[i].vz = p->vz;
        load_attrs(w[i], p, out);
        w[i].outcode = p->outcode;
    }
    const int32_t n = vv::clip_planes(dl, work, count, closed);
    // A result longer than the caller's room of 4 x count entries (only a
    // strongly non-convex polygon gets there) is dropped whole rather than
    // cut short into a different shape.
    if (n <= 0 || n > 4 * static_cast<int64_t>(count)) return 0;
    w = work.data();
    const vv::screen_map map = vv::screen_map_of(dl);
    for (int32_t i = 0; i < n; ++i) put_cut(map, out + i, want_depth ? depths + i : nullptr, w[i]);
    return n;
}

}  // namespace

extern "C" {

VV_API int32_t VV_CALL disp_clipObject(const displist *dl, point_rec *const *points,
                                       int32_t count, clip_point *out, int32_t *depths,
                                       int32_t closed) {
    return clip_object(dl, points, count, out, depths, closed);
}

VV_API int32_t VV_CALL disp_clipObject_slow(const displist *dl, point_rec *const *points,
                                            int32_t count, clip_vertex *out, int32_t *depths,
                                            int32_t closed) {
    return clip_object(dl, points, count, out, depths, closed);
}

}  // extern "C"
