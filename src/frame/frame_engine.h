// SPDX-License-Identifier: MIT
// The frame engine's record and the stages every frame runs through.
//
// A frame is four jobs of the engine's team, each run on every member at
// once and finished by all before the next begins:
//   points  - the transformation and the shade reset over ranges of points;
//   plates  - the back-face test and the shading over ranges of objects,
//             every (point, shade) logged for the point's owner, and each
//             drawable object listed in the bands of rows it touches;
//   shades  - every member adds the logged shades of the points it owns
//             (integer sums, the same in every order: those of one thread);
//   bands   - each band of rows of the one z-buffer cleared and drawn by one
//             member: every object listed there, in table order, clipped and
//             filled on the band's rows only.
// The polygon engine steps every polygon from its real top whatever rows it
// draws, so each pixel gets the same writes in the same order as in the
// frame of one thread: the planes are those of one thread, byte for byte.
// With one member no thread is started and the same stages run in a plain
// loop on the caller's thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "frame/frame_buffer.h"
#include "frame/frame_style.h"
#include "platform/team.h"
#include "vivavoru61_frame.h"

namespace vv {

// What one member of the team keeps between frames.
struct frame_member {
    frame_buffer<clip_vertex> clipped;  // 4 x the largest plate's corners
    frame_buffer<unsigned char> tables; // the polygon engine's, for large polygons
    int32_t plates_drawn = 0, vectors_drawn = 0;
    int32_t largest = 0;                // most corners of a plate in its range
    int32_t plates = 0;                 // plate records in its range
    char pad[64];                       // members' counters on lines of their own
};

// Per-object answers of the plates job.
enum : uint8_t { object_skipped = 0, object_front = 1, object_back = 2, object_vector = 3, object_culled = 4 };

}  // namespace vv

struct vvf_frame {
    int32_t members = 1;                  // threads on a frame, the caller's included
    vv::platform::team *team = nullptr;   // null for one member
    vv::frame_member *member = nullptr;   // members records
    const char *error = "";
    vvf_stats stats{};
    vv::frame_buffer<uint8_t> state;      // per object
    vv::frame_buffer<int32_t> links;      // band lists: object, next, bands
    vv::frame_buffer<int32_t> heads;      // per member and band: first and last entry
    vv::frame_buffer<uint32_t> levels;    // DL_DEPTH_OUT colours (frame_style.h)
    vv::frame_buffer<uint64_t> shade_log; // the members' (point, shade) logs, then sorted
    vv::frame_buffer<int32_t> log_starts; // per member, where each owner's entries start
    vv::frame_buffer<uint64_t> order;      // the device context's painter's order
};

namespace vv {

// The frame into dl->zbuffer, and into a device context, of a checked
// engine, display list and style.
int32_t draw_zbuffer_frame(vvf_frame *f, displist *dl, const frame_style &st);
int32_t draw_dc_frame(vvf_frame *f, displist *dl, vv_dc dc, const frame_style &st);

}  // namespace vv
