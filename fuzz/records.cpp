// SPDX-License-Identifier: MIT
// Fuzz target: host-made object records and indices, through the
// back-face test, the depth keys, the shading, the selection operations
// and point_distribute.
//
// The display list's point and object tables hold exactly point_count and
// object_count records (the counts are the only size the library is told).
// Record contents are arbitrary: any kind, vertex counts that are zero,
// negative or too large for object_size, point indices outside the table,
// and a light vector that may be zero, infinite or not a number.  What the
// library cannot know is kept true: the output array of
// object_get_selected holds room entries, a start index of
// object_clear_bit names a record of the table, and the index list of
// point_distribute names points of the table.
//
// Input, in reading order:
//   u8  flags: bit 0 DL_PERSPECTIVE, bit 1 DL_DEPTH_OUT, bit 2 DL_ZBUFFER,
//       bit 3 light from displist_init_light (else four raw floats)
//   light: i32 azimuth, elevation, or f32 light_x, light_y, light_z, light_len
//   u8  point count np (0..64); per point coord vx, vy, vz, i32 shade_count,
//       shade_sum
//   u8  object_size (0..160); u8 object count no (0..16)
//   per object: u8 form; raw form: object_size raw bytes; structured form:
//       u8 kind (1, 2, 4 or 3), u8 vertex count (-2..40), that many coord
//       indices (vectors and texts: two coord indices), the rest of the
//       record zero
//   i32 first palette index, i32 palette count (shading)
//   then up to 12 selection calls: u8 operation (0 object_clear_bit,
//       1 object_get_selected, 2 object_set_selected_char,
//       3 object_set_selected_int, 4 point_distribute, 5 point_reset_shade),
//       u8 count, u8 start or room, u16 kind, u16 mask, and the values the
//       call needs (tags, indices), and i32 shade
#include <algorithm>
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

void put_i32(unsigned char *record, size_t off, int32_t v, size_t size) {
    if (off + 4 <= size) std::memcpy(record + off, &v, sizeof v);
}

using vv_fuzz::exact_array;

uint16_t load_u16(const unsigned char *p) {
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    vv_fuzz::Input in(data, size);
    uint8_t flags;
    displist *dl = vv_fuzz::display_list(in, &flags);
    vv_fuzz::read_light(in, dl, (flags & 8) != 0);

    const int32_t np = in.range(0, 64);
    dl->points = exact_array<point_rec>(static_cast<size_t>(np));
    dl->point_count = np;
    for (int32_t i = 0; i < np; ++i) {
        point_rec &p = dl->points[i];
        std::memset(&p, 0, sizeof p);
        p.vx = in.coord();
        p.vy = in.coord();
        p.vz = in.coord();
        p.shade_count = in.i32();
        p.shade_sum = in.i32();
    }

    const size_t osize = static_cast<size_t>(in.range(0, 160));
    const int32_t no = in.range(0, 16);
    dl->object_size = static_cast<uint16_t>(osize);
    const size_t table_bytes = static_cast<size_t>(no) * osize;
    unsigned char *objects = static_cast<unsigned char *>(std::malloc(table_bytes ? table_bytes : 1));
    dl->objects = objects;
    dl->object_count = no;
    for (int32_t i = 0; i < no; ++i) {
        unsigned char *rec = objects + i * osize;
        if (in.u8() & 1) {
            in.bytes(rec, osize);
            continue;
        }
        std::memset(rec, 0, osize);
        static const uint16_t kinds[4] = {OBJ_PLATE, OBJ_VECTOR, OBJ_TEXT, 3};
        const uint16_t kind = kinds[in.u8() & 3];
        if (osize >= 2) std::memcpy(rec, &kind, sizeof kind);
        if (kind == OBJ_PLATE) {
            const int32_t vc = in.range(-2, 40);
            put_i32(rec, vv::obj::vertex_count, vc, osize);
            for (int32_t k = 0; k < vc; ++k) {
                int32_t index = in.coord();
                put_i32(rec, vv::obj::vertex_index + 4 * static_cast<size_t>(k), index, osize);
            }
        } else {
            const int32_t a = in.coord(), b = in.coord();
            put_i32(rec, vv::obj::from_index, a, osize);
            put_i32(rec, vv::obj::to_index, b, osize);
        }
    }
    const int32_t first = in.i32(), palette = in.i32();

    displist_set_depth(dl);
    point_reset_shade(dl->points, np);
    for (int32_t i = 0; i < no && osize >= 2; ++i) {
        unsigned char *rec = objects + i * osize;
        if (load_u16(rec) != OBJ_PLATE) continue;
        const int32_t visible = displist_IsVisible(dl, rec);
        check(visible == 0 || visible == 1);
        displist_shade_plate(dl, rec, first, palette);
    }

    for (int call = 0; call < 12 && in.remaining() > 0; ++call) {
        const int op = in.u8() % 6;
        const int32_t count = in.range(0, no);
        const int32_t arg = in.u8();
        const int32_t kind = in.u16();
        const int32_t mask = in.u16();
        switch (op) {
            case 0: {
                const int32_t start = no > 0 && (arg & 1) ? (arg >> 1) % no : -1;
                object_clear_bit(objects, count, static_cast<int32_t>(osize), start, kind, mask);
                break;
            }
            case 1: {
                const int32_t room = arg % 24 - 2;
                int32_t *out = exact_array<int32_t>(static_cast<size_t>(std::max(room, 0)));
                const int32_t got = object_get_selected(objects, count, static_cast<int32_t>(osize), out, room, kind, mask);
                check(got >= 0 && got <= std::max(room, 0) && got <= count);
                for (int32_t k = 0; k < got; ++k) check(out[k] >= 0 && out[k] < count && (k == 0 || out[k - 1] < out[k]));
                std::free(out);
                break;
            }
            case 2: {
                std::vector<unsigned char> source(objects, objects + no * osize);
                object_set_selected_char(objects, count, static_cast<int32_t>(osize), source.data());
                break;
            }
            case 3: {
                uint16_t *tags = exact_array<uint16_t>(static_cast<size_t>(count));
                for (int32_t k = 0; k < count; ++k) tags[k] = in.u16();
                object_set_selected_int(objects, count, static_cast<int32_t>(osize), tags);
                std::free(tags);
                break;
            }
            case 4: {
                const int32_t listed = arg % 40 - 2;
                int32_t *indices = exact_array<int32_t>(static_cast<size_t>(std::max(listed, 0)));
                for (int32_t k = 0; k < listed; ++k) indices[k] = np > 0 ? in.u8() % np : 0;
                point_distribute(np > 0 ? dl->points : nullptr, indices, np > 0 ? listed : 0, in.i32());
                std::free(indices);
                break;
            }
            case 5: point_reset_shade(dl->points, std::min(arg, np)); break;
        }
    }

    displist_destroy(&dl);
    return 0;
}
