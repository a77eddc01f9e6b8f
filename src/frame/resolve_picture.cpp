// SPDX-License-Identifier: MIT
// vvf_resolve and vvf_resolve_pixels: a drawn picture as RGB or RGBA bytes,
// supersampled blocks filtered down.
#include <cstddef>
#include <cstdlib>

#include "vivavoru61_frame.h"

namespace vv {
namespace {

// A picture of width x height cells, row r at cells + r x pitch; read(cell,
// colour) gives a cell's colour and whether anything was drawn on it.
template <typename Read>
int32_t resolve(const uint32_t *cells_at, int32_t width, int32_t height, size_t pitch, Read read,
                int32_t aa, int32_t channels, uint8_t *out, int32_t stride) {
    // Only whole blocks are resolved: with aa = 4 a width of 10 gives 2 pixels, and the last 2
    // columns are dropped.
    const int32_t w = width / aa, h = height / aa;
    if (w < 1 || h < 1 || int64_t{stride} < int64_t{w} * channels) return 0;
    const uint32_t cells = uint32_t(aa) * uint32_t(aa);
    const bool alpha = channels == 4;
    for (int32_t y = 0; y < h; ++y) {
        uint8_t *o = out + size_t(y) * size_t(stride);
        for (int32_t x = 0; x < w; ++x) {
            // Alpha-weighted r, g, b and the alpha of the block: at most
            // 256 x 255 x 255 per sum, well inside 32 bits.
            uint32_t r = 0, g = 0, b = 0, a = 0;
            const uint32_t *block = cells_at + size_t(y) * aa * pitch + size_t(x) * aa;
            uint32_t first = 0;
            for (int32_t dy = 0; dy < aa; ++dy) {
                const uint32_t *row = block + size_t(dy) * pitch;
                for (int32_t dx = 0; dx < aa; ++dx) {
                    uint32_t c;
                    const bool drawn = read(row + dx, &c);
                    if (dy == 0 && dx == 0) first = c;
                    // With 3 channels every cell counts in full, so the colour of undrawn cells
                    // blends into edges; with 4 they weigh nothing, and the coverage goes to the
                    // alpha byte instead.
                    const uint32_t ca = alpha && !drawn ? 0 : 255;
                    r += (c >> 16 & 0xff) * ca;
                    g += (c >> 8 & 0xff) * ca;
                    b += (c & 0xff) * ca;
                    a += ca;
                }
            }
            uint32_t pixel;
            // Reached only with alpha and a block where nothing was drawn: it avoids dividing by
            // zero and gives the first cell's colour under alpha 0.
            if (a == 0) {
                pixel = first & 0xffffff;
            } else {
                // Adding a / 2 rounds to nearest. For aa = 2, 4 channels and one drawn cell of red
                // 200, r = 51000 and a = 255, so red stays 200 and alpha becomes (255 + 2) / 4 =
                // 64.
                pixel = ((r + a / 2) / a) << 16 | ((g + a / 2) / a) << 8 | (b + a / 2) / a;
            }
            *o++ = static_cast<uint8_t>(pixel >> 16);
            *o++ = static_cast<uint8_t>(pixel >> 8);
            *o++ = static_cast<uint8_t>(pixel);
            if (alpha) *o++ = static_cast<uint8_t>((a + cells / 2) / cells);
        }
    }
    return 1;
}

// Must pass before resolve runs, which divides by aa and relies on its upper limit to keep the
// sums in 32 bits.
bool settings_fit(int32_t aa, int32_t channels, const uint8_t *out) {
    return out && aa >= 1 && aa <= VVF_MAX_AA && (channels == 3 || channels == 4);
}

}  // namespace
}  // namespace vv

using namespace vv;

VV_API int32_t VV_CALL vvf_resolve(const zbuffer *zb, int32_t aa, int32_t channels, uint8_t *out,
                                   int32_t stride) {
    if (!zb || !settings_fit(aa, channels, out) || !zb->color || !zb->depth) return 0;
    // The capacity is compared in bytes, four for each cell, so 640 x 480 needs 1228800.
    if (zb->width < 1 || zb->height < 1 ||
        int64_t{zb->width} * zb->height * 4 > int64_t{zb->capacity})
        return 0;
    const uint32_t *colour = zb->color;
    const int32_t *depth = zb->depth;
    auto read = [colour, depth](const uint32_t *cell, uint32_t *c) {
        *c = *cell;
        // The cell's offset in the colour array also indexes depth, so both must share one layout
        // with rows width cells apart.
        return depth[cell - colour] != ZB_EMPTY_DEPTH;
    };
    return resolve(colour, zb->width, zb->height, size_t(zb->width), read, aa, channels, out,
                   stride);
}

VV_API int32_t VV_CALL vvf_resolve_pixels(const uint32_t *pixels, int32_t width, int32_t height,
                                          int32_t pitch, uint32_t empty, uint32_t background,
                                          int32_t aa, int32_t channels, uint8_t *out,
                                          int32_t stride) {
    if (!pixels || !settings_fit(aa, channels, out) || width < 1 || height < 1 || pitch < width)
        return 0;
    // A drawn cell whose value equals empty cannot be told from an undrawn one, and takes the
    // background colour too.
    auto read = [empty, background](const uint32_t *cell, uint32_t *c) {
        const bool drawn = *cell != empty;
        *c = drawn ? *cell : background;
        return drawn;
    };
    return resolve(pixels, width, height, size_t(pitch), read, aa, channels, out, stride);
}
