// SPDX-License-Identifier: MIT
// What the renderer draws: one display list with its z-buffer.
#pragma once

#include <cstdint>
#include <cstring>

#include "vivavoru61.h"

namespace render {

// The part of the world the camera looks at, in world units.
struct Bounds {
    double centre[3] = {0, 0, 0};
    double radius = 1;
    double eye_distance = 0;  // perspective, world units; 0: from the radius
    double eye_shift[2] = {0, 0};  // perspective: the eye moved right and up
};

// Owns the display list and the z-buffer; the display list only refers to
// the z-buffer, so the two are released separately.
struct Scene {
    zbuffer *zb = nullptr;
    displist *dl = nullptr;
    Bounds bounds;
    bool from_file = false;  // settings come from a scene file
    bool closed = false;     // a mesh bounding a solid: no back face shows
    int32_t width = 0, height = 0;  // of the picture; the display list is aa times larger
    int aa = 1;

    Scene() = default;
    Scene(const Scene &) = delete;
    Scene &operator=(const Scene &) = delete;
    ~Scene() {
        displist_destroy(&dl);
        zbuffer_destroy(&zb);
    }
};

// Object records may start at any byte offset (object_size is the host's
// choice), so their fields are read by copying.
template <typename T>
T field(const void *record, size_t offset) {
    T v;
    std::memcpy(&v, static_cast<const char *>(record) + offset, sizeof v);
    return v;
}

}  // namespace render
