// SPDX-License-Identifier: MIT
// The display list that failed loads and failed allocations are tried on,
// and everything about it that a failure must leave alone.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "vivavoru61.h"

namespace scene_test {

// Settings off their defaults, a z-buffer reference of its own (never
// followed), a point table of room for 2 holding 1 point, an object table of
// one 44-byte vector.
inline displist *bystander() {
    displist *dl = displist_create(reinterpret_cast<zbuffer *>(uintptr_t(0x7000)));
    displist_set_angles(dl, 15, 25);
    point_init(&dl->points, 2);
    point_add(dl->points, &dl->point_count, 7, 8, 9);
    object_init(&dl->objects, 1, 44);
    object_gen_vector(dl->objects, &dl->object_count, 44, 1, 0, 0, 2, OBJ_VECTOR);
    return dl;
}

// The record (settings, references, counts) and the used records of both
// tables, as bytes.
inline std::vector<uint8_t> state_of(const displist *dl) {
    std::vector<uint8_t> b;
    // Appended by memcpy: GCC 12 at -O3 takes an insertion from a range that
    // follows the record for one that reads past it.
    auto append = [&b](const void *from, size_t n) {
        const size_t at = b.size();
        b.resize(at + n);
        std::memcpy(b.data() + at, from, n);
    };
    append(dl, sizeof *dl);
    if (dl->points && dl->point_count > 0) append(dl->points, size_t(dl->point_count) * sizeof(point_rec));
    if (dl->objects && dl->object_count > 0) append(dl->objects, size_t(dl->object_count) * dl->object_size);
    return b;
}

}  // namespace scene_test
