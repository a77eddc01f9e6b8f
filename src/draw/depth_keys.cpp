// Depth keys, by which a host draws its objects from far to near.
#include <cstddef>

#include "draw/plate_view.h"
#include "internal/arith.h"

namespace {

using vv::wadd;
using vv::wmul;

int32_t squared_length(int32_t x, int32_t y, int32_t z) {
    return wadd(wadd(wmul(x, x), wmul(y, y)), wmul(z, z));
}

// Each returns false, leaving the key alone, when the record does not name
// the points its key needs.
bool text_key(const displist *dl, const vv::point_view &pts, const void *rec, int32_t &key) {
    if (dl->object_size < vv::obj::text) return false;
    const point_rec *p = pts.named(vv::load_i32(rec, vv::obj::anchor_index));
    if (!p) return false;
    key = (dl->flags & DL_PERSPECTIVE) ? squared_length(p->vx, p->vy, p->vz) : p->vy;
    return true;
}

bool vector_key(const displist *dl, const vv::point_view &pts, const void *rec, int32_t &key) {
    if (dl->object_size < vv::obj::vector_size) return false;
    const point_rec *p = pts.named(vv::load_i32(rec, vv::obj::from_index));
    const point_rec *q = pts.named(vv::load_i32(rec, vv::obj::to_index));
    if (!p || !q) return false;
    // The midpoint halves by an arithmetic shift, rounding toward minus
    // infinity (-7 gives -4), unlike the plate's division.
    int32_t my = vv::asr(wadd(p->vy, q->vy), 1);
    if (!(dl->flags & DL_PERSPECTIVE)) {
        key = my;
        return true;
    }
    int32_t mx = vv::asr(wadd(p->vx, q->vx), 1);
    int32_t mz = vv::asr(wadd(p->vz, q->vz), 1);
    key = squared_length(mx, my, mz);
    return true;
}

bool plate_key(const displist *dl, const vv::point_view &pts, const void *rec, int32_t &key) {
    int32_t room = vv::plate_room(dl);
    if (room < 0) return false;
    int32_t n = vv::load_i32(rec, vv::obj::vertex_count);
    if (n <= 0 || n > room) return false;  // no vertex to average over
    int32_t sx = 0, sy = 0, sz = 0;
    for (int32_t k = 0; k < n; ++k) {
        const point_rec *p = pts.named(vv::vertex_index(rec, k));
        if (!p) return false;
        sx = wadd(sx, p->vx);
        sy = wadd(sy, p->vy);
        sz = wadd(sz, p->vz);
    }
    // The mean truncates toward zero (-7 / 2 gives -3).
    if (!(dl->flags & DL_PERSPECTIVE)) {
        key = vv::tdiv(sy, n);
        return true;
    }
    key = squared_length(vv::tdiv(sx, n), vv::tdiv(sy, n), vv::tdiv(sz, n));
    return true;
}

}  // namespace

extern "C" {

VV_API void VV_CALL displist_set_depth(displist *dl) {
    if (!dl || (dl->flags & DL_ZBUFFER) || dl->object_count <= 0) return;
    if (!dl->objects || !dl->points || dl->object_size < vv::obj::header_size) return;
    auto *base = static_cast<unsigned char *>(dl->objects);
    const int32_t objects = vv::table_room(base).records(dl->object_count, dl->object_size);
    const vv::point_view pts(dl);
    for (int32_t i = 0; i < objects; ++i) {
        void *rec = base + static_cast<size_t>(i) * dl->object_size;
        int32_t key = 0;
        bool keyed = false;
        switch (vv::load_u16(rec, vv::obj::kind)) {
            case OBJ_TEXT: keyed = text_key(dl, pts, rec, key); break;
            case OBJ_VECTOR: keyed = vector_key(dl, pts, rec, key); break;
            case OBJ_PLATE: keyed = plate_key(dl, pts, rec, key); break;
            default: break;  // other kinds keep their key
        }
        if (keyed) vv::store_i32(rec, vv::obj::depth_key, key);
    }
}

}  // extern "C"
