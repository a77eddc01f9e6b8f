// SPDX-License-Identifier: MIT
// Feature edges: the outlines that keep a CAD part's flat faces apart.
#pragma once

#include <cstdint>
#include <vector>

#include "vivavoru61.h"

namespace render {

// Plates meeting at more than this angle show their common side.
constexpr double crease_degrees = 30;

// The sides of the display list's plates worth outlining: creases between
// two plates whose normals differ by more than crease_degrees, open borders
// (one plate), and sides three or more plates share.  The sides between the
// triangles of one flat or gently curved face are left out, which an outline
// of every plate (zbuffer_poly_border) would draw.
class FeatureEdges {
public:
    explicit FeatureEdges(const displist &dl);

    struct Side {
        int32_t from, to;  // point indices, from < to
    };

    // The feature sides of object i (none for a vector), in corner order.
    const Side *begin(int32_t i) const { return sides_.data() + start_[i]; }
    const Side *end(int32_t i) const { return sides_.data() + start_[i + 1]; }
    size_t size() const { return sides_.size(); }

private:
    std::vector<Side> sides_;
    std::vector<uint32_t> start_;  // object_count + 1 offsets into sides_
};

// Makes rec, a zeroed buffer of at least dl's object size, an OBJ_VECTOR
// record from `from` to `to`, to hand a side to the library's vector
// clipping.
void side_record(uint8_t *rec, int32_t from, int32_t to);

// How much nearer than it lies a line is drawn: units plus per_depth times
// its depth (a perspective view's pixels grow with the depth).
struct DepthBias {
    double units = 0, per_depth = 0;
};

// A clipped line of n vertices drawn `width` pixels wide into the z-buffer,
// moved nearer by the bias.  Moves the vertices.
void wide_line(zbuffer *zb, clip_vertex *v, int32_t n, uint32_t colour, int32_t width,
               DepthBias bias);

}  // namespace render
