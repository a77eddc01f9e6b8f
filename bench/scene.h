// SPDX-License-Identifier: MIT
// The library side of the whole-frame benchmark: a display list holding one
// mesh, drawn frame after frame by the frame engine (vivavoru61_frame.h) on
// the threads asked for, and, to hold the engine's one thread against, by
// the frame a host writes from the operations of vivavoru61.h.
#pragma once

#include "mesh.h"
#include "view.h"
#include "vivavoru61.h"
#include "vivavoru61_frame.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace bench {

class LibraryScene {
public:
    // threads: the frame engine's (0: one per processor).
    LibraryScene(const WorldMesh &mesh, const View &view, int32_t threads = 0);
    ~LibraryScene();
    LibraryScene(const LibraryScene &) = delete;
    LibraryScene &operator=(const LibraryScene &) = delete;

    // One frame at the given rotation (degrees) through vvf_frame_draw:
    // set-up and clear, transformation, back-face test and shading of every
    // plate, then clipping and scan conversion of the front ones.  Returns
    // the number of plates drawn.
    int32_t frame(int32_t rotation);

    // The same frame as a host writes it from the operations (the picture is
    // the same as the engine's flat frame).
    int32_t hand_frame(int32_t rotation);

    // The engine's threads from now on (0: one per processor), and smooth
    // shading on or off.  False when the engine cannot be made.
    bool set_threads(int32_t threads);
    void set_smooth(bool smooth);
    int32_t threads() const { return stats().threads; }

    // The engine's frame with the stage times its stats report
    // (milliseconds): set-up, transformation, back-face test and shading,
    // clear, clipping and scan conversion.
    static constexpr int stage_count = 4;
    static const char *const stage_names[stage_count];
    void frame_stages(int32_t rotation, double ms[stage_count]);
    vvf_stats stats() const;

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
    vvf_frame *engine_ = nullptr;
    vvf_style style_{};
    std::vector<uint8_t> visible_;
    clip_vertex out_[4 * 4];
    uint32_t palette_[256];
};

// Shades go from first_shade to 255; the host's palette is a grey ramp.
constexpr int32_t first_shade = 32;

}  // namespace bench
