// SPDX-License-Identifier: MIT
// The drawing operations against a plain model of them: every line walked
// from the top, every pixel of every span and segment visited, a bubble
// sort, and the 16.16 stepper in 32-bit words.  The library jumps over what
// lies off the surface, steps spans by closed forms and widens to 64 bits;
// within the 16.16 limits the pictures must be the same to the last depth.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "row_crossings.h"
#include "step32.h"
#include "vivavoru61.h"

namespace {

using Step = step32_model::step32;

// The kind decides the depth test and the right end of a span. Fill and border write where the
// polygon is nearer, mask where it is farther, and only fill includes the pixel at the right
// crossing.
enum class Writer { fill, border, mask };

struct Model {
    int32_t w, h;
    std::vector<uint32_t> color;
    std::vector<int32_t> depth;
    Writer writer = Writer::fill;
    // Border uses extra as the outline colour, mask ANDs it with the stored colour, and fill
    // ignores it.
    uint32_t fill = 0, extra = 0;

    struct Crossing { int32_t x, depth, current; };

    // Mode 2 marks an outline span and mode 1 an interior one.
    void span(int32_t y, Crossing l, Crossing r, int mode) {
        if (y < 0 || y >= h || (l.x < 0 && r.x < 0) || (l.x >= w && r.x >= w)) return;
        const int32_t s = r.x - l.x;
        // Widening a pair in merged_spans can put its right end past the next crossing. Crossings
        // 3, 3, 3 become 3, 4, 3, and a following interior span from 4 to 3 is dropped here.
        if (s < 0) return;
        // With w = 10, a right crossing at 6 ends fill at column 6 and the others at 5, while one
        // at 30 ends both at column 9.
        const int32_t last = writer == Writer::fill ? std::min(r.x, w - 1) : std::min(r.x, w) - 1;
        Step st(r.depth - l.depth, s);
        int32_t d = l.depth, x = l.x;
        if (x < 0) {
            // Takes the steps of the clipped pixels at once, so column 0 gets the depth it would
            // have if the span were walked from l.x.
            st.acc += -x * st.step;
            st.carry(d);
            x = 0;
        }
        for (; x <= last; ++x, st.advance(d)) {
            uint32_t &c = color[y * w + x];
            int32_t &z = depth[y * w + x];
            if (writer == Writer::mask) {
                if (d > z) {
                    z = d;
                    // With the test's values, 0x0F & 0x06 leaves 0x06 on the outline, and the
                    // interior becomes 0x06 | 0x30 = 0x36.
                    c = mode == 2 ? (c & extra) : ((c & extra) | fill);
                }
            } else if (d < z) {
                z = d;
                c = writer == Writer::border && mode == 2 ? extra : fill;
            }
        }
    }

    void polygon(const std::vector<zb_vertex> &v, bool border) {
        const int32_t n = static_cast<int32_t>(v.size());
        int32_t ymin = v[0].y, ymax = v[0].y;
        for (const zb_vertex &p : v) ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
        // State 0 is waiting, 1 is active and -1 is finished.
        struct Edge { int32_t state = 0, y_end = 0, x = 0, d = 0; Step xs{0, 0}, ds{0, 0}; };
        std::vector<Edge> edges(n);
        std::vector<Crossing> previous;
        // Border mode needs row ymax too: no edge is active there, but the crossings kept from the
        // row above still give the bottom outline.
        for (int32_t y = ymin; y <= (border ? ymax : ymax - 1); ++y) {
            std::vector<Crossing> current;
            for (int32_t k = 0; k < n; ++k) {
                Edge &e = edges[k];
                if (e.state == -1) continue;
                const zb_vertex &a = v[k], &b = v[(k + 1) % n];
                const zb_vertex &up = a.y < b.y ? a : b, &lo = a.y < b.y ? b : a;
                // A horizontal edge never passes this test, because its lower end is not below y.
                if (e.state == 0 && up.y == y && lo.y > y) {
                    e = Edge{1, lo.y, up.x, up.depth, Step(lo.x - up.x, lo.y - up.y),
                             Step(lo.depth - up.depth, lo.y - up.y)};
                } else if (e.state != 0 && y == e.y_end) {
                    // An edge gives no crossing on its lower row, so a vertex where one edge ends
                    // and the next begins is counted once.
                    e.state = -1;
                }
                if (e.state == 1) {
                    e.xs.advance(e.x);
                    e.ds.advance(e.d);
                    current.push_back({e.x, e.d, 1});
                }
            }
            row_crossings::bubble_sort(current);
            if (!border) {
                for (size_t k = 0; k + 1 < current.size(); k += 2) span(y, current[k], current[k + 1], 1);
                continue;
            }
            row_crossings::merged_spans(previous, current, [&](const Crossing &l, const Crossing &r, bool outline) {
                span(y, l, r, outline ? 2 : 1);
            });
            // Stored only after merging, since the spans of row y need the crossings of row y - 1.
            previous = current;
        }
    }

