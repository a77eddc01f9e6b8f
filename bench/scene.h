// SPDX-License-Identifier: MIT
// The library side of the whole-frame benchmark: a display list holding one
// mesh, drawn frame after frame through the public interface exactly as a
// host draws it into the z-buffer.
#pragma once

#include "mesh.h"
#include "view.h"
#include "vivavoru61.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace bench {

class LibraryScene {
public:
    LibraryScene(const WorldMesh &mesh, const View &view);
    ~LibraryScene();
    LibraryScene(const LibraryScene &) = delete;
    LibraryScene &operator=(const LibraryScene &) = delete;

    // One frame at the given rotation (degrees): set-up and clear,
    // transformation, back-face test and shading of every plate, then
    // clipping and scan conversion of the visible ones.  Returns the number
    // of plates drawn.
    int32_t frame(int32_t rotation);

    // The same frame with every stage timed on its own (milliseconds):
    // set-up and clear, transformation, back-face test and shading,
    // clipping, scan conversion.  The clipped polygons are kept in a list
    // between the last two stages; the picture is the same.
    static constexpr int stage_count = 5;
    static const char *const stage_names[stage_count];
    void frame_stages(int32_t rotation, double ms[stage_count]);

    const zbuffer &surface() const { return *zb_; }
    const displist &list() const { return *dl_; }

private:
    // Depth keys, fresh shade accumulators, then the back-face test of every
    // plate and the shade of the visible ones (marked in visible_).
    void cull_and_shade();

    void place_camera(int32_t rotation);

    View view_;
    zbuffer *zb_ = nullptr;
    displist *dl_ = nullptr;
    std::vector<uint8_t> visible_;
    clip_vertex out_[4 * 4];
    std::vector<clip_vertex> clipped_;
    std::vector<std::pair<int32_t, uint32_t>> polygons_;  // count, colour
    uint32_t palette_[256];
};

// Shades go from first_shade to 255; the host's palette is a grey ramp.
constexpr int32_t first_shade = 32;

}  // namespace bench
