// SPDX-License-Identifier: MIT
// Equality and printing of the clipping's records, so that the clip tests
// compare whole records (and vectors of them) in one EXPECT_EQ.  The
// public records are C records of the global namespace, the working
// vertex the library's own: each comparison lives beside its record, where
// the tests' lookups find it.
#pragma once

#include <ostream>

#include "view/clip_work.h"
#include "vivavoru61.h"

inline bool operator==(const clip_point &a, const clip_point &b) { return a.x == b.x && a.y == b.y; }
inline std::ostream &operator<<(std::ostream &os, const clip_point &p) {
    return os << "(" << p.x << ", " << p.y << ")";
}

inline bool operator==(const clip_vertex &a, const clip_vertex &b) {
    return a.x == b.x && a.y == b.y && a.depth == b.depth && a.shade == b.shade &&
           a.extra == b.extra && a.spare == b.spare;
}
inline std::ostream &operator<<(std::ostream &os, const clip_vertex &v) {
    return os << "(" << v.x << ", " << v.y << ", depth " << v.depth << ", shade " << v.shade
              << ", extra " << v.extra << ", spare " << v.spare << ")";
}

namespace vv {

inline bool operator==(const clip_work &a, const clip_work &b) {
    return a.vx == b.vx && a.vy == b.vy && a.vz == b.vz && a.attr1 == b.attr1 &&
           a.attr2 == b.attr2 && a.attr3 == b.attr3 && a.outcode == b.outcode;
}
inline std::ostream &operator<<(std::ostream &os, const clip_work &v) {
    return os << "(" << v.vx << ", " << v.vy << ", " << v.vz << "; " << v.attr1 << ", " << v.attr2
              << ", " << v.attr3 << "; outcode " << v.outcode << ")";
}

}  // namespace vv
