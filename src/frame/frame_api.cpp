// SPDX-License-Identifier: MIT
// The frame engine's entries: creation, the two frames, errors and stats.
#include <cstdlib>
#include <new>

#include "frame/frame_engine.h"
#include "platform/team.h"
#include "zbuffer/zb_surface.h"

namespace {

// The checks every frame makes before it touches anything; null when the
// frame can be drawn.
const char *check_frame(vvf_frame *f, displist *dl, const vvf_style *style, vv::frame_style &st,
                        bool zbuffer_frame) {
    if (!dl) return "the display list is null";
    if (dl->width <= 0 || dl->height <= 0) return "the window is empty";
    if (zbuffer_frame) {
        const zbuffer *zb = dl->zbuffer;
        if (!zb) return "the display list has no z-buffer";
        if (!zb->color || !zb->depth) return "the z-buffer has no planes";
        // The product is taken in 64 bits because two 32-bit sizes can overflow 32; the check
        // above has already ruled out zero and negative sizes, so the casts cannot wrap. A 640 x
        // 480 window needs 307200 pixels, hence a capacity of at least 1228800.
        if (static_cast<uint64_t>(dl->width) * static_cast<uint64_t>(dl->height) > zb->capacity / 4u)
            return "the z-buffer is smaller than the window";
    }
    return vv::check_style(style, (dl->flags & DL_DEPTH_OUT) != 0, f->levels, st);
}

// Also takes a half-built engine from vvf_frame_create: members counts only the constructed
// records, so it must be 0 until they exist. The team goes first, before the records and the
// engine are torn down. Both blocks come from malloc, so destructors are called by hand before
// free.
void destroy(vvf_frame *f) {
    vv::platform::team_destroy(f->team);
    if (f->member)
        for (int32_t m = 0; m < f->members; ++m) f->member[m].~frame_member();
    std::free(f->member);
    f->~vvf_frame();
    std::free(f);
}

}  // namespace

extern "C" {

VV_API const char *VV_CALL vvf_version(void) { return VIVAVORU61_VERSION_STRING; }

VV_API vvf_frame *VV_CALL vvf_frame_create(int32_t threads) {
    if (threads < 0 || threads > VVF_MAX_THREADS) return nullptr;
    if (threads == 0) threads = vv::platform::processor_count();
    // Only the processor count can exceed the limit here; a caller's own number above it was
    // refused earlier.
    if (threads > VVF_MAX_THREADS) threads = VVF_MAX_THREADS;
    void *memory = std::malloc(sizeof(vvf_frame));
    if (!memory) return nullptr;
    vvf_frame *f = new (memory) vvf_frame;
    f->members = 0;
    f->member = static_cast<vv::frame_member *>(std::malloc(sizeof(vv::frame_member) * size_t(threads)));
    if (!f->member) {
        destroy(f);
        return nullptr;
    }
    for (int32_t m = 0; m < threads; ++m) new (&f->member[m]) vv::frame_member;
    f->members = threads;
    // The calling thread makes up the count: 4 threads ask for a team of 3, and 1 thread asks for
    // none.
    if (threads > 1 && !(f->team = vv::platform::team_create(threads - 1))) {
        destroy(f);
        return nullptr;
    }
    return f;
}

VV_API void VV_CALL vvf_frame_destroy(vvf_frame **ref) {
    if (!ref || !*ref) return;
    destroy(*ref);
    *ref = nullptr;
}

VV_API int32_t VV_CALL vvf_frame_draw(vvf_frame *f, displist *dl, const vvf_style *style) {
    if (!f) return -1;
    vv::frame_style st;
    if (const char *why = check_frame(f, dl, style, st, true)) {
        // Only the pointer is kept, so a reason must be a string that outlives this call, such as
        // a literal.
        f->error = why;
        return -1;
    }
    f->error = "";
    return vv::draw_zbuffer_frame(f, dl, st);
}

VV_API int32_t VV_CALL vvf_frame_draw_dc(vvf_frame *f, displist *dl, vv_dc dc,
                                         const vvf_style *style) {
    if (!f) return -1;
    vv::frame_style st;
    // A null dc is reported before any other fault, and no z-buffer is demanded.
    const char *why = dc ? check_frame(f, dl, style, st, false) : "the device context is null";
    if (why) {
        f->error = why;
        return -1;
    }
    f->error = "";
    return vv::draw_dc_frame(f, dl, dc, st);
}

VV_API const char *VV_CALL vvf_frame_error(const vvf_frame *f) {
    // A failed creation leaves no engine to hold a reason, so null gets a fixed text.
    if (!f)
        return "no frame engine: vvf_frame_create takes 0 .. VVF_MAX_THREADS threads and "
               "fails when memory or threads are short";
    return f->error;
}

VV_API int32_t VV_CALL vvf_frame_get_stats(const vvf_frame *f, vvf_stats *out) {
    if (!f || !out) return 0;
    *out = f->stats;
    return 1;
}

}  // extern "C"
