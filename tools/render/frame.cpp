// SPDX-License-Identifier: MIT
#include "frame.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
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
    : dl_(dl), palette_(palette), style_(palette.style()),
      threads_(look.threads),
      verts_(4 * size_t(largest_plate(dl))), depths_(verts_.size()) {
    style_.flags = (look.cull ? VVF_CULL_BACK : 0) |
                   (look.smooth ? VVF_SMOOTH : 0) | (look.two_sided ? VVF_TWO_SIDED : 0);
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

// The engine, made with the first frame, and the style's lines: vectors
// and sides as wide as the supersampling.
vvf_frame *FrameRenderer::engine() {
    if (!frame_ && !(frame_ = vvf_frame_create(threads_))) throw std::bad_alloc();
    style_.line_width = line_width_;
    if (edges_) {
        style_.flags |= VVF_EDGES;
        style_.edges = edges_->list();
        style_.edge_color = edge_colour_;
    }
    return frame_;
}

// The frame's stats in the tool's stages.
FrameStats FrameRenderer::engine_stats() const {
    vvf_stats fs;
    vvf_frame_get_stats(frame_, &fs);
    FrameStats s;
    s.points = fs.points;
    s.plates = fs.plates;
    s.plates_drawn = fs.plates_drawn;
    s.vectors_drawn = fs.vectors_drawn;
    s.before_paint = fs.ms_setup;
    s.transform = fs.ms_transform;
    s.shade = fs.ms_shade;
    s.draw = fs.ms_draw;
    return s;
}

FrameStats FrameRenderer::draw_zbuffer(bool count_pixels) {
    auto start = clock::now();
    // The frame draws the vectors and the sides; the tool draws its points
    // on top.
    if (vvf_frame_draw(engine(), &dl_, &style_) < 0)
        throw std::runtime_error(std::string("cannot draw the frame: ") + vvf_frame_error(frame_));
    FrameStats s = engine_stats();
    auto mark = clock::now();
    zbuffer *zb = dl_.zbuffer;
    for (int32_t i = 0; i < dl_.object_count; ++i) {
        const void *rec = object_get_ptr(dl_.objects, i, dl_.object_size);
        if (kind_of(rec) != OBJ_VECTOR ||
            field<int32_t>(rec, offsetof(object_vector, from_index)) !=
                field<int32_t>(rec, offsetof(object_vector, to_index)))
            continue;
        int32_t n = disp_clip_vector_slow(&dl_, rec, verts_.data(), depths_.data());
        if (n >= 2) draw_point(zb, verts_[0], palette_.vector_colour(value1_of(rec)));
    }
    s.draw += ms_since(mark);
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
    vvf_frame *f = engine();
    platform_dc *dc = platform_dc_create(pixels, dl_.width, dl_.height, dl_.width * 4);
    if (!dc) throw std::bad_alloc();
    const int32_t drawn = vvf_frame_draw_dc(f, &dl_, dc, &style_);
    platform_dc_destroy(&dc);
    if (drawn < 0)
        throw std::runtime_error(std::string("cannot draw the frame: ") + vvf_frame_error(frame_));
    FrameStats s = engine_stats();
    s.total = std::chrono::duration<double, std::milli>(clock::now() - start).count();

    if (count_pixels) s.pixels = cells - std::count(pixels, pixels + cells, unwritten);
    return s;
}

}  // namespace render
