// SPDX-License-Identifier: MIT
#include "frame_host.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <utility>

#if defined(_WIN32)
#include <windows.h>
#else
#include "vivavoru61_platform.h"
#endif

namespace threads_test {
namespace {

// Builds a small scene in a display list and draws it along two paths, returning each picture as a
// 64-bit hash. The constructor makes the z-buffer, list, frame engine and tables and then adds the
// geometry; afterwards draw() only moves the view. The z-buffer modes go through the frame engine,
// which calls draw_object() back, while device-context mode prepares, sorts and clips the list
// here. Both paths colour plates with plate_colour() and record clipped plates in clips_. A host's
// changing state lives in its members, so one host must not draw on two threads at once.
constexpr int32_t disc_corners[] = {16, 40, 100};
constexpr int32_t most_corners = 100;
// 428 bytes. The object table is created with this size and the generators and object_get_ptr()
// step by it through dl_->object_size, so the two must stay equal.
constexpr int32_t record_size = 28 + 4 * most_corners;  // the 100-corner disc fits
// Sizes the buffers that the clipping functions write to: 400 entries, four times the corners of
// the largest plate.
constexpr int32_t largest_clip = 4 * most_corners;

// FNV-1a over the bytes. The running hash comes in as h, so several blocks can be chained into one
// result, as draw_zbuffer() does with colour and then depth.
uint64_t fnv(uint64_t h, const void *data, size_t bytes) {
    const auto *p = static_cast<const unsigned char *>(data);
    for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 0x100000001b3u;
    return h;
}

template <class T>
T field(const void *rec, size_t offset) {
    // Copying the bytes out avoids any alignment or aliasing assumption about the untyped record.
    T v;
    std::memcpy(&v, static_cast<const char *>(rec) + offset, sizeof v);
    return v;
}

uint16_t kind_of(const void *rec) { return field<uint16_t>(rec, offsetof(object_header, kind)); }
int32_t shade_of(const void *rec) { return field<int32_t>(rec, offsetof(object_plate, shade)); }
int32_t key_of(const void *rec) { return field<int32_t>(rec, offsetof(object_header, depth_key)); }

// The object number sets the top two bits of each colour byte and the shade the low six, so
// neither disturbs the other. Object 1 with shade 5 gives 0x00004080 | 0x00050505 = 0x00054585.
uint32_t plate_colour(int32_t object, int32_t shade) {
    return (static_cast<uint32_t>(object) * 0x9E3779B1u & 0x00C0C0C0u) |
           (static_cast<uint32_t>(shade) & 0x3F) * 0x00010101u;
}

int32_t add_point(displist *dl, double x, double y, double z) {
    return point_add(dl->points, &dl->point_count, static_cast<int32_t>(std::lround(x)),
                     static_cast<int32_t>(std::lround(y)), static_cast<int32_t>(std::lround(z)));
}

void add_plate(displist *dl, const std::vector<int32_t> &corners) {
    object_gen_plate(dl->objects, &dl->object_count, dl->object_size, 0, corners.data(),
                     static_cast<int32_t>(corners.size()), 0, OBJ_PLATE, 0);
}

// A sphere of `rings` x `segments` quads, triangles at the poles.
void add_sphere(displist *dl, double cx, double cy, double cz, double r, int rings,
                int segments) {
    // Needs at least two rings, because the pole triangles index the first and last inner ring.
    // The result is rings * segments plates over (rings - 1) * segments + 2 points: 10 by 14 makes
    // 140 plates and 128 points.
    const double pi = 3.14159265358979;
    const int32_t top = add_point(dl, cx, cy, cz + r);
    std::vector<int32_t> ring_start;
    for (int i = 1; i < rings; ++i) {
        ring_start.push_back(dl->point_count);
        const double t = pi * i / rings;
        for (int j = 0; j < segments; ++j) {
            const double p = 2 * pi * j / segments;
            add_point(dl, cx + r * std::sin(t) * std::cos(p), cy + r * std::sin(t) * std::sin(p),
                      cz + r * std::cos(t));
        }
    }
    const int32_t bottom = add_point(dl, cx, cy, cz - r);
    // The modulo closes each ring: j + 1 in the last segment leads back to the ring's first point.
    auto at = [&](int ring, int j) { return ring_start[ring] + (j % segments); };
    for (int j = 0; j < segments; ++j) {
        // Corners run clockwise as seen from outside, here and in the quads and bottom triangles
        // below. Reversing one of them would turn that plate's front side inwards.
        add_plate(dl, {top, at(0, j + 1), at(0, j)});
        for (int i = 0; i + 1 < rings - 1; ++i)
            add_plate(dl, {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)});
        add_plate(dl, {bottom, at(rings - 2, j), at(rings - 2, j + 1)});
    }
}

// A flat disc of `corners` corners in the vertical plane y = cy, one plate
// for each side.
void add_disc(displist *dl, double cx, double cy, double cz, double r, int corners) {
    std::vector<int32_t> ring;
    for (int j = 0; j < corners; ++j) {
        const double p = 2 * 3.14159265358979 * j / corners;
        ring.push_back(add_point(dl, cx + r * std::cos(p), cy, cz + r * std::sin(p)));
    }
    add_plate(dl, ring);
    // The same points in the opposite order give the plate that faces the other way, so one of the
    // two is a front face from either side.
    std::reverse(ring.begin(), ring.end());
    add_plate(dl, ring);
}

#if defined(_WIN32)
// A 32-bit top-down DIB in a memory device context, as a Windows host draws
// off screen.
class device_context {
public:
    device_context(int32_t width, int32_t height, std::vector<uint32_t> &, uint32_t *&pixels) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height makes the bitmap top-down, with the first row of the picture first in
        // memory.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void *bits = nullptr;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!dc_ || !bitmap_ || !bits) throw std::runtime_error("no device context");
        old_bitmap_ = SelectObject(dc_, bitmap_);
        old_pen_ = GetCurrentObject(dc_, OBJ_PEN);
        // On Windows the picture lives in the bitmap's own memory and the vector argument stays
        // unused, so callers must read through this pointer and only while the context exists.
        pixels = static_cast<uint32_t *>(bits);
    }
    ~device_context() {
        // GDI objects must not be deleted while selected into a context, so the old pen and bitmap
        // go back in before ours are deleted.
        SelectObject(dc_, old_pen_);
        if (pen_) DeleteObject(pen_);
        SelectObject(dc_, old_bitmap_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    void pen(uint32_t colorref) {
        HPEN next = CreatePen(PS_SOLID, 1, colorref);
        // The new pen is selected first, which releases the previous one so that it can be
        // deleted.
        SelectObject(dc_, next);
        if (pen_) DeleteObject(pen_);
        pen_ = next;
    }
    // GDI may batch drawing calls; this completes them before the pixels are read straight from
    // memory.
    void flush() { GdiFlush(); }
    vv_dc get() { return dc_; }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_bitmap_, old_pen_;
    HPEN pen_ = nullptr;
};
#else
class device_context {
public:
    // The library's context over the host's own pixels.
    device_context(int32_t width, int32_t height, std::vector<uint32_t> &storage,
                   uint32_t *&pixels) {
        // The context draws directly into the caller's vector, which must hold width * height
        // pixels and must not be resized while the context lives.
        pixels = storage.data();
        dc_ = platform_dc_create(pixels, width, height, width * 4);
        if (!dc_) throw std::runtime_error("no device context");
    }
    ~device_context() { platform_dc_destroy(&dc_); }
    void pen(uint32_t colorref) { platform_dc_set_pen(dc_, 1, colorref); }
    void flush() {}
    vv_dc get() { return dc_; }

private:
    platform_dc *dc_;
};
#endif

}  // namespace

frame_host::frame_host(int scene)
    : scene_(scene), verts_(largest_clip), points_(largest_clip), depths_(largest_clip) {
    const bool perspective = scene % 2 == 0;
    const int32_t width = 320 + 16 * (scene % 3), height = 240 - 8 * (scene % 2);
    zb_ = zbuffer_init(nullptr, width, height, 0x00102030u + static_cast<uint32_t>(scene));
    dl_ = displist_create(zb_);
    engine_ = vvf_frame_create(1);
    if (!zb_ || !dl_) throw std::runtime_error("no display list");
    displist_set_size(dl_, width, height);
    dl_->lens = 100 + 20 * (scene % 3);
    dl_->flags = (perspective ? DL_PERSPECTIVE : 0u) | (scene % 3 == 1 ? DL_DEPTH_OUT : 0u);
    displist_set_view_size(dl_, 9000 + 500 * (scene % 4));
    displist_set_pan(dl_, 300 * (scene % 3) - 300, 0);
    displist_init_light(dl_, 135 + 10 * scene, -45);

    // Has to be set before the first object is added, since add_plate() and the vectors below pass
    // it on as the record size.
    dl_->object_size = record_size;
    if (!point_init(&dl_->points, 4000) || !object_init(&dl_->objects, 1000, record_size))
        throw std::runtime_error("no tables");
    const double shift = 400.0 * (scene % 5);
    add_sphere(dl_, shift, 0, 0, 2000, 10 + scene % 3, 14 + 2 * (scene % 4));
    // Discs reaching out of the view: their clipped outlines gain corners.
    for (int k = 0; k < 3; ++k)
        add_disc(dl_, 3000.0 * (k - 1) + shift, 2500 + 300 * k, 1500.0 * k - 1500, 4200 + 1500 * k,
                 disc_corners[k]);
    // A floor that runs under the sphere and far behind the eye, cut by the
    // near plane in the perspective views.
    add_plate(dl_, {add_point(dl_, -30000, -30000, -2500), add_point(dl_, 30000, -30000, -2500),
                    add_point(dl_, 30000, 30000, -2500), add_point(dl_, -30000, 30000, -2500)});
    // A backdrop far behind the sphere, larger than every view: clipped to
    // the view's corners it has more corners than its three.
    std::vector<int32_t> backdrop = {add_point(dl_, -30000, -12000, -20000),
                                     add_point(dl_, 30000, -12000, -20000),
                                     add_point(dl_, 0, -12000, 30000)};
    add_plate(dl_, backdrop);
    std::reverse(backdrop.begin(), backdrop.end());
    add_plate(dl_, backdrop);
    // Vectors: spokes out of the view and across the eye.
    const int32_t hub = add_point(dl_, shift, 0, 0);
    for (int j = 0; j < 12; ++j) {
        const double p = 2 * 3.14159265358979 * j / 12;
        const int32_t rim = add_point(dl_, 25000 * std::cos(p), 25000 * std::sin(p), 800 * (j % 3));
        object_gen_vector(dl_->objects, &dl_->object_count, dl_->object_size, j, hub, rim, 0,
                          OBJ_VECTOR);
    }
    // One flag per object, so this comes after the last object is added; anything added later
    // would be indexed past the end.
    front_.resize(static_cast<size_t>(dl_->object_count));
    pixels_.resize(static_cast<size_t>(width) * height);
}

frame_host::~frame_host() {
    // Released in reverse order of creation: the list was created on the z-buffer and goes before
    // it.
    vvf_frame_destroy(&engine_);
    displist_destroy(&dl_);
    zbuffer_destroy(&zb_);
}

// A turntable: the view turns about the scene; in perspective the eye
// circles the sphere at twice its radius, close enough for the floor to
// pass behind it.
void frame_host::aim(int frame) {
    const int32_t rot = 17 * frame + 29 * scene_, elev = 10 + 7 * (frame % 4);
    // Sets the sines and cosines read below, which are integers scaled by 1000. With rot_sin 0,
    // rot_cos 1000, elev_sin 174 and elev_cos 985 the eye lands at (0, -5910, 1044), 6000 units
    // from the origin.
    displist_set_angles(dl_, rot, elev);
    const double sr = dl_->rot_sin / 1000.0, cr = dl_->rot_cos / 1000.0;
    const double se = dl_->elev_sin / 1000.0, ce = dl_->elev_cos / 1000.0;
    const double d = 6000;
    dl_->eye_x = static_cast<int32_t>(std::lround(-d * ce * sr));
    dl_->eye_y = static_cast<int32_t>(std::lround(-d * ce * cr));
    dl_->eye_z = static_cast<int32_t>(std::lround(d * se));
}

// Keeps running maxima over all frames and modes of this host. A plate of 4 corners clipped to 6
// counts as a gain of 2; one that loses corners leaves most_gained as it was.
void frame_host::count_clip(const void *plate, int32_t n) {
    const int32_t corners = field<int32_t>(plate, offsetof(object_plate, vertex_count));
    clips_.widest = std::max(clips_.widest, n);
    clips_.most_gained = std::max(clips_.most_gained, n - corners);
    clips_.largest_plate = std::max(clips_.largest_plate, corners);
}

void frame_host::prepare(bool back_faces) {
    displist_before_paint(dl_);
    displist_transform_point_all(dl_);
    displist_set_depth(dl_);
    point_reset_shade(dl_->points, dl_->point_count);
    // Leaves the front flags that draw_device_context() filters by. Vectors are skipped and keep
    // the zero from resize(), which is why that filter tests their kind first.
    for (int32_t i = 0; i < dl_->object_count; ++i) {
        void *rec = object_get_ptr(dl_->objects, i, dl_->object_size);
        if (kind_of(rec) != OBJ_PLATE) continue;
        front_[static_cast<size_t>(i)] = static_cast<uint8_t>(displist_IsVisible(dl_, rec));
        if (front_[static_cast<size_t>(i)] || back_faces) displist_shade_plate(dl_, rec, 0, 64);
    }
}

int32_t VV_CALL frame_host::draw_object(void *user, zbuffer *zb, const vvf_object *o) {
    // The engine hands back the pointer that draw_zbuffer() stored in hook_user, which gives this
    // static function its host.
    frame_host &h = *static_cast<frame_host *>(user);
    const int32_t i = o->index, n = o->count;
    const void *rec = object_get_ptr(h.dl_->objects, i, h.dl_->object_size);
    const uint32_t colour = plate_colour(i, shade_of(rec));
    if (o->kind == OBJ_VECTOR) {
        if (n >= 2) zbuffer_poly_line(zb, o->verts, n, 0x00FFFF00u ^ colour, i & 1);
        return 1;
    }
    if (n < 1) return 1;
    // The mask pass draws the back faces behind what the first drew.
    if (!o->front) {
        // The vertices are copied because the mask pass uses them after vvf_frame_draw() has
        // returned.
        h.backs_.push_back({i, std::vector<clip_vertex>(o->verts, o->verts + n)});
        return 1;
    }
    h.count_clip(rec, n);
    // Mask mode takes the plain fill as well; only its back faces differ. The border is the
    // complement of the fill: 0x00054585 gets 0x00FABA7A.
    if (h.mode_ == frame_mode::border)
        zbuffer_poly_border(zb, o->verts, n, colour, ~colour & 0x00FFFFFFu);
    else
        zbuffer_poly(zb, o->verts, n, colour);
    return 1;
}

uint64_t frame_host::draw_zbuffer(frame_mode mode) {
    // Back faces are shaded (and kept for the mask pass) in mask mode only.
    static const uint32_t palette[64] = {};
    vvf_style style{};
    style.palette = palette;
    style.palette_count = 64;
    style.shade_first = 0;
    style.shade_count = 64;
    style.flags = mode == frame_mode::mask ? 0 : VVF_CULL_BACK;
    style.hook = draw_object;
    style.hook_user = this;
    // draw_object() reads the mode and appends to backs_ during the draw, so both are set up
    // before it; without the clear, back faces of an earlier frame would be drawn again.
    mode_ = mode;
    backs_.clear();
    // A failed draw returns 0 in place of a hash.
    if (vvf_frame_draw(engine_, dl_, &style) < 0) return 0;
    // Runs after the engine is done, so every front face is already in the buffer. The colour
    // keeps only the low four bits of each byte, and the mask argument covers the other four.
    for (const auto &[i, verts] : backs_) {
        const void *rec = object_get_ptr(dl_->objects, i, dl_->object_size);
        const uint32_t colour = plate_colour(i, shade_of(rec));
        count_clip(rec, static_cast<int32_t>(verts.size()));
        zbuffer_poly_border_and_mask(zb_, verts.data(), static_cast<int32_t>(verts.size()),
                                     colour & 0x000F0F0Fu, i & 1, 0x00F0F0F0u);
    }
    const size_t cells = static_cast<size_t>(zb_->width) * static_cast<size_t>(zb_->height);
    uint64_t h = fnv(0xcbf29ce484222325u, zb_->color, cells * 4);
    return fnv(h, zb_->depth, cells * 4);
}

uint64_t frame_host::draw_device_context() {
    // Cleared before prepare(), so that the whole frame is worked out for a list without this
    // flag.
    dl_->flags &= ~DL_ZBUFFER;
    prepare(false);
    std::vector<std::pair<int32_t, int32_t>> order;  // far to near, ties in table order
    for (int32_t i = 0; i < dl_->object_count; ++i) {
        const void *rec = object_get_ptr(dl_->objects, i, dl_->object_size);
        if (kind_of(rec) == OBJ_VECTOR || front_[static_cast<size_t>(i)])
            order.push_back({key_of(rec), i});
    }
    // The index settles equal keys, since std::sort does not keep their order and the hash depends
    // on who paints last. Pairs (500, 3), (900, 7), (500, 1) come out as objects 7, 1, 3.
    std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    uint32_t *pixels = nullptr;
    device_context dc(dl_->width, dl_->height, pixels_, pixels);
    // pixels_ is reused from frame to frame, so without this the last picture would show through
    // and change the hash.
    std::fill(pixels, pixels + pixels_.size(), 0u);
    for (const auto &[key, i] : order) {
        const void *rec = object_get_ptr(dl_->objects, i, dl_->object_size);
        if (kind_of(rec) == OBJ_PLATE) {
            const int32_t n = disp_clip_plate(dl_, rec, points_.data(), depths_.data());
            // Fewer than three corners enclose no area; such plates are neither drawn nor counted
            // in clips_.
            if (n < 3) continue;
            count_clip(rec, n);
            displist_draw_plate(dc.get(), points_.data(), n, plate_colour(i, shade_of(rec)), 0);
        } else {
            const int32_t n = disp_clip_vector(dl_, rec, points_.data(), depths_.data());
            if (n < 2) continue;
            dc.pen(0x0000FFFFu ^ static_cast<uint32_t>(i));
            displist_draw_plate(dc.get(), points_.data(), n, 0x0000FFFFu, 1);
        }
    }
    dc.flush();
    // The hash is taken before dc goes out of scope, because the pixels may belong to it.
    return fnv(0xcbf29ce484222325u, pixels, pixels_.size() * 4);
}

// The view is set again for every call and depends only on scene and frame, so all modes of a
// frame show the same view.
uint64_t frame_host::draw(int frame, frame_mode mode) {
    aim(frame);
    return mode == frame_mode::device_context ? draw_device_context() : draw_zbuffer(mode);
}

// Each call builds a host of its own, so threads calling this share no host. The hashes lie frame
// by frame with four modes each: frame 2 in mask mode is at 2 * 4 + 2 = 10.
std::vector<uint64_t> draw_frames(int scene, int frames) {
    frame_host host(scene);
    std::vector<uint64_t> hashes;
    for (int f = 0; f < frames; ++f)
        for (frame_mode mode : all_modes) hashes.push_back(host.draw(f, mode));
    return hashes;
}

}  // namespace threads_test
