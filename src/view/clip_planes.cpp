// SPDX-License-Identifier: MIT
// The in-place clipper shared by every clipping operation.
#include <cstdlib>
#include <cstring>
#include <utility>

#include "internal/arith.h"
#include "view/clip_work.h"
#include "view/outcode.h"
#include "view/view_arith.h"

namespace vv {

clip_list::clip_list(int32_t count) {
    const int64_t room = 4 * static_cast<int64_t>(count > 0 ? count : 0);
    if (room <= local_room) {
        cur_ = {local_[0], local_room, false};
        next_ = {local_[1], local_room, false};
    } else if (!grow(cur_, room, 0) || !grow(next_, room, 0)) {
        release(cur_);
        release(next_);
    }
}

clip_list::~clip_list() {
    release(cur_);
    release(next_);
}

bool clip_list::grow(buffer &b, int64_t need, int64_t keep) {
    if (need <= b.room) return true;
    int64_t room = b.room * 2;
    if (room < need) room = need;
    if (static_cast<uint64_t>(room) > SIZE_MAX / sizeof(clip_work)) return false;
    auto *data = static_cast<clip_work *>(std::malloc(static_cast<size_t>(room) * sizeof(clip_work)));
    if (!data) return false;
    if (keep > 0) std::memcpy(data, b.data, static_cast<size_t>(keep) * sizeof(clip_work));
    release(b);
    b = {data, room, true};
    return true;
}

void clip_list::release(buffer &b) {
    if (b.heap) std::free(b.data);
    b = {};
}

namespace {

// The plane constants of the current view.
struct planes {
    bool persp;
    int32_t lx, lz, near;
};

// The differences from the base vertex to the other end of an edge.
struct delta {
    int64_t vx, vy, vz, attr1, attr2, attr3;
};

// Numerator N and denominator D of the cut of an edge, from the base vertex
// b with the difference d to the other end: N / D is the fraction of the way
// from b at which the edge meets the plane.  In the perspective view the
// side planes are vy * 110 = +-vx * LX and vy * 110 = +-vz * LZ, the planes
// of the outcode test; in the parallel view they are vx = +-LX and
// vz = +-LZ in view units (the outcode test scales by the aspect instead, so
// the two agree only up to truncation).  The near plane is vy = NEAR in both.
//
// Each quotient is truncated where it stands.  The terms are formed in 64
// bits: wherever the 32-bit computation fits they are exactly its values,
// and edges of far-off points (a perspective side product LZ x vz leaves 32
// bits beyond about 21 million units) are still cut at the right place.
inline void cut_terms(const planes &p, int32_t bit, const clip_work &b, const delta &d, int64_t &num,
                      int64_t &den) {
    if (bit == OUT_NEAR) {
        num = static_cast<int64_t>(p.near) - b.vy;
        den = d.vy;
        return;
    }
    const bool vertical = bit == OUT_TOP || bit == OUT_BOTTOM;
    const int64_t lim = vertical ? p.lz : p.lx;
    const int64_t signed_lim = (bit == OUT_TOP || bit == OUT_RIGHT) ? lim : -lim;
    const int64_t bc = vertical ? b.vz : b.vx;
    const int64_t dc = vertical ? d.vz : d.vx;
    if (p.persp) {
        num = qdiv(signed_lim * bc, 110) - b.vy;
        den = d.vy - qdiv(signed_lim * dc, 110);
    } else {
        num = signed_lim - bc;
        den = dc;
    }
}

// b + (N x delta) / D, the product in 64 bits (an edge longer than about
// 46000 units already leaves 32).  Beyond 32 bits the value is clamped.
inline int32_t along(int32_t b, int64_t d, int64_t num, int64_t den) {
    return sat32(static_cast<int64_t>(b) + sat32(mul_div(num, d, den)));
}

}  // namespace

int32_t clip_planes(const displist *dl, clip_list &work, int32_t n, int32_t closed) {
    const bool persp = (dl->flags & DL_PERSPECTIVE) != 0;
    const planes p = persp ? planes{true, dl->persp_lim_x, dl->persp_lim_z, dl->near_persp}
                           : planes{false, dl->par_lim_x, dl->par_lim_z, dl->near_par};
    const view_limits limits = limits_of(dl);
    static constexpr int32_t order[] = {OUT_TOP, OUT_BOTTOM, OUT_LEFT, OUT_RIGHT, OUT_NEAR};

    for (int32_t bit : order) {
        // One pass per plane, written into the second list: each vertex that
        // is inside this plane, followed by the cut point of the edge that
        // starts at it.  This is the list that cutting in place (opening a
        // place after vertex i for every cut) and then removing the outside
        // vertices would leave; a cut made after the last vertex of a closed
        // list lands at its end, so the result may start at another vertex
        // than the input.
        const clip_work *src = work.cur_.data;
        int64_t m = 0;
        const int32_t edges = closed ? n : n - 1;
        for (int32_t i = 0; i < n; ++i) {
            const clip_work &vi = src[i];
            if (!(vi.outcode & bit)) {
                if (m == work.next_.room && !clip_list::grow(work.next_, m + 1, m)) return -1;
                work.next_.data[m++] = vi;
            }
            if (i >= edges) continue;
            const clip_work &vj = src[i + 1 == n ? 0 : i + 1];
            if (!((vi.outcode ^ vj.outcode) & bit)) continue;

            // The base is the end with the greater vx, the following end on
            // a tie, so both plates sharing an edge place its cut alike.
            const clip_work &b = vi.vx > vj.vx ? vi : vj;
            const clip_work &o = vi.vx > vj.vx ? vj : vi;
            const delta d{int64_t{o.vx} - b.vx,       int64_t{o.vy} - b.vy,
                          int64_t{o.vz} - b.vz,       int64_t{o.attr1} - b.attr1,
                          int64_t{o.attr2} - b.attr2, int64_t{o.attr3} - b.attr3};
            int64_t num, den;
            cut_terms(p, bit, b, d, num, den);
            // A zero denominator makes no cut point; the outside end is then
            // simply dropped by the removal.
            if (den == 0) continue;

            clip_work c;
            c.vx = along(b.vx, d.vx, num, den);
            c.vy = along(b.vy, d.vy, num, den);
            c.vz = along(b.vz, d.vz, num, den);
            c.attr1 = along(b.attr1, d.attr1, num, den);
            c.attr2 = along(b.attr2, d.attr2, num, den);
            c.attr3 = along(b.attr3, d.attr3, num, den);
            c.outcode = outcode(limits, c.vx, c.vy, c.vz) & ~bit;
            if (m == work.next_.room && !clip_list::grow(work.next_, m + 1, m)) return -1;
            work.next_.data[m++] = c;
        }
        std::swap(work.cur_, work.next_);
        // The list holds at most 1.5 times the vertices it had (every
        // crossing edge has an inside end), so the count stays far below
        // 2^31 for any count the callers accept.
        n = static_cast<int32_t>(m);
    }
    return n;
}

}  // namespace vv
