// SPDX-License-Identifier: MIT
// The polygon engine of the z-buffer and its three operations.
//
// One engine serves fill, border and mask modes.  It sets up every edge
// once per polygon, walks the rows of the surface the polygon covers,
// collects where the edges cross each row in edge order, sorts them by x
// (stably) and pairs them: fill pairing joins crossings 0-1, 2-3, ...;
// border merging merges them with the crossings of the row above, which
// gives the outline as the gaps between them.  The pairing and the span
// writer are the engine's parameters.
//
// All work state belongs to the call (zb_work.h): on the stack for ordinary
// polygons, in the calling thread's own tables for large ones, so polygons
// on different threads never share a table.
#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "vivavoru61.h"
#include "zbuffer/span_writers.h"
#include "internal/isa.h"
#include "zbuffer/zb_rows.h"
#include "zbuffer/zb_scan.h"
#include "zbuffer/zb_step.h"
#include "zbuffer/zb_surface.h"
#include "zbuffer/zb_work.h"

namespace vv {

namespace {

// An edge that crosses some drawn row: it reports a crossing on the rows
// top .. bottom - 1.  Row top + k carries the values after k + 1 advances of
// its two steppers: the upper end's x and depth moved by the sums kept here
// (zb_step_moved), one step added per row.
struct edge {
    int32_t top, bottom;
    uint32_t x, depth;          // the upper end
    uint32_t x_neg, depth_neg;  // all ones where the value moves down
    int64_t x_sum, x_step;
    int64_t depth_sum, depth_step;
};

// The edge of the shaded writer: a third stepper carries the corner shade
// down the edge exactly as the depth is carried.
struct shade_edge : edge {
    uint32_t shade, shade_neg;
    int64_t shade_sum, shade_step;
};

// The upper end of an edge is its first vertex only when that lies
// strictly higher; a horizontal edge never crosses a row.
inline void set_up(edge &e, const zb_vertex &upper, const zb_vertex &lower, int64_t first) {
    const int64_t rows = int64_t{lower.y} - upper.y;
    e.top = upper.y;
    e.bottom = lower.y;
    e.x = static_cast<uint32_t>(upper.x);
    e.depth = static_cast<uint32_t>(upper.depth);
    const zb_step xs = zb_step_start(int64_t{lower.x} - upper.x, rows);
    const zb_step ds = zb_step_start(int64_t{lower.depth} - upper.depth, rows);
    e.x_neg = xs.negative ? ~0u : 0u;
    e.depth_neg = ds.negative ? ~0u : 0u;
    e.x_step = xs.step;
    e.depth_step = ds.step;
    // The first row drawn carries the values after this many advances; the
    // rows above the surface are never walked.
    const int64_t k = std::max<int64_t>(e.top, first) - e.top + 1;
    e.x_sum = xs.acc + k * xs.step;
    e.depth_sum = ds.acc + k * ds.step;
}

inline void set_up(shade_edge &e, const zb_vertex &upper, const zb_vertex &lower, int64_t first) {
    set_up(static_cast<edge &>(e), upper, lower, first);
    const zb_step ss = zb_step_start(int64_t{lower.shade} - upper.shade, int64_t{lower.y} - upper.y);
    e.shade = static_cast<uint32_t>(upper.shade);
    e.shade_neg = ss.negative ? ~0u : 0u;
    e.shade_step = ss.step;
    e.shade_sum = ss.acc + (std::max<int64_t>(e.top, first) - e.top + 1) * ss.step;
}

// Stable by x: crossings with equal x keep their edge order, which decides
// which depth a one-pixel span takes and how the border merging pairs them.
template <typename Crossing>
inline void sort_crossings(Crossing *c, int32_t n) {
    if (n == 2) {
        if (c[0].x > c[1].x) std::swap(c[0], c[1]);
        return;
    }
    for (int32_t i = 1; i < n; ++i) {
        const Crossing item = c[i];
        int32_t j = i;
        for (; j > 0 && c[j - 1].x > item.x; --j) c[j] = c[j - 1];
        c[j] = item;
    }
}

// The three writers, each with its right end and its pixel.
struct fill_writer {
    using crossing = zb_crossing;
    using edge_type = edge;
    static constexpr bool border = false;
    uint32_t fill;
    void span(int32_t *depth, uint32_t *color, int32_t width, const zb_crossing &l,
              const zb_crossing &r, int32_t) const {
        write_span<true>(depth, color, width, l, r, nearer_pixel{fill});
    }
};

struct border_writer {
    using crossing = zb_crossing;
    using edge_type = edge;
    static constexpr bool border = true;
    uint32_t fill, outline;
    void span(int32_t *depth, uint32_t *color, int32_t width, const zb_crossing &l,
              const zb_crossing &r, int32_t mode) const {
        write_span<false>(depth, color, width, l, r,
                          nearer_pixel{mode == SPAN_BORDER ? outline : fill});
    }
};

template <bool Border>
struct mask_writer {
    using crossing = zb_crossing;
    using edge_type = edge;
    static constexpr bool border = Border;
    uint32_t fill, mask;
    void span(int32_t *depth, uint32_t *color, int32_t width, const zb_crossing &l,
              const zb_crossing &r, int32_t mode) const {
        write_span<false>(depth, color, width, l, r,
                          mask_pixel{mask, mode == SPAN_BORDER ? 0u : fill});
    }
};

// The shaded fill: as fill_writer, each pixel in colours[shade] with the
// shade stepped across the span from the crossings' shades (span_writers.h).
struct shade_writer {
    using crossing = zb_shade_crossing;
    using edge_type = shade_edge;
    static constexpr bool border = false;
    shade_lookup look;
    void span(int32_t *depth, uint32_t *color, int32_t width, const zb_shade_crossing &l,
              const zb_shade_crossing &r, int32_t) const {
        write_shaded_span(depth, color, width, l, r, look);
    }
};

// Fill pairing: crossings 0 and 1 form a span, 2 and 3 the next, ...; an
// odd last crossing is left alone.
template <typename Writer>
inline void pair_fill(const Writer &w, int32_t *depth, uint32_t *color, int32_t width,
                      const typename Writer::crossing *c, int32_t n) {
    for (int32_t k = 0; k + 1 < n; k += 2) w.span(depth, color, width, c[k], c[k + 1], SPAN_INTERIOR);
}

// Border merging: the crossings of this row and of the row above, merged by
// x (on equal x the one of the row above first), give the outline as the
// stretches between them.  Gap 0, 2, 4, ... is the stretch an edge covers
// between the two rows, drawn as border and made at least one pixel wide by
// moving its right end one column on (on the merged copy only); the odd gaps
// between are interior while inside, the inside flag turning at every
// crossing of this row.
template <typename Writer, typename Crossing>
inline void merge_border(const Writer &w, int32_t *depth, uint32_t *color, int32_t width,
                         const Crossing *current, int32_t n, const Crossing *previous,
                         int32_t p_count, Crossing *merged) {
    int32_t m = 0, p = 0, c = 0;
    while (p < p_count || c < n) {
        if (c == n || (p < p_count && previous[p].x <= current[c].x)) {
            merged[m] = previous[p++];
            merged[m++].current = 0;
        } else {
            merged[m] = current[c++];
            merged[m++].current = 1;
        }
    }
    int32_t inside = 0;
    for (int32_t e = 0; e + 1 < m; ++e) {
        Crossing &left = merged[e];
        Crossing &right = merged[e + 1];
        if (left.current) inside ^= 1;
        if ((e & 1) == 0) {
            if (left.x == right.x) right.x = wadd(right.x, 1);
            w.span(depth, color, width, left, right, SPAN_BORDER);
        } else if (inside) {
            w.span(depth, color, width, left, right, SPAN_INTERIOR);
        }
    }
}

// A crossing of row y by edge e, and the advance to the next row.
inline void cross_into(edge &e, zb_crossing &c) {
    c.x = static_cast<int32_t>(zb_step_moved(e.x, e.x_sum, e.x_neg));
    c.depth = static_cast<int32_t>(zb_step_moved(e.depth, e.depth_sum, e.depth_neg));
    c.current = 1;
    e.x_sum += e.x_step;
    e.depth_sum += e.depth_step;
}

inline void cross_into(shade_edge &e, zb_shade_crossing &c) {
    cross_into(static_cast<edge &>(e), static_cast<zb_crossing &>(c));
    c.shade = static_cast<int32_t>(zb_step_moved(e.shade, e.shade_sum, e.shade_neg));
    e.shade_sum += e.shade_step;
}

template <typename Edge, typename Crossing = std::conditional_t<std::is_same_v<Edge, edge>,
                                                                zb_crossing, zb_shade_crossing>>
inline Crossing cross(Edge &e) {
    Crossing c;
    cross_into(e, c);
    return c;
}

// Fill pairing on a triangle, the shape of nearly every polygon a mesh
// gives: every row it covers is crossed by exactly two edges, the long one
// from the top vertex to the bottom one and, above the middle vertex's row,
// the upper short one, from there on the lower one.  So the rows come in
// two runs with a fixed pair of edges each, and a row is two crossings, one
// compare and one span, with no search for the edges that cross it.  The
// crossings are those of the general loop: of two with equal x the one of
// the lower-numbered edge comes first, as the stable sort leaves them.
template <typename Writer>
void scan_triangle(zbuffer *zb, const zb_vertex *v, const Writer &w, zb_rows rows) {
    const int32_t ymin = std::min(v[0].y, std::min(v[1].y, v[2].y));
    const int32_t ymax = std::max(v[0].y, std::max(v[1].y, v[2].y));
    const int64_t first = std::max<int64_t>(ymin, rows.from);
    const int64_t end = std::min<int64_t>(int64_t{ymax} - 1, int64_t{rows.to} - 1);
    if (first > end) return;
    typename Writer::edge_type e[3];
    int32_t upper_row[3];
    bool used[3];
    for (int32_t k = 0; k < 3; ++k) {
        const zb_vertex &a = v[k];
        const zb_vertex &b = v[k == 2 ? 0 : k + 1];
        const zb_vertex &upper = a.y < b.y ? a : b;
        const zb_vertex &lower = a.y < b.y ? b : a;
        upper_row[k] = upper.y;
        used[k] = upper.y != lower.y && lower.y > first && upper.y <= end;
        if (used[k]) set_up(e[k], upper, lower, first);
    }
    const int32_t width = zb->width;
    // The run from row `from` to row `to` - 1 is crossed by edges i < j.
    auto run = [&](int64_t from, int64_t to, int32_t i, int32_t j) {
        int32_t *depth = zb->depth + from * width;
        uint32_t *color = zb->color + from * width;
        for (int64_t y = from; y < to; ++y, depth += width, color += width) {
            const auto a = cross(e[i]);
            const auto b = cross(e[j]);
            if (a.x > b.x)
                w.span(depth, color, width, b, a, SPAN_INTERIOR);
            else
                w.span(depth, color, width, a, b, SPAN_INTERIOR);
        }
    };
    // The edges used, in edge order, and where each begins.
    int32_t list[3], n = 0;
    for (int32_t k = 0; k < 3; ++k)
        if (used[k]) list[n++] = k;
    if (n == 2) {
        run(first, end + 1, list[0], list[1]);
        return;
    }
    if (n != 3) return;  // a line of zero height: nothing is drawn
    // Three edges: the one that starts lowest takes over from the one that
    // ends where it starts, at the middle row.
    int32_t late = 0;
    for (int32_t k = 1; k < 3; ++k)
        if (upper_row[k] > upper_row[late]) late = k;
    const int64_t middle = std::clamp<int64_t>(upper_row[late], first, end + 1);
    // The edge that ends at the middle row is the other short one: the one
    // whose lower end is the late edge's upper end.
    int32_t early = -1, longest = -1;
    for (int32_t k = 0; k < 3; ++k) {
        if (k == late) continue;
        if (e[k].bottom == upper_row[late] && early < 0 && e[k].top < upper_row[late])
            early = k;
        else
            longest = k;
    }
    if (early < 0 || longest < 0) return;
    run(first, middle, std::min(early, longest), std::max(early, longest));
    run(middle, end + 1, std::min(late, longest), std::max(late, longest));
}

// The engine's work tables for polygons of up to Cap vertices: one edge
// and one crossing per vertex, the crossings of the row above and the
// merged list for border merging.
template <int32_t Cap, typename Writer>
struct scan_work {
    typename Writer::edge_type edges[Cap];
    typename Writer::crossing rows[2][Cap];
    typename Writer::crossing merged[2 * Cap];
};

// The same tables for any number of vertices, in one block of the caller's
// (zb_work_bytes of them): the edges, then both rows, then the merged list.
template <typename Writer>
struct scan_tables {
    typename Writer::edge_type *edges;
    typename Writer::crossing *rows[2];
    typename Writer::crossing *merged;

