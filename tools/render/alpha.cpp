// SPDX-License-Identifier: MIT
#include "alpha.h"

#include "vivavoru61.h"

namespace render {

Picture picture_from_depth(const uint32_t *colour, const int32_t *depth, int32_t width,
                           int32_t height, bool transparent) {
    Picture p;
    p.width = width;
    p.height = height;
    // Widening width first makes the product a size_t, so it is not computed in int32_t.
    const size_t n = size_t(width) * height;
    p.argb.resize(n);
    for (size_t i = 0; i < n; ++i) {
        bool empty = transparent && depth[i] == ZB_EMPTY_DEPTH;
        // The colour's top byte is dropped before alpha goes in; an empty pixel keeps its colour
        // bits.
        p.argb[i] = (colour[i] & 0xffffff) | (empty ? 0u : 0xff000000u);
    }
    return p;
}

Picture picture_from_canvas(const uint32_t *canvas, int32_t width, int32_t height,
                            uint32_t unwritten, uint32_t background, bool transparent) {
    Picture p;
    p.width = width;
    p.height = height;
    const size_t n = size_t(width) * height;
    p.argb.resize(n);
    const uint32_t empty = (background & 0xffffff) | (transparent ? 0u : 0xff000000u);
    // The whole word is compared before masking, since only the top byte sets unwritten apart from
    // a drawn colour with the same low 24 bits.
    for (size_t i = 0; i < n; ++i)
        p.argb[i] = canvas[i] == unwritten ? empty : (canvas[i] & 0xffffff) | 0xff000000u;
    return p;
}

}  // namespace render