    void plot(int32_t x, int32_t y, int32_t d, uint32_t c) {
        if (x < 0 || x >= w || y < 0 || y >= h) return;
        if (d < depth[y * w + x]) depth[y * w + x] = d, color[y * w + x] = c;
    }

    // Steps one pixel at a time along the longer axis, with y leading on a tie. From (0,0) to
    // (4,2) the error starts at 2 and the pixels are (0,0), (1,1), (2,1), (3,2), (4,2).
    void segment(const zb_vertex &a, const zb_vertex &b, uint32_t c) {
        const int32_t dx = b.x - a.x, dy = b.y - a.y;
        const bool major_x = std::abs(dx) > std::abs(dy);
        const int32_t n = major_x ? std::abs(dx) : std::abs(dy);
        const int32_t minor = major_x ? std::abs(dy) : std::abs(dx);
        const int32_t step = (major_x ? dx : dy) < 0 ? -1 : 1;
        const int32_t minor_step = (major_x ? dy : dx) > 0 ? 1 : -1;
        int32_t error = n >> 1, d = a.depth, x = a.x, y = a.y;
        Step st(b.depth - a.depth, n);
        while ((major_x ? x : y) != (major_x ? b.x : b.y)) {
            plot(x, y, d, c);
            error += minor;
            if (error >= n) {
                (major_x ? y : x) += minor_step;
                error -= n;
            }
            st.advance(d);
            (major_x ? x : y) += step;
        }
        // The loop stops before the end point, so it is plotted here; a segment of zero length
        // still gets its one pixel.
        plot(x, y, d, c);
    }
};

TEST(Reference, RandomPolygonsAndPolylines) {
    zbuffer *zb = zbuffer_create();
    ASSERT_NE(zb, nullptr);
    std::mt19937 rng(2024);
    // Both bounds are inclusive. The seed is fixed, so a case number names the same input on every
    // run, as long as the order of the picks is kept.
    auto pick = [&](int32_t lo, int32_t hi) { return lo + static_cast<int32_t>(rng() % (hi - lo + 1)); };
    for (int i = 0; i < 20000; ++i) {
        Model m;
        m.w = pick(1, 30);
        m.h = pick(1, 30);
        m.color.assign(m.w * m.h, 0x0F);
        m.depth.resize(m.w * m.h);
        // Stored depths lie within the range of the vertex depths, so both the nearer and the
        // farther test get to pass and fail.
        for (int32_t &z : m.depth) z = pick(-1500, 1500);
        std::vector<zb_vertex> v(pick(1, 12));
        for (zb_vertex &p : v) p = zb_vertex{pick(-25, 55), pick(-25, 55), pick(-2000, 2000), 0, 0, 0};
        const int32_t n = static_cast<int32_t>(v.size());

        // Only the dimensions change between cases, so the planes must have room for the largest
        // surface, 30 by 30 cells.
        zb->width = m.w;
        zb->height = m.h;
        std::memcpy(zb->color, m.color.data(), m.color.size() * 4);
        std::memcpy(zb->depth, m.depth.data(), m.depth.size() * 4);
        const int op = i % 6;
        m.fill = 0x30;
        m.extra = op == 1 ? 9 : 0x06;
        switch (op) {
        case 0:
            m.polygon(v, false);
            zbuffer_poly(zb, v.data(), n, m.fill);
            break;
        case 1:
            m.writer = Writer::border;
            m.polygon(v, true);
            zbuffer_poly_border(zb, v.data(), n, m.fill, m.extra);
            break;
        case 2:
        case 3:
            m.writer = Writer::mask;
            m.polygon(v, op == 3);
            zbuffer_poly_border_and_mask(zb, v.data(), n, m.fill, op == 3, m.extra);
            break;
        default:
            // Operation 5 closes the polyline with a segment back to the first vertex; operation 4
            // leaves it open and draws nothing for a single vertex.
            for (int32_t k = 0; k < (op == 5 ? n : n - 1); ++k) m.segment(v[k], v[(k + 1) % n], 5);
            zbuffer_poly_line(zb, v.data(), n, 5, op == 5);
        }
        ASSERT_EQ(std::vector<uint32_t>(zb->color, zb->color + m.w * m.h), m.color) << "case " << i;
        ASSERT_EQ(std::vector<int32_t>(zb->depth, zb->depth + m.w * m.h), m.depth) << "case " << i;
    }
    zbuffer_destroy(&zb);
}

}  // namespace