    template <int32_t Cap>
    explicit scan_tables(scan_work<Cap, Writer> &w)
        : edges(w.edges), rows{w.rows[0], w.rows[1]}, merged(w.merged) {}
    scan_tables(void *block, int32_t cap) {
        edges = static_cast<typename Writer::edge_type *>(block);
        rows[0] = reinterpret_cast<typename Writer::crossing *>(edges + cap);
        rows[1] = rows[0] + cap;
        merged = rows[1] + cap;
    }
};

template <typename Writer>
void scan(zbuffer *zb, const zb_vertex *verts, int32_t count, const Writer &w,
          const scan_tables<Writer> &work, zb_rows rows) {
    int32_t ymin = verts[0].y, ymax = verts[0].y;
    for (int32_t k = 1; k < count; ++k) {
        ymin = std::min(ymin, verts[k].y);
        ymax = std::max(ymax, verts[k].y);
    }
    // Fill pairing ends one row early: no edge crosses row ymax.  Border
    // merging draws row ymax from the crossings of the row above, and row 0
    // from those of row -1, so it starts there when the polygon does.  The
    // rows drawn get exactly what a walk from ymin would give them.
    const int64_t first = std::max<int64_t>(ymin, Writer::border ? int64_t{rows.from} - 1 : rows.from);
    const int64_t end =
        std::min<int64_t>(Writer::border ? int64_t{ymax} : int64_t{ymax} - 1, int64_t{rows.to} - 1);
    if (first > end) return;

    int32_t edges = 0;
    for (int32_t k = 0; k < count; ++k) {
        const zb_vertex &a = verts[k];
        const zb_vertex &b = verts[k + 1 == count ? 0 : k + 1];
        const zb_vertex &upper = a.y < b.y ? a : b;
        const zb_vertex &lower = a.y < b.y ? b : a;
        if (upper.y == lower.y || lower.y <= first || upper.y > end) continue;
        set_up(work.edges[edges++], upper, lower, first);
    }

    const int32_t width = zb->width;
    auto *current = work.rows[0];
    auto *previous = work.rows[1];
    int32_t p_count = 0;
    for (int64_t y = first; y <= end; ++y) {
        int32_t n = 0;
        for (int32_t i = 0; i < edges; ++i) {
            auto &e = work.edges[i];
            if (y < e.top || y >= e.bottom) continue;
            cross_into(e, current[n++]);
        }
        if (!Writer::border && n < 2) continue;
        sort_crossings(current, n);
        // y lies in [from - 1, to) here; row from - 1 only hands its
        // crossings on.
        if (y >= rows.from) {
            const int64_t row = y * width;
            int32_t *depth = zb->depth + row;
            uint32_t *color = zb->color + row;
            if (Writer::border)
                merge_border(w, depth, color, width, current, n, previous, p_count, work.merged);
            else
                pair_fill(w, depth, color, width, current, n);
        }
        if (Writer::border) {
            std::swap(current, previous);
            p_count = n;
        }
    }
}

// The engine with its tables: on the stack for the ordinary polygon (a plate
// of four vertices cut by all five planes has at most 16), in the calling
// thread's own tables beyond (zb_work.h); a large polygon whose tables
// cannot be allocated draws nothing.
// A block handed in by the caller (work, for polygons of any size) is used
// as it is.  The thread's tables are sized for the shaded writer's records,
// the largest, so every writer fits them.
template <typename Writer>
inline void scan_with_tables(zbuffer *zb, const zb_vertex *verts, int32_t count,
                             const Writer &w, zb_rows rows, void *block) {
    if (block) {
        scan(zb, verts, count, w, scan_tables<Writer>(block, count), rows);
    } else if (count <= zb_stack_vertices) {
        scan_work<zb_stack_vertices, Writer> work;
        scan(zb, verts, count, w, scan_tables<Writer>(work), rows);
    } else if (auto *tables = zb_thread_tables<scan_work<zb_max_vertices, shade_writer>>()) {
        scan(zb, verts, count, w, scan_tables<Writer>(tables, zb_max_vertices), rows);
    }
}

// The engine and its triangle loop for the build's baseline instruction set.
template <typename Writer>
void scan_baseline(zbuffer *zb, const zb_vertex *verts, int32_t count, const Writer &w,
                   zb_rows rows, void *block) {
    scan_with_tables(zb, verts, count, w, rows, block);
}

template <typename Writer>
void triangle_baseline(zbuffer *zb, const zb_vertex *verts, const Writer &w, zb_rows rows) {
    scan_triangle(zb, verts, w, rows);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define VV_AVX2_ENGINE 1
// The same engine and triangle loop compiled for AVX2: everything they call
// is inlined into them and so compiled for AVX2 as well.
template <typename Writer>
__attribute__((target("avx2"), flatten)) void scan_avx2(zbuffer *zb, const zb_vertex *verts,
                                                         int32_t count, const Writer &w,
                                                         zb_rows rows, void *block) {
    scan_with_tables(zb, verts, count, w, rows, block);
}

template <typename Writer>
__attribute__((target("avx2"), flatten)) void triangle_avx2(zbuffer *zb, const zb_vertex *verts,
                                                             const Writer &w, zb_rows rows) {
    scan_triangle(zb, verts, w, rows);
}
#endif

// rows: the window of rows drawn, within the surface; block: the caller's
// tables, or null for the call's own (then at most zb_max_vertices).
template <typename Writer>
void draw(zbuffer *zb, const zb_vertex *verts, int32_t count, const Writer &w, zb_rows rows,
          void *block) {
    if (!verts || count < 1 || (!block && count > zb_max_vertices) || !zb_drawable(zb) ||
        zb->width <= 0 || zb->height <= 0)
        return;
    rows.from = std::max(rows.from, 0);
    rows.to = std::min(rows.to, zb->height);
    if (rows.from >= rows.to) return;
    // Triangles with fill pairing take their own loop.
    const bool triangle = !Writer::border && count == 3;
#if VV_AVX2_ENGINE
    if (vector_isa() == isa::avx2) {
        if (triangle)
            triangle_avx2(zb, verts, w, rows);
        else
            scan_avx2(zb, verts, count, w, rows, block);
        return;
    }
#endif
    if (triangle)
        triangle_baseline(zb, verts, w, rows);
    else
        scan_baseline(zb, verts, count, w, rows, block);
}

template <typename Writer>
void draw(zbuffer *zb, const zb_vertex *verts, int32_t count, const Writer &w) {
    draw(zb, verts, count, w, zb_rows{0, INT32_MAX}, nullptr);
}

}  // namespace

size_t zb_work_bytes(int32_t count) {
    return static_cast<size_t>(count < 1 ? 1 : count) *
           (sizeof(shade_edge) + 4 * sizeof(zb_shade_crossing));
}

void zb_fill_rows(zbuffer *zb, const zb_vertex *verts, int32_t count, uint32_t fill_color,
                  zb_rows rows, void *work) {
    draw(zb, verts, count, fill_writer{fill_color}, rows, work);
}

void zb_shade_rows(zbuffer *zb, const zb_vertex *verts, int32_t count, const shade_lookup &look,
                   zb_rows rows, void *work) {
    draw(zb, verts, count, shade_writer{look}, rows, work);
}

}  // namespace vv

extern "C" {

VV_API void VV_CALL zbuffer_poly(zbuffer *zb, const zb_vertex *verts, int32_t count,
                                 uint32_t fill_color) {
    vv::draw(zb, verts, count, vv::fill_writer{fill_color});
}

VV_API void VV_CALL zbuffer_poly_border(zbuffer *zb, const zb_vertex *verts, int32_t count,
                                        uint32_t fill_color, uint32_t border_color) {
    vv::draw(zb, verts, count, vv::border_writer{fill_color, border_color});
}

VV_API void VV_CALL zbuffer_poly_border_and_mask(zbuffer *zb, const zb_vertex *verts,
                                                 int32_t count, uint32_t fill_color,
                                                 int32_t border, uint32_t mask) {
    if (border)
        vv::draw(zb, verts, count, vv::mask_writer<true>{fill_color, mask});
    else
        vv::draw(zb, verts, count, vv::mask_writer<false>{fill_color, mask});
}

}  // extern "C"
