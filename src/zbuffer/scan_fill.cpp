// The scan-line engine of zbuffer_poly: the general engine with fill
// pairing and the fill span writer, folded into one loop.  It draws exactly
// what the general engine draws; it only does less per line.  The edges are
// set up once per polygon instead of being looked up on every line, each
// edge's values on a line come from the closed form of its steppers, and
// the span's pixels are written by a branch-free loop the compiler turns
// into vector code.
#include <algorithm>
#include <cstdint>

#include "zbuffer/zb_scan.h"
#include "zbuffer/zb_step.h"
#include "zbuffer/zb_work.h"

namespace vv {

namespace {

// An edge of the polygon that starts on some row: it reports a crossing on
// the rows top .. bottom - 1.  Row top + k carries the values after k + 1
// advances of the two steppers, that is the upper end's x moved by
// (acc + (k + 1) x step) >> 16 (the accumulator is never negative after the
// first advance, so the shift is the floor), and the depth likewise.
struct fill_edge {
    int64_t top, bottom;
    uint32_t x, depth;          // upper end
    uint32_t x_neg, depth_neg;  // all ones when the value moves down
    int64_t x_sum, x_step;      // accumulator after this row's advances
    int64_t depth_sum, depth_step;
};

// The work tables of one call for polygons of up to N vertices.  The edges
// are kept in edge order, so the crossings of a line arrive in it.
template <int32_t N>
struct fill_tables {
    fill_edge edges[N];
    zb_crossing crossings[N];
};

// base moved up by sum >> 16, or down when neg is all ones, modulo 2^32:
// (m ^ neg) - neg is -m then.
inline uint32_t moved(uint32_t base, int64_t sum, uint32_t neg) {
    const uint32_t m = static_cast<uint32_t>(static_cast<uint64_t>(sum >> 16));
    return base + ((m ^ neg) - neg);
}

// The stepper's step for a change of m >= 0 over n >= 1 unit steps.  The
// 32-bit division gives the same quotient whenever m << 16 fits 32 bits,
// and costs far less, above all on the 32-bit build.
inline int64_t step_of(int64_t m, int64_t n) {
    if (n == 1) return m << 16;  // the edges and spans of the smallest polygons
    if (m <= 0xFFFF && n <= 0xFFFFFFFF)
        return static_cast<uint32_t>(m << 16) / static_cast<uint32_t>(n);
    return (m << 16) / n;
}

// The fill span: columns left.x .. right.x of the row, cut to the surface,
// the depth stepped from left.depth over the unclipped width, exactly as
// zbuffer_span_fill does it.  A one-pixel span needs no step at all.
inline void fill_span(int32_t *depth, uint32_t *color, int32_t width, const zb_crossing &left,
                      const zb_crossing &right, uint32_t fill_color) {
    if ((left.x < 0 && right.x < 0) || (left.x >= width && right.x >= width)) return;
    const int64_t span = int64_t{right.x} - left.x;
    if (span < 0) return;
    const int32_t to = std::min(right.x, width - 1) + 1;
    int32_t from = left.x;
    if (span == 0) {  // one pixel, with the left depth
        if (left.depth < depth[from]) {
            depth[from] = left.depth;
            color[from] = fill_color;
        }
        return;
    }
    const int64_t change = int64_t{right.depth} - left.depth;
    const uint32_t neg = change <= 0 ? ~0u : 0u;
    const int64_t m = change < 0 ? -change : change;
    const int64_t step = step_of(m, span);
    const int64_t acc = m <= span ? 0x8000 - step : (-step) >> 1;
    int64_t j = 0;
    if (left.x < 0) {
        j = -int64_t{left.x};
        from = 0;
    } else {
        if (left.depth < depth[from]) {
            depth[from] = left.depth;
            color[from] = fill_color;
        }
        j = 1;
        ++from;
    }
    if (from >= to) return;
    const uint32_t base = static_cast<uint32_t>(left.depth);
    const int64_t sum = acc + j * step;
    const int64_t end_sum = sum + int64_t{to - from} * step;
    // The nearer-wins write in a form without branches: where the depth is
    // not nearer, the cell is stored back unchanged.
    if (end_sum <= INT32_MAX) {
        int32_t s = static_cast<int32_t>(sum);
        const int32_t st = static_cast<int32_t>(step);
        for (int32_t x = from; x < to; ++x) {
            const uint32_t mv = static_cast<uint32_t>(s >> 16);
            const int32_t d = static_cast<int32_t>(base + ((mv ^ neg) - neg));
            const int32_t old = depth[x];
            const bool nearer = d < old;
            depth[x] = nearer ? d : old;
            color[x] = nearer ? fill_color : color[x];
            s += st;
        }
    } else {
        int64_t s = sum;
        for (int32_t x = from; x < to; ++x) {
            const int32_t d = static_cast<int32_t>(moved(base, s, neg));
            const int32_t old = depth[x];
            const bool nearer = d < old;
            depth[x] = nearer ? d : old;
            color[x] = nearer ? fill_color : color[x];
            s += step;
        }
    }
}

inline void start(fill_edge &e, const zb_vertex &upper, const zb_vertex &lower, int64_t first) {
    const int64_t rows = int64_t{lower.y} - upper.y;
    e.top = upper.y;
    e.bottom = lower.y;
    e.x = static_cast<uint32_t>(upper.x);
    e.depth = static_cast<uint32_t>(upper.depth);
    const int64_t dx = int64_t{lower.x} - upper.x;
    const int64_t dd = int64_t{lower.depth} - upper.depth;
    e.x_neg = dx <= 0 ? ~0u : 0u;
    e.depth_neg = dd <= 0 ? ~0u : 0u;
    const int64_t mx = dx < 0 ? -dx : dx, md = dd < 0 ? -dd : dd;
    e.x_step = step_of(mx, rows);
    e.depth_step = step_of(md, rows);
    // The first row drawn carries the values after this many advances.
    const int64_t k = std::max<int64_t>(e.top, first) - e.top + 1;
    e.x_sum = (mx <= rows ? 0x8000 - e.x_step : (-e.x_step) >> 1) + k * e.x_step;
    e.depth_sum = (md <= rows ? 0x8000 - e.depth_step : (-e.depth_step) >> 1) + k * e.depth_step;
}

// The engine over the tables of one call, inlined for each kind of table so
// that the ordinary polygon pays for no further call.
template <class Tables>
[[gnu::always_inline]] inline void scan_fill(zbuffer *zb, const zb_vertex *verts, int32_t count,
                                             uint32_t fill_color, Tables &tables) {
    fill_edge *const fill_edges = tables.edges;
    zb_crossing *const fill_crossings = tables.crossings;
    int32_t ymin = verts[0].y, ymax = verts[0].y;
    for (int32_t k = 1; k < count; ++k) {
        ymin = std::min(ymin, verts[k].y);
        ymax = std::max(ymax, verts[k].y);
    }
    // No edge crosses line ymax; only the surface's rows are drawn.
    const int64_t first = std::max<int64_t>(ymin, 0);
    const int64_t end = std::min<int64_t>(int64_t{ymax} - 1, int64_t{zb->height} - 1);
    if (first > end) return;

    // The edges that report a crossing on some row first .. end, in edge
    // order.  A horizontal edge never starts.  Nothing of an edge depends on
    // the rows above the surface: its first row drawn starts from the
    // closed form.
    int32_t edges = 0;
    for (int32_t k = 0; k < count; ++k) {
        const zb_vertex &a = verts[k];
        const zb_vertex &b = verts[k + 1 == count ? 0 : k + 1];
        const zb_vertex &upper = a.y < b.y ? a : b;
        const zb_vertex &lower = a.y < b.y ? b : a;
        if (upper.y == lower.y || lower.y <= first || upper.y > end) continue;
        start(fill_edges[edges++], upper, lower, first);
    }

    const int32_t width = zb->width;
    for (int64_t y = first; y <= end; ++y) {
        int32_t n = 0;
        for (int32_t i = 0; i < edges; ++i) {
            fill_edge &e = fill_edges[i];
            if (y < e.top || y >= e.bottom) continue;
            zb_crossing &c = fill_crossings[n++];
            c.x = static_cast<int32_t>(moved(e.x, e.x_sum, e.x_neg));
            c.depth = static_cast<int32_t>(moved(e.depth, e.depth_sum, e.depth_neg));
            e.x_sum += e.x_step;
            e.depth_sum += e.depth_step;
        }
        if (n < 2) continue;
        // Sorted by x, equal x in edge order (the crossings arrive in it).
        if (n == 2) {
            if (fill_crossings[0].x > fill_crossings[1].x)
                std::swap(fill_crossings[0], fill_crossings[1]);
        } else {
            for (int32_t i = 1; i < n; ++i) {
                const zb_crossing item = fill_crossings[i];
                int32_t j = i;
                for (; j > 0 && fill_crossings[j - 1].x > item.x; --j)
                    fill_crossings[j] = fill_crossings[j - 1];
                fill_crossings[j] = item;
            }
        }
        const int64_t row = y * width;
        int32_t *depth = zb->depth + row;
        uint32_t *color = zb->color + row;
        for (int32_t k = 0; k + 1 < n; k += 2)
            fill_span(depth, color, width, fill_crossings[k], fill_crossings[k + 1], fill_color);
    }
}

}  // namespace

void zbuffer_scan_fill(zbuffer *zb, const zb_vertex *verts, int32_t count, uint32_t fill_color) {
    if (count < 1 || count > zb_max_vertices) return;
    if (count <= zb_stack_vertices) {
        fill_tables<zb_stack_vertices> tables;
        scan_fill(zb, verts, count, fill_color, tables);
    } else if (auto *tables = zb_thread_tables<fill_tables<zb_max_vertices>>(
                   platform::thread_block::fill_tables)) {
        scan_fill(zb, verts, count, fill_color, *tables);
    }
}

}  // namespace vv
