// SPDX-License-Identifier: MIT
// Depth keys, by which a host draws its objects from far to near.
#include <cstddef>
#include <limits>

#include "draw/depth_range.h"
#include "draw/plate_view.h"

namespace {

uint64_t magnitude(int32_t v) { return static_cast<uint64_t>(v < 0 ? -int64_t{v} : int64_t{v}); }

// A squared distance from the eye, exact where it fits a signed 32-bit key
// and the largest key beyond, so that far objects still sort farthest.
// Each square is below 2^62 and their sum below 2^64.
int32_t squared_length(int32_t x, int32_t y, int32_t z) {
    const uint64_t ux = magnitude(x), uy = magnitude(y), uz = magnitude(z);
    const uint64_t sum = ux * ux + uy * uy + uz * uz;
    constexpr uint64_t largest = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(sum < largest ? sum : largest);
}

// Half the sum of two coordinates, rounding toward minus infinity (-7 gives
// -4), unlike the plate's division; the 33-bit sum is formed whole.
int32_t halved_sum(int32_t a, int32_t b) {
    return static_cast<int32_t>((int64_t{a} + b) >> 1);
}

// The mean of n vertices, truncating toward zero (-7 / 2 gives -3); a mean
// of 32-bit values is a 32-bit value.  Sums that fit 32 bits, nearly all of
// them, take the 32-bit division, much cheaper on the 32-bit build.
int32_t mean(int64_t sum, int32_t n) {
    if (sum == static_cast<int32_t>(sum)) return static_cast<int32_t>(sum) / n;
    return static_cast<int32_t>(sum / n);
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
    int32_t my = halved_sum(p->vy, q->vy);
    if (!(dl->flags & DL_PERSPECTIVE)) {
        key = my;
        return true;
    }
    int32_t mx = halved_sum(p->vx, q->vx);
    int32_t mz = halved_sum(p->vz, q->vz);
    key = squared_length(mx, my, mz);
    return true;
}

bool plate_key(const displist *dl, const vv::point_view &pts, const void *rec, int32_t &key) {
    int32_t room = vv::plate_room(dl);
    if (room < 0) return false;
    int32_t n = vv::load_i32(rec, vv::obj::vertex_count);
    if (n <= 0 || n > room) return false;  // no vertex to average over
    // At most 16376 vertices of 32 bits: every sum fits 46 bits.
    int64_t sx = 0, sy = 0, sz = 0;
    for (int32_t k = 0; k < n; ++k) {
        const point_rec *p = pts.named(vv::vertex_index(rec, k));
        if (!p) return false;
        sx += p->vx;
        sy += p->vy;
        sz += p->vz;
    }
    if (!(dl->flags & DL_PERSPECTIVE)) {
        key = mean(sy, n);
        return true;
    }
    key = squared_length(mean(sx, n), mean(sy, n), mean(sz, n));
    return true;
}

}  // namespace

namespace vv {

int32_t depth_key_count(const displist *dl) {
    if (!dl || dl->object_count <= 0) return 0;
    if (!dl->objects || !dl->points || dl->object_size < obj::header_size) return 0;
    return table_room(dl->objects).records(dl->object_count, dl->object_size);
}

void set_depth_range(const displist *dl, int32_t from, int32_t to) {
    if (from >= to) return;
    auto *base = static_cast<unsigned char *>(dl->objects);
    const point_view pts(dl);
    for (int32_t i = from; i < to; ++i) {
        void *rec = base + static_cast<size_t>(i) * dl->object_size;
        int32_t key = 0;
        bool keyed = false;
        switch (load_u16(rec, obj::kind)) {
            case OBJ_TEXT: keyed = text_key(dl, pts, rec, key); break;
            case OBJ_VECTOR: keyed = vector_key(dl, pts, rec, key); break;
            case OBJ_PLATE: keyed = plate_key(dl, pts, rec, key); break;
            default: break;  // other kinds keep their key
        }
        if (keyed) store_i32(rec, obj::depth_key, key);
    }
}

}  // namespace vv

extern "C" {

VV_API void VV_CALL displist_set_depth(displist *dl) {
    if (!dl || (dl->flags & DL_ZBUFFER)) return;
    vv::set_depth_range(dl, 0, vv::depth_key_count(dl));
}

}  // extern "C"
