// SPDX-License-Identifier: MIT
// A host as a threaded program has it: one display list with its own
// z-buffer (or device context), one scene of its own, and full frames: the
// z-buffer frames through a frame engine of its own (vivavoru61_frame.h),
// the device-context frame in the order the library expects.  Every frame comes out as a hash of its
// picture, so frames drawn on different threads can be compared with the
// same frames drawn on one.
#pragma once

#include <cstdint>
#include <vector>

#include "vivavoru61.h"
#include "vivavoru61_frame.h"

namespace threads_test {

enum class frame_mode {
    fill,         // z-buffer, zbuffer_poly
    border,       // z-buffer, zbuffer_poly_border
    mask,         // z-buffer, front faces filled, back faces in mask mode
    device_context,  // far to near through displist_draw_plate
};

constexpr frame_mode all_modes[] = {frame_mode::fill, frame_mode::border, frame_mode::mask,
                                    frame_mode::device_context};

class frame_host {
public:
    // Scene `scene` (any number): a sphere of triangles and quads; discs of
    // 16, 40 and 100 corners, two-sided, that reach out of the view (their
    // clipped outlines have more than 16 corners, and the 100 are more than
    // the plate clipping gathers on the stack); a backdrop larger than the
    // view and a floor that passes behind the eye, whose clipped outlines
    // gain corners; and vectors across the view's planes.  Even scenes are
    // perspective views, odd ones parallel.
    explicit frame_host(int scene);
    ~frame_host();
    frame_host(const frame_host &) = delete;
    frame_host &operator=(const frame_host &) = delete;

    // Draws frame `frame` of the turntable in `mode` and returns the hash
    // of its picture (colour and depth for the z-buffer modes).
    uint64_t draw(int frame, frame_mode mode);

    // What the clipped plates of the frames drawn so far were like.
    struct clip_stats {
        int32_t widest = 0;         // most corners of a clipped plate
        int32_t most_gained = 0;    // most corners clipping added to a plate
        int32_t largest_plate = 0;  // most corners of a plate clipped to something
    };
    const clip_stats &clips() const { return clips_; }
    const zbuffer *surface() const { return zb_; }

private:
    void aim(int frame);
    void prepare(bool back_faces);
    uint64_t draw_zbuffer(frame_mode mode);
    uint64_t draw_device_context();
    void count_clip(const void *plate, int32_t n);
    // The frame engine's hook: each object drawn in the frame's mode.
    static int32_t VV_CALL draw_object(void *user, zbuffer *zb, const vvf_object *o);

    int scene_;
    displist *dl_ = nullptr;
    zbuffer *zb_ = nullptr;
    vvf_frame *engine_ = nullptr;  // one thread: the host's own
    frame_mode mode_ = frame_mode::fill;
    std::vector<std::pair<int32_t, std::vector<clip_vertex>>> backs_;  // the mask pass
    clip_stats clips_;
    std::vector<uint8_t> front_;
    std::vector<clip_vertex> verts_;
    std::vector<clip_point> points_;
    std::vector<int32_t> depths_;
    std::vector<uint32_t> pixels_;  // the device context's picture (POSIX)
};

// The frames every test thread draws: `frames` turntable steps, each in
// every mode, in the order a host thread draws them.
std::vector<uint64_t> draw_frames(int scene, int frames);

}  // namespace threads_test
