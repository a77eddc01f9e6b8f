// SPDX-License-Identifier: MIT
// One frame of a display list, in the order the library expects.
#pragma once

#include <cstdint>
#include <vector>

#include "edges.h"
#include "ramp.h"
#include "vivavoru61.h"

namespace render {

struct FrameStats {
    int32_t points = 0;
    int32_t plates = 0;         // plates in the scene
    int32_t plates_drawn = 0;   // plates with something left after clipping
    int32_t vectors_drawn = 0;
    int64_t pixels = 0;         // distinct pixels the frame wrote
    // Milliseconds per stage.
    double before_paint = 0, transform = 0, depth = 0, shade = 0, draw = 0, total = 0;
};

// How the z-buffer frames look and on how many threads they are drawn.
struct FrameLook {
    bool cull = false;       // skip back faces in the z-buffer as well (the
                             // device context always skips them, since it
                             // has no depth to hide them)
    bool smooth = false;     // shade interpolated across each plate
    bool two_sided = false;  // a back face shaded as seen from its back
    int threads = 1;         // threads on one picture
};

class FrameRenderer {
public:
    FrameRenderer(displist &dl, const Palette &palette, const FrameLook &look);
    ~FrameRenderer() { vvf_frame_destroy(&frame_); }
    FrameRenderer(const FrameRenderer &) = delete;
    FrameRenderer &operator=(const FrameRenderer &) = delete;

    // Draws into the z-buffer attached to the display list through the
    // library's frame (vvf_frame_draw), vectors and sides included, the
    // points' squares after it; the picture is its colour plane.  Needs DL_ZBUFFER.  Throws
    // std::bad_alloc when the frame engine cannot be made.
    FrameStats draw_zbuffer(bool count_pixels);

    // Draws far to near into pixels (width x height of the display list,
    // 0x00RRGGBB) through the library's device-context frame
    // (vvf_frame_draw_dc), vectors and sides included.  Needs DL_ZBUFFER
    // clear, so that the depth keys are computed.  Pixels nothing was drawn
    // on hold `unwritten`, which no drawn colour has.
    static constexpr uint32_t unwritten = 0xff000000u;
    FrameStats draw_device_context(uint32_t *pixels, bool count_pixels);

    // Outlines the feature sides of every plate drawn, in `colour`.  Null:
    // none.
    void set_edges(const FeatureEdges *edges, uint32_t colour) {
        edges_ = edges, edge_colour_ = colour;
    }
    // Vectors and sides are drawn this many pixels wide (a picture drawn
    // larger to be filtered down keeps its lines one final pixel wide).
    void set_line_width(int32_t width) { line_width_ = width; }

    // The side in pixels of the square a point (a vector from a point to
    // itself) is drawn as, depth-tested, in the z-buffer.
    void set_point_size(int32_t size) { point_size_ = size; }

private:
    void draw_point(zbuffer *zb, const clip_vertex &at, uint32_t colour);
    vvf_frame *engine();
    FrameStats engine_stats() const;

    displist &dl_;
    const Palette &palette_;
    vvf_style style_;
    int threads_;
    vvf_frame *frame_ = nullptr;
    std::vector<clip_vertex> verts_;  // clipping output: 4 x the most corners
    std::vector<int32_t> depths_;
    const FeatureEdges *edges_ = nullptr;
    uint32_t edge_colour_ = 0;
    int32_t line_width_ = 1;
    int32_t point_size_ = 1;
};

}  // namespace render
