// SPDX-License-Identifier: MIT
// vvf_ramp and its named and one-colour forms: shade ramps, dark to light.
#include <cstring>

#include "vivavoru61_frame.h"

namespace vv {
namespace {

// A shorter ramp such as grey leaves its fourth stop zero; count keeps that one from being blended
// in.
struct named_ramp {
    const char *name;
    uint32_t stops[4];
    int32_t count;
};

const named_ramp named_ramps[] = {
    {"grey", {0x101010, 0x808080, 0xf4f4f4}, 3},
    {"clay", {0x2a1610, 0x8a4a30, 0xd89868, 0xfbe8d0}, 4},
    {"steel", {0x0c1420, 0x3a5878, 0x9ab8d4, 0xf0f6ff}, 4},
    {"heat", {0x200010, 0x8a1020, 0xe86a10, 0xffe890}, 4},
};

// Each byte is blended by itself, so a falling channel cannot borrow from its neighbour; t runs
// from 0 to 256, and 256 gives b exactly.
uint32_t mix(uint32_t a, uint32_t b, int32_t t) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int32_t ca = (a >> shift) & 0xff, cb = (b >> shift) & 0xff;
        out |= static_cast<uint32_t>(ca + (cb - ca) * t / 256) << shift;
    }
    return out;
}

}  // namespace
}  // namespace vv

using namespace vv;

VV_API int32_t VV_CALL vvf_ramp(uint32_t *out, int32_t n, const uint32_t *stops,
                                int32_t stop_count) {
    if (!out || !stops || n < 2 || n > 65536 || stop_count < 2 || stop_count > 256) return 0;
    const int64_t segments = stop_count - 1;
    for (int32_t i = 0; i < n; ++i) {
        // Needs 64 bits: 65535 x 255 x 256 is beyond int32_t.
        const int64_t pos = int64_t{i} * segments * 256 / (n - 1);  // 8 fractional bits
        // The last entry lands on segments x 256; keeping it in the last segment with t = 256
        // avoids reading past the stops. With 3 stops and n = 5, i = 4 gives segment 1, t = 256.
        const int64_t seg = pos / 256 < segments ? pos / 256 : segments - 1;
        out[i] = mix(stops[seg], stops[seg + 1], static_cast<int32_t>(pos - seg * 256));
    }
    return n;
}

VV_API int32_t VV_CALL vvf_ramp_colour(uint32_t *out, int32_t n, uint32_t colour) {
    // The render tool's shades of a colour: its plates keep their pictures.
    uint32_t stops[3] = {0, colour & 0xffffff, 0};
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t c = (colour >> shift) & 0xff;
        // A channel of 200 gives 40 here and 227 in the light stop; neither leaves 0 to 255, so no
        // carry reaches the next channel.
        stops[0] |= (c - c * 4 / 5) << shift;
        stops[2] |= (c + (255 - c) / 2) << shift;
    }
    return vvf_ramp(out, n, stops, 3);
}

VV_API int32_t VV_CALL vvf_ramp_named(uint32_t *out, int32_t n, const char *name) {
    if (!name) return 0;
    for (const named_ramp &r : named_ramps)
        if (std::strcmp(name, r.name) == 0) return vvf_ramp(out, n, r.stops, r.count);
    return 0;
}
