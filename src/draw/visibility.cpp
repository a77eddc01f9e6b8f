// The back-face test.
#include "internal/arith.h"
#include "draw/plate_view.h"

namespace vv {

bool first_edges(const displist *dl, const point_view &pts, const void *plate, plate_edges &e) {
    if (!dl || !plate || !dl->points) return false;
    int32_t room = plate_room(dl);
    if (room < 3) return false;
    int32_t n = load_i32(plate, obj::vertex_count);
    if (n < 3 || n > room) return false;
    const point_rec *p0 = pts.named(vertex_index(plate, 0));
    const point_rec *p1 = pts.named(vertex_index(plate, 1));
    const point_rec *p2 = pts.named(vertex_index(plate, 2));
    if (!p0 || !p1 || !p2) return false;
    e.ax = wsub(p1->vx, p0->vx);
    e.ay = wsub(p1->vy, p0->vy);
    e.az = wsub(p1->vz, p0->vz);
    e.bx = wsub(p1->vx, p2->vx);
    e.by = wsub(p1->vy, p2->vy);
    e.bz = wsub(p1->vz, p2->vz);
    e.p0 = p0;
    return true;
}

}  // namespace vv

extern "C" {

VV_API int32_t VV_CALL displist_IsVisible(const displist *dl, const void *plate) {
    using namespace vv;
    plate_edges e;
    if (!dl || !first_edges(dl, point_view(dl), plate, e)) return 0;
    // N = A x B; its y component alone decides in the parallel view, where
    // every sight line runs along +vy.
    int32_t ny = wsub(wmul(e.az, e.bx), wmul(e.ax, e.bz));
    if (!(dl->flags & DL_PERSPECTIVE)) return ny < 0 ? 1 : 0;
    // In the perspective view the sight line to the plate is P0 itself.
    int32_t nx = wsub(wmul(e.ay, e.bz), wmul(e.az, e.by));
    int32_t nz = wsub(wmul(e.ax, e.by), wmul(e.ay, e.bx));
    int32_t dot = wadd(wadd(wmul(nx, e.p0->vx), wmul(ny, e.p0->vy)), wmul(nz, e.p0->vz));
    return dot < 0 ? 1 : 0;
}

}  // extern "C"
