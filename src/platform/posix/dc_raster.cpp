// SPDX-License-Identifier: MIT
#include "platform/posix/dc_raster.h"

#include <algorithm>
#include <cstdlib>

namespace vv::platform {

namespace {

uint32_t *row(const surface &s, int64_t y) {
    return reinterpret_cast<uint32_t *>(reinterpret_cast<unsigned char *>(s.pixels) +
                                        static_cast<ptrdiff_t>(y) * s.stride);
}

int64_t floor_div(int64_t a, int64_t b) {  // b > 0
    int64_t q = a / b;
    return (a % b < 0) ? q - 1 : q;
}

// The edge from p to q (p.y < q.y), positioned at its first surface row.
// The crossing of row y is ceil(p.x + (y - p.y) * dx / dy): a pixel whose
// centre lies exactly on an edge belongs to the span that starts there.
// Coordinates are any 32-bit values, so differences reach 2^32 and their
// products 2^64: the first crossing is formed from unsigned magnitudes, the
// later ones by adding the whole and fractional step.
fill_edge make_edge(clip_point p, clip_point q, int64_t y_first, int64_t y_end) {
    fill_edge e;
    int64_t dy = int64_t{q.y} - p.y;
    int64_t dx = int64_t{q.x} - p.x;
    uint64_t t = static_cast<uint64_t>(y_first - p.y);
    uint64_t num = t * static_cast<uint64_t>(dx < 0 ? -dx : dx);
    int64_t whole = static_cast<int64_t>(num / static_cast<uint64_t>(dy));
    int64_t part = static_cast<int64_t>(num % static_cast<uint64_t>(dy));
    if (dx >= 0) {
        e.x = p.x + whole + (part ? 1 : 0);
        e.err = part ? dy - part : 0;
    } else {
        e.x = p.x - whole;
        e.err = part;
    }
    e.step = floor_div(dx, dy);
    e.step_rem = dx - e.step * dy;
    e.dy = dy;
    e.y_first = y_first;
    e.y_end = y_end;
    return e;
}

void advance(fill_edge &e) {
    e.x += e.step;
    e.err -= e.step_rem;
    if (e.err < 0) {
        e.x += 1;
        e.err += e.dy;
    }
}

void sort_by_x(fill_edge **active, size_t n) {
    if (n > 64) {
        std::sort(active, active + n, [](const fill_edge *a, const fill_edge *b) { return a->x < b->x; });
        return;
    }
    // The order changes only where edges cross, so the list is nearly sorted.
    for (size_t i = 1; i < n; ++i) {
        fill_edge *e = active[i];
        size_t j = i;
        for (; j > 0 && active[j - 1]->x > e->x; --j) active[j] = active[j - 1];
        active[j] = e;
    }
}

}  // namespace

bool fill_work::reserve(size_t count) {
    if (count <= capacity) return true;
    size_t want = std::max(count, capacity * 2);
    if (want > SIZE_MAX / sizeof(fill_edge)) return false;
    void *e = std::malloc(want * sizeof(fill_edge));
    void *a = std::malloc(want * sizeof(fill_edge *));
    if (!e || !a) {
        std::free(e);
        std::free(a);
        return false;
    }
    release();
    edges = static_cast<fill_edge *>(e);
    active = static_cast<fill_edge **>(a);
    capacity = want;
    return true;
}

void fill_work::release() {
    std::free(edges);
    std::free(active);
    edges = nullptr;
    active = nullptr;
    capacity = 0;
}

bool fill_polygon(const surface &s, fill_work &work, const clip_point *points, size_t count,
                  uint32_t pixel) {
    // Only edges that cross a row of the surface can change a pixel of it,
    // and of those only the ones not wholly right of it: their crossings
    // lie right of every pixel centre of the row.
    auto visible_rows = [&](size_t i, clip_point &top, clip_point &bottom, int64_t &first,
                            int64_t &end) {
        clip_point p = points[i], q = points[i + 1 == count ? 0 : i + 1];
        if (p.y == q.y) return false;  // horizontal edges cross no row
        if (p.x >= s.width && q.x >= s.width) return false;
        top = p.y < q.y ? p : q;
        bottom = p.y < q.y ? q : p;
        first = std::max<int64_t>(top.y, 0);
        end = std::min<int64_t>(bottom.y, s.height);
        return first < end;
    };
    size_t n = 0;
    clip_point top, bottom;
    int64_t first, end;
    for (size_t i = 0; i < count; ++i)
        if (visible_rows(i, top, bottom, first, end)) ++n;
    if (n == 0) return true;
    if (!work.reserve(n)) return false;
    fill_edge *edges = work.edges;
    n = 0;
    for (size_t i = 0; i < count; ++i)
        if (visible_rows(i, top, bottom, first, end)) edges[n++] = make_edge(top, bottom, first, end);
    std::sort(edges, edges + n,
              [](const fill_edge &a, const fill_edge &b) { return a.y_first < b.y_first; });

    fill_edge **active = work.active;
    size_t n_active = 0, next = 0;
    int64_t y = edges[0].y_first;
    while (next < n || n_active > 0) {
        if (n_active == 0 && edges[next].y_first > y) y = edges[next].y_first;
        while (next < n && edges[next].y_first == y) active[n_active++] = &edges[next++];
        sort_by_x(active, n_active);
        uint32_t *r = row(s, y);
        // With an odd number left, the partner crossing was dropped: right
        // of the surface, so the span runs to its end.
        for (size_t k = 0; k < n_active; k += 2) {
            int64_t x0 = std::max<int64_t>(active[k]->x, 0);
            int64_t x1 = k + 1 < n_active ? std::min<int64_t>(active[k + 1]->x, s.width) : s.width;
            if (x0 < x1) std::fill(r + x0, r + x1, pixel);
        }
        ++y;
        size_t kept = 0;
        for (size_t k = 0; k < n_active; ++k) {
            fill_edge *e = active[k];
            if (e->y_end <= y) continue;
            advance(*e);
            active[kept++] = e;
        }
        n_active = kept;
    }
    return true;
}

namespace {

// Pixel i of a line runs i steps along the major axis and m(i) along the
// minor one, m(i) = floor((2 * minor * i + major + bias - 1) / (2 * major)):
// i * minor / major rounded to the nearest, a tie going to the smaller
// minor coordinate, so a line covers the same pixels drawn either way.
struct line_steps {
    uint64_t major, minor;
    uint64_t threshold;  // 2r >= threshold adds one more minor step

