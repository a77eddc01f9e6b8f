// SPDX-License-Identifier: MIT
// Fuzz target: arbitrary bytes as a scene file, and a whole frame on what
// loads.
//
// The input is handed to displist_open through a file descriptor (an
// in-memory file), on a live display list with a z-buffer attached.  When
// the open succeeds, the loaded scene goes through the frame engine
// (vvf_frame_draw, the style's flags from the file's host bits): with the
// window the file holds (zero, negative and oversized windows included),
// then with the window clamped to the 64 x 48 screen the z-buffer is sized
// for, on three threads and on one (the same pixels), and once more with a
// hook that puts every plate and vector through every clipping operation
// and every z-buffer drawing operation on the clipped output.  Finally the
// scene is saved back.
//
// Two facts are checked besides memory safety: the display list keeps its
// own z-buffer, and a complete scene that loads in full saves back as the
// same bytes (apart from the table counts of the header, which the loader
// takes from the blocks, and the three reference slots, which mean nothing
// in a file and are saved as 0).
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "internal/object_layout.h"
#include "support/fuzz_tables.h"
#include "vivavoru61.h"
#include "vivavoru61_frame.h"
#include "vivavoru61_platform.h"

namespace {

constexpr int32_t kScreenWidth = 64;
constexpr int32_t kScreenHeight = 48;
constexpr size_t kHeader = 220;

void check(bool ok) {
    if (!ok) std::abort();
}

int32_t load_i32(const void *p, size_t off) {
    int32_t v;
    std::memcpy(&v, static_cast<const unsigned char *>(p) + off, sizeof v);
    return v;
}
uint16_t load_u16(const void *p, size_t off) {
    uint16_t v;
    std::memcpy(&v, static_cast<const unsigned char *>(p) + off, sizeof v);
    return v;
}

// An in-memory file that each input rewrites.
struct MemFile {
    int fd;
    explicit MemFile(const char *name) : fd(memfd_create(name, 0)) { check(fd >= 0); }
    void fill(const uint8_t *data, size_t size) {
        check(ftruncate(fd, 0) == 0);
        size_t done = 0;
        while (done < size) {
            ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
            check(n > 0);
            done += static_cast<size_t>(n);
        }
        check(lseek(fd, 0, SEEK_SET) == 0);
    }
    std::vector<uint8_t> contents() const {
        off_t end = lseek(fd, 0, SEEK_END);
        std::vector<uint8_t> bytes(static_cast<size_t>(end));
        check(pread(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()));
        return bytes;
    }
};

zbuffer *screen_zbuffer() {
    static zbuffer *zb = [] {
        platform_set_screen_size(kScreenWidth, kScreenHeight);
        return zbuffer_init(nullptr, kScreenWidth, kScreenHeight, 0);
    }();
    return zb;
}

using vv_fuzz::exact_array;

// Everything the frame does with one clipped polygon or line.
void draw_plate(zbuffer *zb, const clip_vertex *v, int32_t n, int32_t shade) {
    const uint32_t colour = static_cast<uint32_t>(shade);
    zbuffer_poly(zb, v, n, colour);
    zbuffer_poly_border(zb, v, n, colour, 0xFFu);
    zbuffer_poly_border_and_mask(zb, v, n, colour, 0, 0xF0u);
    zbuffer_poly_border_and_mask(zb, v, n, colour, 1, 0x0Fu);
    zbuffer_poly_line(zb, v, n, colour, 1);
}

// Every clipping operation on one object, and the drawing of its results.
// `vertices` is the number of point indices the record holds at `first`.
void clip_and_draw(displist *dl, const unsigned char *rec, bool plate, const int32_t *indices, int32_t vertices) {
    const bool depth_out = (dl->flags & DL_DEPTH_OUT) != 0;
    const size_t room = 4 * static_cast<size_t>(vertices);
    clip_point *out = exact_array<clip_point>(room);
    clip_vertex *out_slow = exact_array<clip_vertex>(room);
    int32_t *depths = depth_out ? exact_array<int32_t>(room) : nullptr;
    auto fits = [room](int32_t r) { check(r >= 0 && static_cast<size_t>(r) <= room); };

    int32_t r;
    if (plate) {
        fits(r = disp_clip_plate(dl, rec, out, depths));
        fits(r = disp_clip_plate_slow(dl, rec, out_slow, depths));
        draw_plate(dl->zbuffer, out_slow, r, load_i32(rec, vv::obj::shade));
    } else {
        fits(r = disp_clip_vector(dl, rec, out, depths));
        fits(r = disp_clip_vector_slow(dl, rec, out_slow, depths));
        zbuffer_poly_line(dl->zbuffer, out_slow, r, 5, 0);
    }

    // The general operations, over the points the record names that exist.
    std::vector<point_rec *> list;
    for (int32_t k = 0; k < vertices; ++k)
        if (indices[k] >= 0 && indices[k] < dl->point_count) list.push_back(&dl->points[indices[k]]);
    const int32_t listed = static_cast<int32_t>(list.size());
    fits(r = disp_clipObject(dl, list.data(), listed, out, depths, plate ? 1 : 0));
    check(r <= 4 * listed);
    fits(r = disp_clipObject_slow(dl, list.data(), listed, out_slow, depths, plate ? 1 : 0));
    check(r <= 4 * listed);
    if (plate) draw_plate(dl->zbuffer, out_slow, r, 3);
    else zbuffer_poly_line(dl->zbuffer, out_slow, r, 6, 0);

    std::free(out);
    std::free(out_slow);
    std::free(depths);
}

// What the frame engine's hook does with every plate and vector it hands
// out: every clipping of the record, and every drawing of the results.
int32_t VV_CALL clip_and_draw_object(void *user, zbuffer *, const vvf_object *o) {
    displist *dl = static_cast<displist *>(user);
    check(o->index >= 0 && o->index < dl->object_count);
    check(o->count >= 0 && (o->count == 0 || o->verts));
    check(o->front == 0 || o->front == 1);
    const size_t size = dl->object_size;
    // Records smaller than a plate's count and shade, or a vector's indices,
    // hold nothing to clip.
    if (size < vv::obj::header_size + 8) return 1;
    unsigned char *rec = static_cast<unsigned char *>(dl->objects) + static_cast<size_t>(o->index) * size;
    std::vector<int32_t> indices;
    if (o->kind == OBJ_PLATE) {
        // What the record can hold bounds what a host can hand out.
        const int32_t held = static_cast<int32_t>((size - vv::obj::vertex_index) / 4);
        const int32_t vertices = held > 0 ? std::clamp(load_i32(rec, vv::obj::vertex_count), 0, held) : 0;
        indices.resize(static_cast<size_t>(vertices));
        for (int32_t k = 0; k < vertices; ++k) indices[k] = load_i32(rec, vv::obj::vertex_index + 4 * static_cast<size_t>(k));
        check(o->count <= 4 * std::max(vertices, 1));
        clip_and_draw(dl, rec, true, indices.data(), vertices);
    } else {
        check(o->kind == OBJ_VECTOR && o->count <= 8);
        indices = {load_i32(rec, vv::obj::from_index), load_i32(rec, vv::obj::to_index)};
        clip_and_draw(dl, rec, false, indices.data(), 2);
    }
    return 1;
}

void run_frame(displist *dl) {
    static uint32_t palette[64];
    static vvf_frame *one = vvf_frame_create(1);
    static vvf_frame *three = vvf_frame_create(3);
    check(one && three);
    // The file's host flags choose the style's.
    vvf_style style{};
    style.palette = palette;
    style.palette_count = 64;
    style.shade_first = 32;
    style.shade_count = 16;
    style.flags = dl->aux_bits & (VVF_CULL_BACK | VVF_TWO_SIDED | VVF_SMOOTH | VVF_NO_VECTORS);

    // The window as the file says (refused when it does not fit the
    // planes), then one that fits the screen.
    check(vvf_frame_draw(one, dl, &style) >= -1);
    dl->width = std::clamp(dl->width, 1, kScreenWidth);
    dl->height = std::clamp(dl->height, 1, kScreenHeight);
    if (!dl->zbuffer) return;

    // The same frame on three threads and on one: the same pixels.
    const int32_t drawn = vvf_frame_draw(three, dl, &style);
    const size_t cells = static_cast<size_t>(dl->width) * static_cast<size_t>(dl->height);
    const std::vector<uint32_t> colour(dl->zbuffer->color, dl->zbuffer->color + cells);
    const std::vector<int32_t> depth(dl->zbuffer->depth, dl->zbuffer->depth + cells);
    check(vvf_frame_draw(one, dl, &style) == drawn);
    check(std::equal(colour.begin(), colour.end(), dl->zbuffer->color));
    check(std::equal(depth.begin(), depth.end(), dl->zbuffer->depth));

    // Once more with every object handed to the hook.
    style.hook = clip_and_draw_object;
    style.hook_user = dl;
    check(vvf_frame_draw(one, dl, &style) == drawn);

    const size_t size = dl->object_size;
    const unsigned char *objects = static_cast<const unsigned char *>(dl->objects);
    if (!objects || size < vv::obj::header_size + 8) return;
    for (int32_t i = 0; i < dl->object_count; ++i) {
        const unsigned char *rec = objects + static_cast<size_t>(i) * size;
        if (load_u16(rec, vv::obj::kind) != OBJ_TEXT) continue;
        int32_t anchor = load_i32(rec, vv::obj::anchor_index);
        if (anchor >= 0 && anchor < dl->point_count) {
            point_rec *p = &dl->points[anchor];
            clip_point out[4];
            int32_t depths[4];
            check(disp_clipObject(dl, &p, 1, out, depths, 0) <= 4);
        }
    }
}

// The scene's layout as the file states it, when the input holds all of it.
struct Layout {
    bool complete = false;
    int64_t points = 0, objects = 0, size = 0, total = 0;
};

Layout layout_of(const uint8_t *data, size_t n) {
    Layout l;
    if (n < kHeader + 4) return l;
    l.size = load_u16(data, 16);
    l.points = load_i32(data, kHeader);
    if (l.points < 0) return l;
    const int64_t object_count_at = static_cast<int64_t>(kHeader) + 4 + 52 * l.points;
    if (object_count_at + 4 > static_cast<int64_t>(n)) return l;
    l.objects = load_i32(data, static_cast<size_t>(object_count_at));
    if (l.objects < 0) return l;
    l.total = object_count_at + 4 + l.size * l.objects;
    l.complete = l.total <= static_cast<int64_t>(n);
    return l;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static MemFile scene("scene"), saved("saved");
    zbuffer *zb = screen_zbuffer();
    scene.fill(data, size);

    displist *dl = displist_create(zb);
    const int32_t r = displist_open(dl, scene.fd);
    check(dl->zbuffer == zb);
    check(dl->point_count >= 0 && dl->object_count >= 0);
    // Every record the counts claim is there to be read.
    uint32_t sum = 0;
    for (int32_t i = 0; i < dl->point_count; ++i) sum += static_cast<uint32_t>(dl->points[i].x);
    const unsigned char *objects = static_cast<const unsigned char *>(dl->objects);
    for (size_t i = 0; i < static_cast<size_t>(dl->object_count) * dl->object_size; ++i) sum += objects[i];
    (void)sum;

    if (r != 0) {
        const Layout l = layout_of(data, size);
        if (l.complete && r == 4 + l.size * l.objects && dl->point_count == l.points && dl->object_count == l.objects) {
            saved.fill(nullptr, 0);
            check(displist_save(dl, saved.fd) == r);
            const std::vector<uint8_t> back = saved.contents();
            check(static_cast<int64_t>(back.size()) == l.total);
            check(load_i32(back.data(), 0) == l.points && load_i32(back.data(), 8) == l.objects);
            check(std::memcmp(back.data() + 16, data + 16, 208 - 16) == 0);
            check(std::memcmp(back.data() + 212, data + 212, back.size() - 212) == 0);
            // The reference slots are written as 0, whatever the file held.
            for (size_t slot : {4, 12, 208}) check(load_i32(back.data(), slot) == 0);
        }
        run_frame(dl);
        saved.fill(nullptr, 0);
        displist_save(dl, saved.fd);
    }
    displist_destroy(&dl);
    return 0;
}
