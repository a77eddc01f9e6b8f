// SPDX-License-Identifier: MIT
// vvf_edges_create: the creases, borders and shared sides of a mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <tuple>

#include "frame/edges.h"
#include "frame/mesh_fixtures.h"

namespace {

using vv_test::cube;
using vv_test::loaded;
using vv_test::test_mesh;

// The sides of object i, as the frame reads them.
const vv::edge_side *first_side(const vvf_edges *e, int32_t i) { return e->sides + e->start[i]; }
const vv::edge_side *end_side(const vvf_edges *e, int32_t i) { return e->sides + e->start[i + 1]; }

// The world positions of the ends of every side, each side once.
std::set<std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>> side_positions(
    const loaded &l, const vvf_edges *e) {
    std::set<std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>> out;
    for (int32_t i = 0; i < l.dl->object_count; ++i)
        for (const vv::edge_side *s = first_side(e, i); s != end_side(e, i); ++s) {
            const point_rec &a = l.dl->points[s->from], &b = l.dl->points[s->to];
            out.insert({a.x, a.y, a.z, b.x, b.y, b.z});
        }
    return out;
}

TEST(MeshEdges, TheSidesOfMeshes) {
    test_mesh open = cube();
    open.faces.resize(open.faces.size() - 6);  // no x = 1 side: a border of four sides
    test_mesh fin = cube();
    fin.positions.insert(fin.positions.end(), {2, 0, 0});
    fin.faces.insert(fin.faces.end(), {1, 8, 2});  // a third plate on the side 1-2
    struct Case {
        const char *what;
        test_mesh mesh;
        float crease;
        int32_t distinct, listed;  // sides, and their entries in the plates' lists
    } cases[] = {
        {"cube: its twelve creases, no diagonal", cube(), 0, 12, 24},
        {"cube seen as smooth: nothing", cube(), 180, 0, 0},
        {"open box: the border too", open, 0, 12, 20},
        {"open box, smooth: the border alone", open, 180, 4, 4},
        {"a fin on a side: that side thrice, the fin's own two", fin, 180, 3, 5},
    };
    for (const Case &c : cases) {
        for (uint32_t flags : {0u, uint32_t{VVF_MESH_NO_SPLIT}}) {
            loaded l(c.mesh.view(flags));
            vvf_edges *e = vvf_edges_create(l.dl, c.crease);
            ASSERT_NE(e, nullptr) << c.what;
            EXPECT_EQ(vvf_edges_count(e), c.listed) << c.what << " flags " << flags;
            EXPECT_EQ(side_positions(l, e).size(), size_t(c.distinct)) << c.what << " flags " << flags;
            // Named by the first point at each end: with split points too,
            // the points of the joined mesh.
            loaded joined(c.mesh.view(VVF_MESH_NO_SPLIT));
            for (int32_t k = 0; k < e->side_count; ++k) {
                EXPECT_LT(e->sides[k].from, e->sides[k].to);
                EXPECT_LT(e->sides[k].to, joined.dl->point_count) << c.what;
            }
            vvf_edges_destroy(&e);
            EXPECT_EQ(e, nullptr);
        }
    }
}

TEST(MeshEdges, RefusalsAndHarmlessCalls) {
    loaded l(cube().view());
    EXPECT_EQ(vvf_edges_create(nullptr, 30), nullptr);
    EXPECT_EQ(vvf_edges_create(l.dl, std::numeric_limits<float>::quiet_NaN()), nullptr);
    EXPECT_EQ(vvf_edges_create(l.dl, 181), nullptr);
    EXPECT_EQ(vvf_edges_create(l.dl, -0.5f), nullptr);
    displist *empty = displist_create(nullptr);
    EXPECT_EQ(vvf_edges_create(empty, 30), nullptr);  // no tables
    displist_destroy(&empty);
    EXPECT_EQ(vvf_edges_count(nullptr), 0);
    vvf_edges_destroy(nullptr);
    vvf_edges *none = nullptr;
    vvf_edges_destroy(&none);
    // A plate naming no point outlines nothing of it, and nothing is read
    // beyond the tables.
    auto *p = static_cast<object_plate *>(object_get_ptr(l.dl->objects, 3, l.dl->object_size));
    p->vertex_index[1] = 1000;
    p->vertex_index[2] = -5;
    // A plate of two corners (a scene file may hold one) has no sides.
    auto *two = static_cast<object_plate *>(object_get_ptr(l.dl->objects, 5, l.dl->object_size));
    two->vertex_count = 2;
    vvf_edges *e = vvf_edges_create(l.dl, 30);
    ASSERT_NE(e, nullptr);
    for (int32_t k = 0; k < e->side_count; ++k) EXPECT_LT(e->sides[k].to, l.dl->point_count);
    EXPECT_EQ(end_side(e, 5), first_side(e, 5));
    int32_t count = -1;
    EXPECT_EQ(vvf_edges_sides(e, 99, &count), nullptr);
    EXPECT_EQ(count, 0);
    const int32_t *sides = vvf_edges_sides(e, 0, &count);
    ASSERT_EQ(count, end_side(e, 0) - first_side(e, 0));
    EXPECT_EQ(sides, &first_side(e, 0)->from);
    EXPECT_EQ(vvf_edges_sides(nullptr, 0, &count), nullptr);
    EXPECT_EQ(vvf_edges_sides(e, 0, nullptr), nullptr);
    vvf_edges_destroy(&e);
}

// Counts beyond the library's own tables (a host that raised them, a scene
// it filled in place) are capped at the tables: the sides are those of the
// records the tables hold, none is read beyond them.
TEST(MeshEdges, CountsBeyondTheLibrarysTablesAreCapped) {
    struct Case {
        const char *what;
        int32_t points, objects;  // added to the loaded counts
    } cases[] = {
        {"points beyond the point table", 1000, 0},
        {"objects beyond the object table", 0, 1000},
        {"both near the 32-bit limit", 2000000000, 2000000000},
    };
    loaded ref(cube().view(VVF_MESH_NO_SPLIT));
    vvf_edges *want = vvf_edges_create(ref.dl, 30);
    ASSERT_NE(want, nullptr);
    for (const Case &c : cases) {
        loaded l(cube().view(VVF_MESH_NO_SPLIT));
        const int32_t points = l.dl->point_count, objects = l.dl->object_count;
        l.dl->point_count = int32_t(std::min<int64_t>(int64_t{points} + c.points, INT32_MAX));
        l.dl->object_count = int32_t(std::min<int64_t>(int64_t{objects} + c.objects, INT32_MAX));
        vvf_edges *e = vvf_edges_create(l.dl, 30);
        ASSERT_NE(e, nullptr) << c.what;
        EXPECT_EQ(vvf_edges_count(e), vvf_edges_count(want)) << c.what;
        for (int32_t i = 0; i < objects; ++i) {
            int32_t got = -1, expected = -2;
            const int32_t *g = vvf_edges_sides(e, i, &got), *w = vvf_edges_sides(want, i, &expected);
            ASSERT_EQ(got, expected) << c.what << " plate " << i;
            for (int32_t k = 0; k < 2 * got; ++k) EXPECT_EQ(g[k], w[k]) << c.what;
        }
        int32_t count = -1;
        EXPECT_EQ(vvf_edges_sides(e, objects, &count), nullptr) << c.what;
        EXPECT_EQ(count, 0);
        l.dl->point_count = points;
        l.dl->object_count = objects;
        vvf_edges_destroy(&e);
    }
    vvf_edges_destroy(&want);
}

}  // namespace