    uint64_t at(uint64_t i) const {
        uint64_t prod = minor * i;  // < 2^64: both below 2^32
        uint64_t q = prod / major, r = prod % major;
        return q + (2 * r >= threshold ? 1 : 0);
    }
};

}  // namespace

void draw_line(const surface &s, clip_point a, clip_point b, uint32_t pixel) {
    int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y;
    if (dx == 0 && dy == 0) return;
    bool x_major = (dx < 0 ? -dx : dx) > (dy < 0 ? -dy : dy);
    int64_t d_major = x_major ? dx : dy, d_minor = x_major ? dy : dx;
    int64_t major_at = x_major ? a.x : a.y, minor_at = x_major ? a.y : a.x;
    int64_t major_size = x_major ? s.width : s.height, minor_size = x_major ? s.height : s.width;
    int64_t major_dir = d_major < 0 ? -1 : 1, minor_dir = d_minor < 0 ? -1 : 1;
    line_steps st;
    st.major = static_cast<uint64_t>(d_major < 0 ? -d_major : d_major);
    st.minor = static_cast<uint64_t>(d_minor < 0 ? -d_minor : d_minor);
    uint64_t bias = d_minor < 0 ? 1 : 0;
    st.threshold = st.major + 1 - bias;

    // Steps whose major coordinate lies on the surface, then those whose
    // minor coordinate does (m(i) never decreases).
    int64_t lo = major_dir > 0 ? -major_at : major_at - (major_size - 1);
    int64_t hi = major_dir > 0 ? major_size - 1 - major_at : major_at;
    lo = std::max<int64_t>(lo, 0);
    hi = std::min<int64_t>(hi, static_cast<int64_t>(st.major) - 1);
    if (lo > hi) return;
    int64_t m_lo = minor_dir > 0 ? -minor_at : minor_at - (minor_size - 1);
    int64_t m_hi = minor_dir > 0 ? minor_size - 1 - minor_at : minor_at;
    if (m_hi < 0) return;
    uint64_t i0 = static_cast<uint64_t>(lo), i1 = static_cast<uint64_t>(hi);
    if (m_lo > 0) {  // first step with m >= m_lo
        uint64_t l = i0, h = i1 + 1;
        while (l < h) {
            uint64_t mid = l + (h - l) / 2;
            if (st.at(mid) >= static_cast<uint64_t>(m_lo)) h = mid; else l = mid + 1;
        }
        i0 = l;
    }
    {  // last step with m <= m_hi
        uint64_t l = i0, h = i1 + 1;
        while (l < h) {
            uint64_t mid = l + (h - l) / 2;
            if (st.at(mid) > static_cast<uint64_t>(m_hi)) h = mid; else l = mid + 1;
        }
        if (l == i0) return;
        i1 = l - 1;
    }
    if (i0 > i1) return;

    uint64_t prod = st.minor * i0;
    uint64_t q = prod / st.major, r = prod % st.major;
    for (uint64_t i = i0;; ++i) {
        int64_t m = static_cast<int64_t>(q + (2 * r >= st.threshold ? 1 : 0));
        int64_t major = major_at + major_dir * static_cast<int64_t>(i);
        int64_t minor = minor_at + minor_dir * m;
        if (x_major) row(s, minor)[major] = pixel;
        else row(s, major)[minor] = pixel;
        if (i == i1) break;
        r += st.minor;
        if (r >= st.major) {
            ++q;
            r -= st.major;
        }
    }
}

}  // namespace vv::platform
