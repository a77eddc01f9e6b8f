// SPDX-License-Identifier: MIT
#include "frame.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

#include "scene.h"
#include "vivavoru61_platform.h"

namespace render {
namespace {

using clock = std::chrono::steady_clock;

double ms_since(clock::time_point &mark) {
    auto now = clock::now();
    double ms = std::chrono::duration<double, std::milli>(now - mark).count();
    mark = now;
    return ms;
}

uint16_t kind_of(const void *rec) { return field<uint16_t>(rec, offsetof(object_header, kind)); }
int32_t value1_of(const void *rec) { return field<int32_t>(rec, offsetof(object_header, value1)); }
int32_t shade_of(const void *rec) { return field<int32_t>(rec, offsetof(object_plate, shade)); }

// 0x00RRGGBB as a COLORREF, 0x00BBGGRR.
uint32_t colorref(uint32_t rgb) {
    return (rgb & 0xff) << 16 | (rgb & 0xff00) | (rgb >> 16 & 0xff);
}

// The most corners of any plate of the scene: the clipping output of a
// polygon needs room for four times its corners.
int32_t largest_plate(const displist &dl) {
    int32_t most = 4;
    for (int32_t i = 0; i < dl.object_count; ++i) {
        const void *rec = object_get_ptr(dl.objects, i, dl.object_size);
        if (kind_of(rec) == OBJ_PLATE)
            most = std::max(most, field<int32_t>(rec, offsetof(object_plate, vertex_count)));
    }
    return most;
}

}  // namespace

FrameRenderer::FrameRenderer(displist &dl, const Palette &palette, const FrameLook &look)
    : dl_(dl), palette_(palette), cull_(look.cull), style_(palette.style()),
      threads_(look.threads), front_(dl.object_count),
      verts_(4 * size_t(largest_plate(dl))), points_(verts_.size()), depths_(verts_.size()),
      side_rec_(std::max<size_t>(dl.object_size, sizeof(object_vector)), 0) {
    style_.flags = (look.cull ? VVF_CULL_BACK : 0) |
                   (look.smooth ? VVF_SMOOTH : 0) | (look.two_sided ? VVF_TWO_SIDED : 0);
    order_.reserve(dl.object_count);
}

FrameStats FrameRenderer::prepare(bool back_faces) {
    FrameStats s;
    s.points = dl_.point_count;
    auto mark = clock::now();
    displist_before_paint(&dl_);
    s.before_paint = ms_since(mark);
    displist_transform_point_all(&dl_);
    s.transform = ms_since(mark);
    displist_set_depth(&dl_);  // no keys with DL_ZBUFFER
    s.depth = ms_since(mark);

    // All plates are shaded before any is drawn: the shade accumulators of
    // the points are complete only then (the _slow clipping reads them).
    point_reset_shade(dl_.points, dl_.point_count);
    for (int32_t i = 0; i < dl_.object_count; ++i) {
        void *rec = object_get_ptr(dl_.objects, i, dl_.object_size);
        if (kind_of(rec) != OBJ_PLATE) continue;
        ++s.plates;
        front_[i] = static_cast<uint8_t>(displist_IsVisible(&dl_, rec));
        if (!front_[i] && !back_faces) continue;
        int32_t value1 = value1_of(rec);
        displist_shade_plate(&dl_, rec, palette_.first(value1), Palette::count());
    }
    s.shade = ms_since(mark);
    return s;
}

// A square of point_size_ pixels about the point, row by row, each row a
// line of the z-buffer at the point's depth, so that nearer plates and
// points hide it.
void FrameRenderer::draw_point(zbuffer *zb, const clip_vertex &at, uint32_t colour) {
    const int32_t half = point_size_ / 2;
    for (int32_t row = 0; row < point_size_; ++row) {
        clip_vertex ends[2] = {at, at};
        ends[0].x -= half, ends[1].x += point_size_ - 1 - half;
        ends[0].y = ends[1].y = at.y - half + row;
        zbuffer_poly_line(zb, ends, 2, colour, 0);
    }
}

FrameStats FrameRenderer::draw_zbuffer(bool count_pixels) {
    auto start = clock::now();
    FrameStats s;
    // Made with the first z-buffer frame: the device context needs no pool.
    if (!frame_ && !(frame_ = vvf_frame_create(threads_))) throw std::bad_alloc();
    // The frame draws the vectors and the sides, as wide as the
    // supersampling; the tool draws its points on top.
    style_.line_width = line_width_;
    if (edges_) {
        style_.flags |= VVF_EDGES;
        style_.edges = edges_->list();
        style_.edge_color = edge_colour_;
    }
    if (vvf_frame_draw(frame_, &dl_, &style_) < 0)
        throw std::runtime_error(std::string("cannot draw the frame: ") + vvf_frame_error(frame_));
    vvf_stats fs;
    vvf_frame_get_stats(frame_, &fs);
    s.points = fs.points;
    s.plates = fs.plates;
    s.plates_drawn = fs.plates_drawn;
    s.before_paint = fs.ms_setup;
    s.transform = fs.ms_transform;
    s.shade = fs.ms_shade;
    auto mark = clock::now();
    zbuffer *zb = dl_.zbuffer;
    s.vectors_drawn = fs.vectors_drawn;
    for (int32_t i = 0; i < dl_.object_count; ++i) {
        const void *rec = object_get_ptr(dl_.objects, i, dl_.object_size);
        if (kind_of(rec) != OBJ_VECTOR ||
            field<int32_t>(rec, offsetof(object_vector, from_index)) !=
                field<int32_t>(rec, offsetof(object_vector, to_index)))
            continue;
        int32_t n = disp_clip_vector_slow(&dl_, rec, verts_.data(), depths_.data());
        if (n >= 2) draw_point(zb, verts_[0], palette_.vector_colour(value1_of(rec)));
    }
    s.draw = fs.ms_draw + ms_since(mark);
    s.total = std::chrono::duration<double, std::milli>(clock::now() - start).count();
    if (count_pixels) {
        const int32_t *depth = zb->depth;
        int64_t cells = int64_t{zb->width} * zb->height;
        s.pixels = cells - std::count(depth, depth + cells, ZB_EMPTY_DEPTH);
    }
    return s;
}

FrameStats FrameRenderer::draw_device_context(uint32_t *pixels, bool count_pixels) {
    // No colour of a plate has a top byte: an untouched pixel keeps this
    // mark, for the count below and for the background.
    int64_t cells = int64_t{dl_.width} * dl_.height;
    std::fill(pixels, pixels + cells, unwritten);

    auto start = clock::now();
    FrameStats s = prepare(false);
    auto mark = clock::now();

    // Painter's order: larger depth keys are farther and go first (ties in
    // table order); back faces are left out, since nearer front faces cover
    // what they would hide.
    order_.clear();
    for (int32_t i = 0; i < dl_.object_count; ++i) {
        const void *rec = object_get_ptr(dl_.objects, i, dl_.object_size);
        uint16_t kind = kind_of(rec);
        if ((kind == OBJ_PLATE && front_[i]) || kind == OBJ_VECTOR)
            order_.push_back({field<int32_t>(rec, offsetof(object_header, depth_key)), i});
    }
    std::sort(order_.begin(), order_.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    s.depth += ms_since(mark);

    platform_dc *dc = platform_dc_create(pixels, dl_.width, dl_.height, dl_.width * 4);
    for (const auto &[key, i] : order_) {
        const void *rec = object_get_ptr(dl_.objects, i, dl_.object_size);
        if (kind_of(rec) == OBJ_PLATE) {
            int32_t n = disp_clip_plate(&dl_, rec, points_.data(), depths_.data());
            if (n < 3) continue;
            uint32_t colour = palette_.plate_colour(dl_, value1_of(rec), shade_of(rec));
            displist_draw_plate(dc, points_.data(), n, colorref(colour), 0);
            ++s.plates_drawn;
            if (edges_) draw_sides_dc(dc, i);
        } else {
            // The library draws no vectors of its own: a two-corner plate
            // outlined with the vector's pen is its line.
            int32_t n = disp_clip_vector(&dl_, rec, points_.data(), depths_.data());
            if (n < 2) continue;
            draw_line_dc(dc, n, colorref(palette_.vector_colour(value1_of(rec))));
            ++s.vectors_drawn;
        }
    }
    platform_dc_destroy(&dc);
    s.draw = ms_since(mark);
    s.total = std::chrono::duration<double, std::milli>(clock::now() - start).count();

    if (count_pixels) s.pixels = cells - std::count(pixels, pixels + cells, unwritten);
    return s;
}

void FrameRenderer::draw_sides_dc(void *dc, int32_t object) {
    // Drawn right after their plate, so that nearer plates cover them.
    const FeatureEdges::Sides sides = edges_->of(object);
    for (int32_t k = 0; k < sides.count; ++k) {
        side_record(side_rec_.data(), sides.pairs[2 * k], sides.pairs[2 * k + 1]);
        int32_t n = disp_clip_vector(&dl_, side_rec_.data(), points_.data(), depths_.data());
        if (n >= 2) draw_line_dc(dc, n, colorref(edge_colour_));
    }
}

// The library draws no lines of its own: a two-corner plate outlined with
// the pen is one.
void FrameRenderer::draw_line_dc(void *context, int32_t n, uint32_t colour) {
    auto *dc = static_cast<platform_dc *>(context);
    platform_dc_set_pen(dc, 1, colour);
    clip_point *p = points_.data();
    displist_draw_plate(dc, p, n, colour, 1);
    const bool steep = std::abs(int64_t{p[n - 1].y} - p[0].y) > std::abs(int64_t{p[n - 1].x} - p[0].x);
    for (int32_t step = 1; step < line_width_; ++step) {
        for (int32_t k = 0; k < n; ++k) (steep ? p[k].x : p[k].y) += 1;
        displist_draw_plate(dc, p, n, colour, 1);
    }
}

}  // namespace render
