// The back-face test.
#include "draw/facing.h"
#include "draw/plate_view.h"
#include "internal/arith.h"

namespace vv {

bool first_corners(const displist *dl, const point_view &pts, const void *plate,
                   plate_corners &c) {
    if (!dl || !plate || !dl->points) return false;
    int32_t room = plate_room(dl);
    if (room < 3) return false;
    int32_t n = load_i32(plate, obj::vertex_count);
    if (n < 3 || n > room) return false;
    c.p0 = pts.named(vertex_index(plate, 0));
    c.p1 = pts.named(vertex_index(plate, 1));
    c.p2 = pts.named(vertex_index(plate, 2));
    return c.p0 && c.p1 && c.p2;
}

bool first_edges(const displist *dl, const point_view &pts, const void *plate, plate_edges &e) {
    plate_corners c;
    if (!first_corners(dl, pts, plate, c)) return false;
    const point_rec &p0 = *c.p0, &p1 = *c.p1, &p2 = *c.p2;
    e = {wsub(p1.vx, p0.vx), wsub(p1.vy, p0.vy), wsub(p1.vz, p0.vz),
         wsub(p1.vx, p2.vx), wsub(p1.vy, p2.vy), wsub(p1.vz, p2.vz), c.p0};
    return true;
}

}  // namespace vv

extern "C" {

VV_API int32_t VV_CALL displist_IsVisible(const displist *dl, const void *plate) {
    using namespace vv;
    plate_corners c;
    if (!dl || !first_corners(dl, point_view(dl), plate, c)) return 0;
    // N = A x B; its y component alone decides in the parallel view, where
    // every sight line runs along +vy.  In the perspective view the sight
    // line to the plate is P0 itself.  Both signs are exact.
    if (!(dl->flags & DL_PERSPECTIVE)) return normal_y_sign(*c.p0, *c.p1, *c.p2) < 0 ? 1 : 0;
    return normal_dot_sign(*c.p0, *c.p1, *c.p2) < 0 ? 1 : 0;
}

}  // extern "C"
