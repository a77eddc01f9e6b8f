// SPDX-License-Identifier: MIT
// A display list in a file: the 220-byte header, the point block, the object
// block.  The header is laid out field by field at the offsets of the
// 32-bit record, on every build, so a scene written by one build loads in
// every other; only the three reference slots differ from the record in
// memory where references are wider: they are stored as 0, and readers
// ignore them.
#include <cstdint>
#include <cstring>

#include "platform/files.h"
#include "internal/capacity_registry.h"
#include "scene/scene_file_io.h"
#include "vivavoru61.h"

namespace {

namespace sf = vv::scene_file;

// Every field of the header with its offset, in one list that the writer
// and the reader both walk.
template <class Record, class Io>
void header_fields(Record &dl, Io &io) {
    io.i32(0, dl.point_count);
    io.ref(4, dl.points);
    io.i32(8, dl.object_count);
    io.ref(12, dl.objects);
    io.u16(16, dl.object_size);
    io.u16(18, dl.aux_bits);
    io.u32(20, dl.flags);
    io.i32(24, dl.rot_sin);
    io.i32(28, dl.rot_cos);
    io.i32(32, dl.elev_sin);
    io.i32(36, dl.elev_cos);
    io.i32(40, dl.rot_angle);
    io.i32(44, dl.elev_angle);
    io.i32(48, dl.light_elev);
    io.i32(52, dl.light_azim);
    io.f32(56, dl.light_x);
    io.f32(60, dl.light_y);
    io.f32(64, dl.light_z);
    io.f32(68, dl.light_len);
    io.i32(72, dl.angle_flag);
    io.i32(76, dl.lens);
    io.i32(80, dl.reserved1);
    io.i32(84, dl.eye_x);
    io.i32(88, dl.eye_y);
    io.i32(92, dl.eye_z);
    io.i32(96, dl.dest_x);
    io.i32(100, dl.dest_y);
    io.i32(104, dl.dest_z);
    io.i32(108, dl.near_persp);
    io.i32(112, dl.persp_lim_x);
    io.i32(116, dl.persp_lim_z);
    io.f32(120, dl.origin_x);
    io.f32(124, dl.origin_y);
    io.f32(128, dl.origin_z);
    io.f32(132, dl.scale);
    io.i32(136, dl.view_size);
    io.i32(140, dl.pan_x);
    io.i32(144, dl.pan_z);
    io.i32(148, dl.near_par);
    io.i32(152, dl.par_lim);
    io.i32(156, dl.par_lim_x);
    io.i32(160, dl.par_lim_z);
    io.f32(164, dl.units_per_pixel);
    io.i32(168, dl.aux1);
    io.i32(172, dl.depth_bias);
    io.i32(176, dl.depth_scale);
    io.i32(180, dl.aux2);
    io.i32(184, dl.aux3);
    io.i32(188, dl.width);
    io.i32(192, dl.height);
    io.i32(196, dl.min_dim);
    io.f32(200, dl.aspect_x);
    io.f32(204, dl.aspect_z);
    io.ref(208, dl.zbuffer);
    io.f32(212, dl.rounding[0]);
    io.f32(216, dl.rounding[1]);
}

struct header_writer {
    unsigned char *b;
    void u32(size_t off, uint32_t v) { sf::put_le32(b + off, v); }
    void i32(size_t off, int32_t v) { u32(off, uint32_t(v)); }
    void u16(size_t off, uint16_t v) {
        b[off] = uint8_t(v);
        b[off + 1] = uint8_t(v >> 8);
    }
    void f32(size_t off, float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        u32(off, bits);
    }
    // A reference slot is stored as 0: readers never use it, and an address
    // of the writing process would make the same scene give different files
    // in different runs.
    template <class T>
    void ref(size_t off, T *) { u32(off, 0); }
};

struct header_reader {
    const unsigned char *b;
    void u32(size_t off, uint32_t &v) { v = sf::get_le32(b + off); }
    void i32(size_t off, int32_t &v) { v = int32_t(sf::get_le32(b + off)); }
    void u16(size_t off, uint16_t &v) { v = uint16_t(b[off] | b[off + 1] << 8); }
    void f32(size_t off, float &v) {
        uint32_t bits = sf::get_le32(b + off);
        std::memcpy(&v, &bits, 4);
    }
    // A stored reference means nothing in this process.
    template <class T>
    void ref(size_t, T *&) {}
};

}  // namespace

extern "C" {

VV_API int32_t VV_CALL displist_save(const displist *dl, vv_file file) {
    if (!dl) return 0;
    // A block that would be refused is refused before anything is written.
    if (!sf::block_writable(dl->points, dl->point_count, sf::point_bytes) ||
        !sf::block_writable(dl->objects, dl->object_count, dl->object_size))
        return 0;
    unsigned char head[sf::header_bytes];
    header_writer writer{head};
    header_fields(*dl, writer);
    if (!vv::platform::file_write(file, head, sizeof head)) return 0;
    if (!sf::write_block(file, dl->points, dl->point_count, sf::point_bytes, sf::record_kind::point)) return 0;
    if (!sf::write_block(file, dl->objects, dl->object_count, dl->object_size, sf::record_kind::object)) return 0;
    return sf::block_size(dl->object_count, dl->object_size);
}

VV_API int32_t VV_CALL displist_open(displist *dl, vv_file file) {
    if (!dl) return 0;
    unsigned char head[sf::header_bytes];
    if (vv::platform::file_read(file, head, sizeof head) < sizeof head) return 0;

    // The scene goes into a copy first, which keeps the display list's own
    // references; the display list changes only once both blocks are in.
    displist loaded = *dl;
    header_reader reader{head};
    header_fields(loaded, reader);

    void *points, *objects;
    int32_t point_count, object_count;
    if (!sf::read_block(file, sf::point_bytes, sf::record_kind::point, &points, &point_count)) return 0;
    if (!sf::read_block(file, loaded.object_size, sf::record_kind::object, &objects, &object_count)) {
        vv::release_table(points);
        return 0;
    }

    displist_reset(dl, 0);
    loaded.points = static_cast<point_rec *>(points);
    loaded.point_count = point_count;
    loaded.objects = objects;
    loaded.object_count = object_count;
    *dl = loaded;
    return sf::block_size(object_count, loaded.object_size);
}

}  // extern "C"
