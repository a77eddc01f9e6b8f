// The scan-line engine shared by the three polygon operations.
#include <algorithm>
#include <cstdint>

#include "zbuffer/zb_scan.h"
#include "zbuffer/zb_step.h"
#include "zbuffer/zb_work.h"

namespace vv {

namespace {

// The work tables of one call for polygons of up to N vertices: one record
// per edge, the crossings of the line being drawn and of the line above, and
// both merged (border merging).
template <int32_t N>
struct scan_tables {
    zb_edge edges[N];
    zb_crossing current[N];
    zb_crossing previous[N];
    zb_crossing merged[2 * N];
};

// The upper end of edge k is vertex k only when it lies strictly higher;
// for a horizontal edge it is the other end (the edge never starts anyway).
void edge_ends(const zb_vertex *verts, int32_t count, int32_t k, const zb_vertex *&upper,
               const zb_vertex *&lower) {
    const zb_vertex &a = verts[k];
    const zb_vertex &b = verts[k + 1 == count ? 0 : k + 1];
    if (a.y < b.y) {
        upper = &a;
        lower = &b;
    } else {
        upper = &b;
        lower = &a;
    }
}

void start_edge(const zb_vertex &upper, const zb_vertex &lower, zb_edge &edge) {
    // Differences in 64 bits: an edge from one end of the 32-bit range to
    // the other is stepped exactly instead of with a wrapped difference.
    const int64_t rows = int64_t{lower.y} - upper.y;
    edge.x = upper.x;
    edge.depth = upper.depth;
    edge.y_end = lower.y;
    edge.x_step = zb_step_start(int64_t{lower.x} - upper.x, rows);
    edge.depth_step = zb_step_start(int64_t{lower.depth} - upper.depth, rows);
    edge.state = EDGE_ACTIVE;
}

// Puts every edge in the state it would have after the lines ymin up to
// first - 1, without walking them: an edge that started on row u has made
// first - u advances, and each stepper jumps there by its closed form.
void skip_to_line(const zb_vertex *verts, int32_t count, int64_t first, zb_edge *edge_table) {
    for (int32_t k = 0; k < count; ++k) {
        const zb_vertex *upper, *lower;
        edge_ends(verts, count, k, upper, lower);
        zb_edge &edge = edge_table[k];
        edge.state = EDGE_IDLE;
        if (upper->y >= first || lower->y <= upper->y) continue;
        if (lower->y < first) {
            edge.state = EDGE_DONE;
            continue;
        }
        start_edge(*upper, *lower, edge);
        const int64_t advances = first - upper->y;  // at most lower y - upper y
        zb_step_skip(edge.x_step, edge.x, advances);
        zb_step_skip(edge.depth_step, edge.depth, advances);
    }
}

// Stable by x: crossings with equal x keep their edge order, which the
// border merging depends on.  Insertion sort gives exactly the order of the
// bubble sort it stands for, with fewer moves, and needs no memory.
void sort_crossings(zb_crossing *c, int32_t n) {
    for (int32_t i = 1; i < n; ++i) {
        const zb_crossing item = c[i];
        int32_t j = i;
        for (; j > 0 && c[j - 1].x > item.x; --j) c[j] = c[j - 1];
        c[j] = item;
    }
}

void pair_fill(zbuffer *zb, int32_t y, int32_t n, uint32_t fill_color, uint32_t extra,
               zb_span_writer writer, const zb_crossing *current_crossings) {
    for (int32_t k = 0; k + 1 < n; k += 2)
        writer(zb, y, current_crossings[k], current_crossings[k + 1], fill_color, SPAN_INTERIOR,
               extra);
}

// Border merging: the crossings of this line and of the line above, merged
// by x, give the outline as the stretches between them.  Gap 0, 2, 4, ...
// is the stretch an edge covers between the two lines, drawn as border and
// made at least one pixel wide by moving its right end one column on (on the
// merged copy only); the odd gaps between are interior while inside.
void merge_crossings(zbuffer *zb, int32_t y, int32_t n, int32_t &previous, uint32_t fill_color,
                     uint32_t extra, zb_span_writer writer, const zb_crossing *current_crossings,
                     zb_crossing *previous_crossings, zb_crossing *merged_crossings) {
    int32_t m = 0, p = 0, c = 0;
    while (p < previous || c < n) {
        // On equal x the crossing of the line above goes first.
        if (c == n || (p < previous && previous_crossings[p].x <= current_crossings[c].x)) {
            merged_crossings[m] = previous_crossings[p++];
            merged_crossings[m++].current = 0;
        } else {
            merged_crossings[m] = current_crossings[c++];
            merged_crossings[m++].current = 1;
        }
    }
    int32_t inside = 0;
    for (int32_t e = 0; e + 1 < m; ++e) {
        zb_crossing &left = merged_crossings[e];
        zb_crossing &right = merged_crossings[e + 1];
        if (left.current) inside ^= 1;
        if ((e & 1) == 0) {
            if (left.x == right.x) right.x = wadd(right.x, 1);
            writer(zb, y, left, right, fill_color, SPAN_BORDER, extra);
        } else if (inside) {
            writer(zb, y, left, right, fill_color, SPAN_INTERIOR, extra);
        }
    }
    std::copy_n(current_crossings, n, previous_crossings);
    previous = n;
}

// The engine over the tables of one call, inlined for each kind of table so
// that the ordinary polygon pays for no further call.
template <class Tables>
[[gnu::always_inline]] inline void scan_polygon(zbuffer *zb, const zb_vertex *verts,
                                                int32_t count, uint32_t fill_color,
                                                zb_pairing pairing, uint32_t extra,
                                                zb_span_writer writer, Tables &tables) {
    zb_edge *const edge_table = tables.edges;
    zb_crossing *const current_crossings = tables.current;
    zb_crossing *const previous_crossings = tables.previous;
    zb_crossing *const merged_crossings = tables.merged;
    int32_t ymin = verts[0].y, ymax = verts[0].y;
    for (int32_t k = 1; k < count; ++k) {
        ymin = std::min(ymin, verts[k].y);
        ymax = std::max(ymax, verts[k].y);
    }
    const bool border = pairing == zb_pairing::border;
    // Fill pairing ends one line early: no edge crosses line ymax.  Border
    // merging draws line ymax from the crossings of the line above.
    const int64_t last = border ? int64_t{ymax} : int64_t{ymax} - 1;

    // Only the rows of the surface are drawn.  Lines above it are skipped
    // by jumping every edge to the first row; with border merging that is
    // row -1, whose crossings row 0 merges with.  Lines below it are not
    // visited at all.  Either way the rows drawn get exactly what a walk
    // from ymin would give them.
    const int64_t first = std::max<int64_t>(ymin, border ? -1 : 0);
    const int64_t end = std::min<int64_t>(last, int64_t{zb->height} - 1);
    if (first > end) return;
    skip_to_line(verts, count, first, edge_table);
    int32_t previous = 0;

    for (int64_t y = first; y <= end; ++y) {
        int32_t n = 0;
        for (int32_t k = 0; k < count; ++k) {
            zb_edge &edge = edge_table[k];
            if (edge.state == EDGE_DONE) continue;
            const zb_vertex *upper, *lower;
            edge_ends(verts, count, k, upper, lower);
            if (zbuffer_edge_advance(y, *upper, *lower, edge)) {
                current_crossings[n].x = edge.x;
                current_crossings[n].depth = edge.depth;
                current_crossings[n].current = 1;
                ++n;
            }
        }
        sort_crossings(current_crossings, n);
        // y lies in [-1, height): a 32-bit value from here on.
        if (border)
            merge_crossings(zb, static_cast<int32_t>(y), n, previous, fill_color, extra, writer,
                            current_crossings, previous_crossings, merged_crossings);
        else
            pair_fill(zb, static_cast<int32_t>(y), n, fill_color, extra, writer,
                      current_crossings);
    }
}

}  // namespace

bool zbuffer_edge_advance(int64_t y, const zb_vertex &upper, const zb_vertex &lower,
                          zb_edge &edge) {
    if (edge.state == EDGE_IDLE && upper.y == y && lower.y > y) {
        start_edge(upper, lower, edge);
    } else if (edge.state != EDGE_IDLE && y == edge.y_end) {
        edge.state = EDGE_DONE;
    }
    if (edge.state != EDGE_ACTIVE) return false;
    // The advance comes before the crossing is read: line upper y + k
    // carries the values after k + 1 advances.
    zb_step_advance(edge.x_step, edge.x);
    zb_step_advance(edge.depth_step, edge.depth);
    return true;
}

void zbuffer_scan_polygon(zbuffer *zb, const zb_vertex *verts, int32_t count,
                          uint32_t fill_color, zb_pairing pairing, uint32_t extra,
                          zb_span_writer writer) {
    if (count < 1 || count > zb_max_vertices) return;
    if (count <= zb_stack_vertices) {
        scan_tables<zb_stack_vertices> tables;
        scan_polygon(zb, verts, count, fill_color, pairing, extra, writer, tables);
    } else if (auto *tables = zb_thread_tables<scan_tables<zb_max_vertices>>(
                   platform::thread_block::scan_tables)) {
        scan_polygon(zb, verts, count, fill_color, pairing, extra, writer, *tables);
    }
}

}  // namespace vv
