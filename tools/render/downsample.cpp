// SPDX-License-Identifier: MIT
#include "downsample.h"

#include <algorithm>
#include <vector>

namespace render {

// Works one output row at a time: factor source rows are added into four running sums per output
// pixel, which are then divided into the finished row. The sums are cleared before each output
// row, and the source picture is only read.
Picture downsample(const Picture &big, int factor) {
    if (factor <= 1) return big;
    Picture small;
    small.width = big.width / factor;
    small.height = big.height / factor;
    small.argb.resize(size_t(small.width) * small.height);
    const uint32_t cells = uint32_t(factor) * uint32_t(factor);
    // Per output column of the row being summed: alpha-weighted r, g, b and
    // alpha.  At most 64 x 255 x 255 per sum: well inside 32 bits.
    std::vector<uint32_t> sums(size_t(small.width) * 4);
    for (int32_t y = 0; y < small.height; ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int dy = 0; dy < factor; ++dy) {
            const uint32_t *row = big.argb.data() + size_t(y * factor + dy) * big.width;
            for (int32_t x = 0; x < small.width; ++x) {
                uint32_t *s = &sums[size_t(x) * 4];
                for (int dx = 0; dx < factor; ++dx) {
                    uint32_t p = row[x * factor + dx], a = p >> 24;
                    s[0] += (p >> 16 & 0xff) * a;
                    s[1] += (p >> 8 & 0xff) * a;
                    s[2] += (p & 0xff) * a;
                    s[3] += a;
                }
            }
        }
        uint32_t *out = small.argb.data() + size_t(y) * small.width;
        for (int32_t x = 0; x < small.width; ++x) {
            const uint32_t *s = &sums[size_t(x) * 4];
            uint32_t a = s[3];
            // A fully transparent block has no weights to divide by, so it takes the colour of its
            // top-left pixel with alpha 0.
            if (a == 0) {
                out[x] = big.argb[size_t(y * factor) * big.width + x * factor] & 0xffffff;
                continue;
            }
            uint32_t r = (s[0] + a / 2) / a, g = (s[1] + a / 2) / a, b = (s[2] + a / 2) / a;
            // Colours were divided by the alpha sum, alpha is divided by the cell count: at factor
            // 2, one opaque pixel of red 255 among three clear ones gives red 65025 / 255 = 255
            // and alpha (255 + 2) / 4 = 64.
            out[x] = ((a + cells / 2) / cells) << 24 | r << 16 | g << 8 | b;
        }
    }
    return small;
}

}  // namespace render
