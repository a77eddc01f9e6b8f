// SPDX-License-Identifier: MIT
// The clipper's working vertices and the storage they live in during one
// clipping call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vivavoru61.h"

namespace vv {

// One working vertex: the view-space position, three attributes that are
// interpolated like the position (the vertex shade and the point's extra in
// the _slow operations, 0 otherwise; attr3 is always 0) and the outcode.
struct clip_work {
    int32_t vx, vy, vz;
    int32_t attr1, attr2, attr3;
    int32_t outcode;
};

// The working list of one call: the vertices being clipped, and a second
// list that each plane's pass writes into before the two change roles.
//
// Both start with room for 4 x count vertices, the most a result may have.
// Small objects (every plate of the default record size) use storage inside
// this object, so a cut needs no allocation at all.  A strongly non-convex
// polygon can need more room in the middle of its clipping than its result
// takes (each plane can add half as many vertices again); the list then
// grows, so such a polygon is clipped exactly instead of being cut short.
class clip_list {
public:
    explicit clip_list(int32_t count);
    ~clip_list();
    clip_list(const clip_list &) = delete;
    clip_list &operator=(const clip_list &) = delete;

    // False when the starting room could not be allocated.
    bool ok() const { return cur_.data && next_.data; }

    // The current vertices; after clip_planes, its result.
    clip_work *data() { return cur_.data; }

private:
    friend int32_t clip_planes(const displist *dl, clip_list &work, int32_t n, int32_t closed);

    struct buffer {
        clip_work *data = nullptr;
        int64_t room = 0;
        bool heap = false;
    };

    // Makes room for at least `need` vertices in b, keeping its first
    // `keep`; false when that cannot be allocated.
    static bool grow(buffer &b, int64_t need, int64_t keep);
    static void release(buffer &b);

    static constexpr int32_t local_room = 64;  // 4 x 16 input vertices
    buffer cur_, next_;
    clip_work local_[2][local_room];
};

// Clips the n vertices of work in view space against the top, bottom, left,
// right and near planes, in this order, as a closed polygon (closed != 0) or
// an open line, and returns the new count (the vertices are then in
// work.data()), or -1 when the working list could not grow.
//
// Per plane, every edge whose two ends differ in the plane's outcode bit is
// cut at one point, placed from the end with the greater vx (on equal vx,
// from the following end), so an edge shared by two plates is cut at the
// same point from both sides; then every vertex that has the bit is
// removed.  A cut vertex gets the outcode of its position with the current
// bit cleared, so through truncation it may keep the bit of a plane handled
// earlier, and stays.  An edge whose cut has a zero denominator gets no cut
// point.  The integer order of the cut is part of the result.
int32_t clip_planes(const displist *dl, clip_list &work, int32_t n, int32_t closed);

}  // namespace vv
