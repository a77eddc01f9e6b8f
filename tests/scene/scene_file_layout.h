// SPDX-License-Identifier: MIT
// The stored form of a scene as the tests know it, written down from the
// record's layout table rather than taken from the library's writer: every
// header field with its offset and width, the little-endian encoding of
// header, point block and object block, and a fixture scene in which every
// field holds a value of its own.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "vivavoru61.h"

namespace scene_test {

using bytes = std::vector<uint8_t>;

inline uint32_t float_bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
inline float bits_float(uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// One field of the 220-byte header other than the three references.
struct HeaderField {
    const char *name;
    size_t offset;
    size_t width;  // 2 or 4
    bool real;     // a 32-bit float, stored as its bits
    uint32_t (*get)(const displist &);
    void (*set)(displist &, uint32_t);
};

#define VV_INT_FIELD(off, f, w)                                              \
    HeaderField{#f, off, w, false, [](const displist &d) { return uint32_t(d.f); }, \
                [](displist &d, uint32_t v) { d.f = decltype(d.f)(v); }}
#define VV_I32(off, f) VV_INT_FIELD(off, f, 4)
#define VV_U16(off, f) VV_INT_FIELD(off, f, 2)
#define VV_F32(off, f)                                                        \
    HeaderField{#f, off, 4, true, [](const displist &d) { return float_bits(d.f); }, \
                [](displist &d, uint32_t v) { d.f = bits_float(v); }}

inline const std::vector<HeaderField> &header_fields() {
    static const std::vector<HeaderField> fields = {
        VV_I32(0, point_count),      VV_I32(8, object_count),    VV_U16(16, object_size),
        VV_U16(18, aux_bits),        VV_I32(20, flags),          VV_I32(24, rot_sin),
        VV_I32(28, rot_cos),         VV_I32(32, elev_sin),       VV_I32(36, elev_cos),
        VV_I32(40, rot_angle),       VV_I32(44, elev_angle),     VV_I32(48, light_elev),
        VV_I32(52, light_azim),      VV_F32(56, light_x),        VV_F32(60, light_y),
        VV_F32(64, light_z),         VV_F32(68, light_len),      VV_I32(72, angle_flag),
        VV_I32(76, lens),            VV_I32(80, reserved1),      VV_I32(84, eye_x),
        VV_I32(88, eye_y),           VV_I32(92, eye_z),          VV_I32(96, dest_x),
        VV_I32(100, dest_y),         VV_I32(104, dest_z),        VV_I32(108, near_persp),
        VV_I32(112, persp_lim_x),    VV_I32(116, persp_lim_z),   VV_F32(120, origin_x),
        VV_F32(124, origin_y),       VV_F32(128, origin_z),      VV_F32(132, scale),
        VV_I32(136, view_size),      VV_I32(140, pan_x),         VV_I32(144, pan_z),
        VV_I32(148, near_par),       VV_I32(152, par_lim),       VV_I32(156, par_lim_x),
        VV_I32(160, par_lim_z),      VV_F32(164, units_per_pixel), VV_I32(168, aux1),
        VV_I32(172, depth_bias),     VV_I32(176, depth_scale),   VV_I32(180, aux2),
        VV_I32(184, aux3),           VV_I32(188, width),         VV_I32(192, height),
        VV_I32(196, min_dim),        VV_F32(200, aspect_x),      VV_F32(204, aspect_z),
        VV_F32(212, rounding[0]),    VV_F32(216, rounding[1]),
    };
    return fields;
}

#undef VV_INT_FIELD
#undef VV_I32
#undef VV_U16
#undef VV_F32

constexpr size_t points_slot = 4, objects_slot = 12, zbuffer_slot = 208;

inline void put_le(bytes &b, size_t off, uint32_t v, size_t width) {
    for (size_t i = 0; i < width; ++i) b[off + i] = uint8_t(v >> (8 * i));
}

// The header of dl as stored: every field at its offset, the reference slots
// 0 whatever the references are.
inline bytes stored_header(const displist &dl) {
    bytes b(220, 0xEE);
    for (const HeaderField &f : header_fields()) put_le(b, f.offset, f.get(dl), f.width);
    for (size_t slot : {points_slot, objects_slot, zbuffer_slot}) put_le(b, slot, 0, 4);
    return b;
}

// A point block: the count, then each record's thirteen fields in order.
inline bytes stored_points(const point_rec *table, int32_t count) {
    size_t n = count > 0 ? size_t(count) : 0;
    bytes b(4 + n * 52);
    put_le(b, 0, uint32_t(count), 4);
    for (size_t i = 0; i < n; ++i) {
        const point_rec &p = table[i];
        size_t k = 0;
        for (int32_t v : {p.x, p.y, p.z, p.sx, p.sy, p.vx, p.vy, p.vz, p.sz, p.outcode,
                          p.shade_count, p.shade_sum, p.extra})
            put_le(b, 4 + i * 52 + 4 * k++, uint32_t(v), 4);
    }
    return b;
}

// An object record as stored: the common header field by field, then the
// tail of its kind in 32-bit words (a plate's to the end of the record, a
// vector's two indices, a text's anchor); every other byte (a text's
// characters, the rest of a vector record, anything after the header of
// another kind, a field cut off by a record too small for it) as it lies in
// memory.
inline void put_object(bytes &b, size_t at, const uint8_t *rec, size_t size) {
    if (size) std::memcpy(b.data() + at, rec, size);
    if (size < 2) return;
    auto field = [&](size_t off, size_t width) {
        if (off + width > size) return;
        uint32_t v = 0;
        if (width == 2) {
            uint16_t h;
            std::memcpy(&h, rec + off, 2);
            v = h;
        } else {
            std::memcpy(&v, rec + off, 4);
        }
        put_le(b, at + off, v, width);
    };
    for (size_t off : {0, 2, 4, 6}) field(off, 2);
    for (size_t off : {8, 12, 16}) field(off, 4);
    uint16_t kind;
    std::memcpy(&kind, rec, 2);
    size_t tail_end = kind == OBJ_PLATE ? size : kind == OBJ_VECTOR ? 28 : kind == OBJ_TEXT ? 24 : 20;
    for (size_t off = 20; off + 4 <= tail_end; off += 4) field(off, 4);
}

// An object block: the count, then the records.
inline bytes stored_objects(const void *table, int32_t count, size_t size) {
    size_t n = count > 0 ? size_t(count) : 0;
    bytes b(4 + n * size);
    put_le(b, 0, uint32_t(count), 4);
    for (size_t i = 0; i < n; ++i)
        put_object(b, 4 + i * size, static_cast<const uint8_t *>(table) + i * size, size);
    return b;
}

inline bytes joined(std::initializer_list<bytes> parts) {
    size_t n = 0;
    for (const bytes &p : parts) n += p.size();
    bytes b(n);
    size_t at = 0;
    for (const bytes &p : parts) {
        if (!p.empty()) std::memcpy(b.data() + at, p.data(), p.size());
        at += p.size();
    }
    return b;
}

inline bytes stored_scene(const displist &dl) {
    return joined({stored_header(dl), stored_points(dl.points, dl.point_count),
                   stored_objects(dl.objects, dl.object_count, dl.object_size)});
}

// A value of its own for every field: the offset in each byte, so that a
// field stored at the wrong place or in the wrong byte order shows.  Floats
// get plain values instead, exact in 32 bits.
inline uint32_t fixture_value(const HeaderField &f) {
    uint32_t o = uint32_t(f.offset);
    if (f.real) return float_bits(float(f.offset) + 0.25f);
    if (f.width == 2) return 0x4000u | o;
    return 0x80000000u | o << 16 | o << 8 | o;
}

// The fixture scene: every header field set to its own value, object_size
// 44, 3 points and 2 objects (a plate of four vertices and a text) whose
// every field holds a value of its own, in malloc'd tables.  The counts
// fields are left at 3 and 2, the blocks' counts.
inline void fill_fixture(displist &dl, zbuffer *zb) {
    std::memset(&dl, 0, sizeof dl);
    for (const HeaderField &f : header_fields())
        f.set(dl, fixture_value(f));
    dl.object_size = 44;
    dl.point_count = 3;
    dl.object_count = 2;
    dl.zbuffer = zb;
    dl.points = static_cast<point_rec *>(std::malloc(3 * sizeof(point_rec)));
    for (int i = 0; i < 3; ++i) {
        int32_t *w = &dl.points[i].x;
        for (int k = 0; k < 13; ++k) w[k] = int32_t(0x01000000 * (i + 1) + k * 0x0101 - 3 * k);
    }
    static_assert(sizeof(object_plate) == 44 && sizeof(object_text) == 44);
    object_plate plate = {{OBJ_PLATE, 0x0102, 0x0304, 0x0506, 0x11121314, 0x21222324, 0x31323334},
                          4, 0x41424344, {0x51525354, 0x61626364, 0x71727374, -0x7E7D7C7C}};
    object_text text = {{OBJ_TEXT, 0x0708, 0x090A, 0x0B0C, -0x15161718, 0x25262728, 0x35363738},
                        0x45464748, "little-endian bytes"};
    dl.objects = std::malloc(2 * 44);
    std::memcpy(dl.objects, &plate, 44);
    std::memcpy(static_cast<uint8_t *>(dl.objects) + 44, &text, 44);
}

inline void free_fixture(displist &dl) {
    std::free(dl.points);
    std::free(dl.objects);
    dl.points = nullptr;
    dl.objects = nullptr;
}

}  // namespace scene_test
