// SPDX-License-Identifier: MIT
// Fuzz target: the clipping family on arbitrary view settings and point
// records.
//
// A display list gets its view settings straight from the input, field by
// field, as a scene file may hand them over (zero or negative window sizes,
// lens, view size and near limits included), then a frame set-up.  Its
// points are transformed from world positions, and any of them may then
// have its view, outcode, screen and shade fields overwritten with raw
// values.  Every clipping call gets output arrays of exactly 4 x count
// entries and must return at most that many; plate records of up to 110
// vertices (more than the 96 the plate tables hold) and indices outside the
// point table are part of the input, and records may lie at odd addresses.
//
// Input, in reading order:
//   u8  flags: bit 0 DL_PERSPECTIVE, bit 1 DL_DEPTH_OUT, bit 2 DL_ZBUFFER
//       (no z-buffer attached), bit 3 the display list has no point table,
//       bit 4 angles by displist_set_angles, else raw sines and cosines,
//       bit 5 a raw object_size (else 468, which holds 110 vertices)
//   i32 width, height, view_size, lens, near_persp, near_par, depth_bias,
//       depth_scale, pan_x, pan_z, eye_x, eye_y, eye_z
//   i32 rotation and elevation (degrees), or four raw scaled sines/cosines
//   u16 object_size when flags bit 5 is set
//   u8  point count n (0..100), then per point coord x, y, z (world)
//   per point a u8 raw switch and, when set, i32 vx, vy, vz, outcode, sx,
//       sy, sz, shade_count, shade_sum, extra
//   then up to 16 clipping calls, each:
//     u8  operation: 0 disp_clipObject, 1 disp_clipObject_slow,
//         2 disp_clip_plate, 3 disp_clip_plate_slow, 4 disp_clip_vector,
//         5 disp_clip_vector_slow; bit 7 places the record at an odd address
//     u8  vertex count (0..110), u8 closed switch
//     per vertex a coord index (into the point table for disp_clipObject,
//     taken modulo n; any value for the records)
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "internal/object_layout.h"
#include "support/fuzz_input.h"
#include "support/fuzz_settings.h"
#include "support/fuzz_tables.h"
#include "vivavoru61.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void put_i32(unsigned char *record, size_t off, int32_t v) { std::memcpy(record + off, &v, sizeof v); }

// A record buffer of exactly `bytes` bytes, at an odd address on request.
struct Record {
    std::vector<unsigned char> storage;
    unsigned char *p;
    Record(size_t bytes, bool odd) : storage(bytes + 1), p(storage.data() + (odd ? 1 : 0)) {}
};

using vv_fuzz::exact_array;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    vv_fuzz::Input in(data, size);
    uint8_t flags;
    displist *dl = vv_fuzz::display_list(in, &flags);
    dl->width = in.i32();
    dl->height = in.i32();
    dl->view_size = in.i32();
    dl->lens = in.i32();
    dl->near_persp = in.i32();
    dl->near_par = in.i32();
    dl->depth_bias = in.i32();
    dl->depth_scale = in.i32();
    dl->pan_x = in.i32();
    dl->pan_z = in.i32();
    dl->eye_x = in.i32();
    dl->eye_y = in.i32();
    dl->eye_z = in.i32();
    vv_fuzz::read_angles(in, dl, (flags & 16) != 0);
    // The wrappers read no more vertex indices than a record of object_size
    // bytes holds.
    dl->object_size = (flags & 32) ? in.u16() : static_cast<uint16_t>(vv::obj::vertex_index + 4 * 110);

    const int32_t n = in.range(0, 100);
    check(point_init(&dl->points, n) == 1 || n == 0);
    point_rec *table = dl->points;
    for (int32_t i = 0; i < n; ++i) {
        // One read per statement: the order of arguments is unspecified.
        const int32_t x = in.coord(), y = in.coord(), z = in.coord();
        point_add(table, &dl->point_count, x, y, z);
        table[i].shade_count = 0;
        table[i].shade_sum = 0;
    }
    displist_before_paint(dl);
    displist_transform_point_all(dl);
    // Raw overwrites come after the transformation, in a second pass over
    // the same part of the input, so that they survive it.
    for (int32_t i = 0; i < n; ++i) {
        if (!(in.u8() & 1)) continue;
        point_rec &p = table[i];
        p.vx = in.i32();
        p.vy = in.i32();
        p.vz = in.i32();
        p.outcode = in.i32();
        p.sx = in.i32();
        p.sy = in.i32();
        p.sz = in.i32();
        p.shade_count = in.i32();
        p.shade_sum = in.i32();
        p.extra = in.i32();
    }
    if (flags & 8) dl->points = nullptr;

    const bool depth_out = (dl->flags & DL_DEPTH_OUT) != 0;
    std::vector<point_rec *> list;
    for (int call = 0; call < 16 && in.remaining() > 0; ++call) {
        const uint8_t op = in.u8();
        const int32_t count = in.range(0, 110);
        const int32_t closed = in.u8() & 1;
        const bool odd = (op & 0x80) != 0;
        const int kind = (op & 0x7F) % 6;
        const bool vector = kind >= 4;
        const int32_t in_count = vector ? 2 : count;
        const size_t room = 4 * static_cast<size_t>(in_count);
        clip_point *out = exact_array<clip_point>(room);
        clip_vertex *out_slow = exact_array<clip_vertex>(room);
        int32_t *depths = depth_out ? exact_array<int32_t>(room) : nullptr;
        int32_t r = 0;
        if (kind <= 1) {
            list.clear();
            for (int32_t k = 0; k < count && n > 0; ++k) {
                uint32_t index = static_cast<uint32_t>(in.coord());
                list.push_back(&table[index % static_cast<uint32_t>(n)]);
            }
            const int32_t listed = static_cast<int32_t>(list.size());
            r = kind == 0 ? disp_clipObject(dl, list.data(), listed, out, depths, closed)
                          : disp_clipObject_slow(dl, list.data(), listed, out_slow, depths, closed);
            check(r >= 0 && r <= 4 * listed);
        } else {
            const size_t bytes = vector ? vv::obj::vector_size : vv::obj::vertex_index + 4 * static_cast<size_t>(count);
            Record rec(bytes, odd);
            std::memset(rec.p, 0, bytes);
            rec.p[0] = vector ? OBJ_VECTOR : OBJ_PLATE;
            if (vector) {
                int32_t a = in.coord(), b = in.coord();
                put_i32(rec.p, vv::obj::from_index, a < b ? a : b);
                put_i32(rec.p, vv::obj::to_index, a < b ? b : a);
            } else {
                put_i32(rec.p, vv::obj::vertex_count, count);
                for (int32_t k = 0; k < count; ++k) put_i32(rec.p, vv::obj::vertex_index + 4 * static_cast<size_t>(k), in.coord());
            }
            switch (kind) {
                case 2: r = disp_clip_plate(dl, rec.p, out, depths); break;
                case 3: r = disp_clip_plate_slow(dl, rec.p, out_slow, depths); break;
                case 4: r = disp_clip_vector(dl, rec.p, out, depths); break;
                case 5: r = disp_clip_vector_slow(dl, rec.p, out_slow, depths); break;
            }
            check(r >= 0 && static_cast<size_t>(r) <= room);
        }
        if (kind % 2 == 1)
            for (int32_t k = 0; k < r; ++k) check(out_slow[k].spare == 0);
        std::free(out);
        std::free(out_slow);
        std::free(depths);
    }

    dl->points = table;
    displist_destroy(&dl);
    return 0;
}
