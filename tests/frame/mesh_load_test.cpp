// SPDX-License-Identifier: MIT
// vvf_mesh_load: placing, joining and splitting points, winding, refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <limits>
#include <set>
#include <tuple>

#include "frame/mesh_fixtures.h"

namespace {

using vv_test::cube;
using vv_test::inside_out;
using vv_test::loaded;
using vv_test::test_mesh;

// The world positions of every plate's corners, in table order: what a flat
// frame draws from.
std::vector<std::tuple<int32_t, int32_t, int32_t>> corner_positions(const loaded &l) {
    // Corners are read through each plate's vertex_index, so a split copy at the same place gives
    // the same entry. Only the first three indices of an object are taken, so the list must hold
    // plates alone, as the cube's does.
    std::vector<std::tuple<int32_t, int32_t, int32_t>> out;
    for (int32_t i = 0; i < l.dl->object_count; ++i)
        for (int32_t k = 0; k < 3; ++k) {
            const point_rec &p = l.corner(i, k);
            out.push_back({p.x, p.y, p.z});
        }
    return out;
}

// Each of the cube's 8 vertices lies on three faces at right angles to one another. Below 90
// degrees every vertex therefore becomes three points: 8 * 3 = 24, of which 16 are copies. The two
// triangles of one face are flat to each other, so their diagonal adds none. Above 90 degrees the
// 8 points stay shared.
TEST(MeshLoad, CountsOfTheCubeByCreaseAndSplitting) {
    struct Case {
        const char *what;
        uint32_t flags;
        float crease;
        // The points of the loaded list, and how many of them are copies beyond the file's 8
        // vertices.
        int32_t points, split;
    } cases[] = {
        {"default crease: each corner on three faces", 0, 0, 24, 16},
        {"every pair of faces joined", 0, 180, 8, 0},
        {"no splitting", VVF_MESH_NO_SPLIT, 0, 8, 0},
        {"crease just below a right angle", 0, 89, 24, 16},
        {"crease just above", 0, 91, 8, 0},
    };
    for (const Case &c : cases) {
        loaded l(cube().view(c.flags, c.crease));
        EXPECT_EQ(l.plates, 12) << c.what;
        EXPECT_EQ(l.info.error, VVF_MESH_OK) << c.what;
        EXPECT_EQ(l.dl->point_count, c.points) << c.what;
        EXPECT_EQ(l.info.points, c.points) << c.what;
        EXPECT_EQ(l.info.split_points, c.split) << c.what;
        EXPECT_EQ(l.dl->object_count, 12) << c.what;
        EXPECT_EQ(l.info.turned, 0) << c.what;
        EXPECT_EQ(l.info.closed, 1) << c.what;
    }
}

TEST(MeshLoad, SplitPointsKeepEveryCornerWhereItWas) {
    loaded joined(cube().view(VVF_MESH_NO_SPLIT)), split(cube().view());
    // The lists are compared in table order, corner by corner, so this also holds the order of the
    // plates and their winding, not just the set of positions.
    EXPECT_EQ(corner_positions(split), corner_positions(joined));
    // The joined points keep their numbers; the copies come after them.
    for (int32_t i = 0; i < joined.dl->point_count; ++i)
        EXPECT_EQ(split.dl->points[i].x, joined.dl->points[i].x);
}

TEST(MeshLoad, ACubeIsPlacedAroundTheOriginAtTheRadius) {
    loaded l(cube().view(VVF_MESH_NO_SPLIT));
    EXPECT_FLOAT_EQ(l.info.centre[0], 0.5f);
    // The extent is the distance from the centre (0.5, 0.5, 0.5) to a corner, the root of 3 *
    // 0.25, about 0.866. Dividing the radius by it gives a scale of about 1154.7, which puts the
    // corners at distance 1000.
    EXPECT_DOUBLE_EQ(l.info.extent, std::sqrt(0.75));
    EXPECT_FLOAT_EQ(l.dl->scale, static_cast<float>(1000 / std::sqrt(0.75)));
    EXPECT_FLOAT_EQ(l.dl->origin_y, -0.5f);  // the file's z, toward the viewer
    // Vertex 6 (1, 1, 1) in the library's axes is (1, -1, 1): 577 units out.
    const point_rec &p = l.dl->points[6];
    // Half a side is 0.5 * 1154.7 = 577.35, stored as the whole number 577. The y is negative
    // because the file's z is negated on its way to the library's y.
    EXPECT_EQ(std::make_tuple(p.x, p.y, p.z), std::make_tuple(577, -577, 577));
    // With the z-up flag the same vertex keeps all three signs, so the second coordinate is +577
    // here.
    loaded z_up(cube().view(VVF_MESH_NO_SPLIT | VVF_MESH_Z_UP));
    const point_rec &q = z_up.dl->points[6];
    EXPECT_EQ(std::make_tuple(q.x, q.y, q.z), std::make_tuple(577, 577, 577));
}

// The plates a parallel view sees from (30, 25), in the library's sense of
// a front.
int32_t visible_plates(const loaded &l) {
    // The helper changes the list it is given: size, angles and transformed points stay set
    // afterwards. Callers that ask displist_IsVisible about single plates later rely on that, so
    // this has to run on a list first.
    displist_set_size(l.dl, 100, 100);
    displist_set_angles(l.dl, 30, 25);
    displist_before_paint(l.dl);
    displist_transform_point_all(l.dl);
    // The sum is a count as long as displist_IsVisible gives 0 or 1, which the comparison with 1 -
    // outward in the next test needs too.
    int32_t n = 0;
    for (int32_t i = 0; i < l.dl->object_count; ++i)
        n += displist_IsVisible(l.dl, object_get_ptr(l.dl->objects, i, l.dl->object_size));
    return n;
}

TEST(MeshLoad, FrontsFaceOutwardAndAnInsideOutCubeIsTurned) {
    // The turned field tells of a correction made after the flags were applied. An inside-out cube
    // with VVF_MESH_CLOCKWISE already reads as outward, so it is 0; an outward cube with that flag
    // reads as inside out and has to be turned, so it is 1.
    struct Case {
        const char *what;
        test_mesh mesh;
        uint32_t flags;
        int32_t turned, visible;
    } cases[] = {
        {"outward", cube(), 0, 0, 6},
        {"inside out, turned", inside_out(cube()), 0, 1, 6},
        {"inside out, kept", inside_out(cube()), VVF_MESH_KEEP_WINDING, 0, 6},
        {"clockwise file read as such", inside_out(cube()), VVF_MESH_CLOCKWISE, 0, 6},
        {"clockwise flag on an outward file: turned", cube(), VVF_MESH_CLOCKWISE, 1, 6},
    };
    loaded reference(cube().view());
    // Besides checking the count, this call sets the view on the reference list, which the loop
    // over single plates below reads. Without it those answers would come from a list with no view
    // set.
    ASSERT_EQ(visible_plates(reference), 6);
    for (Case &c : cases) {
        loaded l(c.mesh.view(c.flags));
        EXPECT_EQ(l.info.turned, c.turned) << c.what;
        EXPECT_EQ(visible_plates(l), c.visible) << c.what;
        // The one case that stays inside out. Comparing the whole flags word is enough because no
        // case combines this flag with another.
        const bool kept_inside_out = c.flags == VVF_MESH_KEEP_WINDING;
        // Three faces of six face the viewer either way; the outward ones
        // are those the reference sees.
        for (int32_t i = 0; i < 12; ++i) {
            // Plate i is the same triangle in both lists: inside_out swaps two corners within a
            // triangle and leaves the order of the triangles alone. The total of 6 can't tell the
            // windings apart, so each plate is compared.
            const int32_t seen = displist_IsVisible(l.dl, &l.plate(i));
            const int32_t outward = displist_IsVisible(reference.dl, &reference.plate(i));
            EXPECT_EQ(seen, kept_inside_out ? 1 - outward : outward) << c.what << " plate " << i;
        }
    }
}

TEST(MeshLoad, OpenAndMixedMeshesAreNeverTurned) {
    // Both meshes start inside out, so a loader that judged by direction alone would turn them and
    // the test would notice.
    test_mesh open = inside_out(cube());
    open.faces.resize(open.faces.size() - 6);  // no x = 1 side: a hole of a fifth
    test_mesh mixed = inside_out(cube());
    // Triangles 0 and 1 are the z = 0 face. Swapping their last two corners again makes that face
    // outward while the other ten triangles stay inward, so the windings disagree along its four
    // outer sides.
    std::swap(mixed.faces[1], mixed.faces[2]);  // one triangle runs the other way
    std::swap(mixed.faces[4], mixed.faces[5]);  // and the other of its face
    for (const test_mesh &m : {open, mixed}) {
        loaded l(m.view());
        EXPECT_GT(l.plates, 0);
        EXPECT_EQ(l.info.turned, 0);
        // For the mixed mesh this shows that closed takes more than the absence of holes: it has
        // none, but its neighbouring faces disagree in winding.
        EXPECT_EQ(l.info.closed, 0);
    }
}

TEST(MeshLoad, PointsSplitAtColourBordersAndCreasesOnly) {
    // Two triangles of the unit square at z = 0 (a y-up file's floor), and
    // the same folded along the diagonal.
    test_mesh flat;
    // All four vertices have y = 0, so both triangles share one plane and only a difference in
    // value can split them.
    flat.positions = {0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1};
    // The triangles share the diagonal 0-2. A split there copies both of its ends, so 4 points
    // become 6.
    flat.faces = {0, 2, 1, 0, 3, 2};
    test_mesh folded = flat;
    // Index 4 is the y of vertex 1. The normals become (-1, 1, 1) and (0, 1, 0), about 55 degrees
    // apart, which lies between the creases 30 and 60 used below.
    folded.positions[4] = 1;  // vertex 1 raised: 45 degrees at the diagonal 0-2
    struct Case {
        const char *what;
        test_mesh mesh;
        std::vector<int32_t> values;
        float crease;
        int32_t points;
    } cases[] = {
        {"one colour, flat", flat, {}, 0, 4},
        {"two colours, flat", flat, {1, 2}, 0, 6},
        {"folded beyond the crease", folded, {}, 30, 6},
        {"folded within the crease", folded, {}, 60, 4},
    };
    for (Case &c : cases) {
        // An empty list makes view() pass a null face_values, so those cases load with no values
        // and the check of value1 is left out for them.
        c.mesh.values = c.values;
        loaded l(c.mesh.view(0, c.crease));
        EXPECT_EQ(l.dl->point_count, c.points) << c.what;
        if (!c.values.empty()) {
            EXPECT_EQ(l.plate(1).head.value1, c.values[1]) << c.what;
        }
    }
}

TEST(MeshLoad, LinesQuadsAndShortFacesInOneArray) {
    test_mesh m;
    // Every face takes four slots, and shorter ones are filled up at the end with VVF_NO_INDEX.
    m.corners = 4;
    m.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1};
    m.faces = {0, 1, 2, 3,                          // a quad: two plates
               0, 1, 4, VVF_NO_INDEX,               // a triangle
               2, 4, VVF_NO_INDEX, VVF_NO_INDEX,    // a line
               3, 3, VVF_NO_INDEX, VVF_NO_INDEX,    // a line of one point: left out
               0, 0, 1, VVF_NO_INDEX};              // a triangle of one side: left out
    // Values belong to faces, not plates: both halves of the quad get 7, and the two faces left
    // out take 10 and 11 with them, so later records would not shift.
    m.values = {7, 8, 9, 10, 11};
    // Without splitting, the points keep the file's numbers, which the checks of vertex_index
    // below depend on.
    loaded l(m.view(VVF_MESH_NO_SPLIT));
    // The return value counts plates only: two from the quad and one from the triangle. The line
    // is counted in info.vectors, which makes four objects in all.
    EXPECT_EQ(l.plates, 3);
    EXPECT_EQ(l.info.vectors, 1);
    EXPECT_EQ(l.info.skipped, 2);
    ASSERT_EQ(l.dl->object_count, 4);
    const int32_t kinds[] = {OBJ_PLATE, OBJ_PLATE, OBJ_PLATE, OBJ_VECTOR};
    const int32_t values[] = {7, 7, 8, 9};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(l.plate(i).head.kind, kinds[i]) << i;
        EXPECT_EQ(l.plate(i).head.value1, values[i]) << i;
    }
    // The quad's fan, reversed into the library's clockwise fronts.
    EXPECT_EQ(std::vector<int32_t>(l.plate(0).vertex_index, l.plate(0).vertex_index + 3),
              (std::vector<int32_t>{0, 2, 1}));
    // The fan from corner 0 cuts the quad 0 1 2 3 into 0 1 2 and 0 2 3. Swapping the last two
    // corners of the second gives 0 3 2.
    EXPECT_EQ(std::vector<int32_t>(l.plate(1).vertex_index, l.plate(1).vertex_index + 3),
              (std::vector<int32_t>{0, 3, 2}));
}

TEST(MeshLoad, RefusalsLeaveTheDisplayListAsItWas) {
    struct Case {
        const char *what;
        // The view holds pointers into the mesh's vectors, so a case may overwrite elements of the
        // mesh and the view sees it. A case that resized a vector could leave the view with a
        // dangling pointer.
        void (*spoil)(test_mesh &, vvf_mesh &, displist &);
        int32_t error;
    } cases[] = {
        {"null positions", [](test_mesh &, vvf_mesh &m, displist &) { m.positions = nullptr; },
         VVF_MESH_BAD_ARGUMENT},
        {"null faces", [](test_mesh &, vvf_mesh &m, displist &) { m.faces = nullptr; },
         VVF_MESH_BAD_ARGUMENT},
        {"no vertices", [](test_mesh &, vvf_mesh &m, displist &) { m.vertex_count = 0; },
         VVF_MESH_BAD_ARGUMENT},
        {"too many vertices",
         [](test_mesh &, vvf_mesh &m, displist &) { m.vertex_count = VVF_MESH_MAX_COUNT + 1; },
         VVF_MESH_BAD_ARGUMENT},
        {"no faces", [](test_mesh &, vvf_mesh &m, displist &) { m.face_count = 0; },
         VVF_MESH_BAD_ARGUMENT},
        {"negative faces", [](test_mesh &, vvf_mesh &m, displist &) { m.face_count = -3; },
         VVF_MESH_BAD_ARGUMENT},
        {"one corner", [](test_mesh &, vvf_mesh &m, displist &) { m.corners = 1; },
         VVF_MESH_BAD_ARGUMENT},
        {"five corners", [](test_mesh &, vvf_mesh &m, displist &) { m.corners = 5; },
         VVF_MESH_BAD_ARGUMENT},
        {"negative radius", [](test_mesh &, vvf_mesh &m, displist &) { m.radius = -1; },
         VVF_MESH_BAD_ARGUMENT},
        {"radius too large",
         [](test_mesh &, vvf_mesh &m, displist &) { m.radius = VVF_MESH_MAX_RADIUS + 1; },
         VVF_MESH_BAD_ARGUMENT},
        {"crease NaN",
         [](test_mesh &, vvf_mesh &m, displist &) {
             // NaN compares false with both limits, so a range test written as below 0 or above
             // 180 would let it through.
             m.crease_degrees = std::numeric_limits<float>::quiet_NaN();
         },
         VVF_MESH_BAD_ARGUMENT},
        {"crease beyond 180", [](test_mesh &, vvf_mesh &m, displist &) { m.crease_degrees = 181; },
         VVF_MESH_BAD_ARGUMENT},
        {"crease negative", [](test_mesh &, vvf_mesh &m, displist &) { m.crease_degrees = -1; },
         VVF_MESH_BAD_ARGUMENT},
        {"unknown flag", [](test_mesh &, vvf_mesh &m, displist &) { m.flags = 0x100; },
         VVF_MESH_BAD_ARGUMENT},
        {"records too small for a plate",
         [](test_mesh &, vvf_mesh &, displist &dl) { dl.object_size = 36; },
         VVF_MESH_BAD_ARGUMENT},
        {"display list not empty",
         [](test_mesh &, vvf_mesh &, displist &dl) {
             // What is refused is a list with something in it, not one that merely has tables:
             // EmptyTablesOfTheDisplayListAreReplaced loads into tables that hold no records.
             point_init(&dl.points, 1);
             displist_add(&dl, 1, 2, 3);
         },
         VVF_MESH_BAD_ARGUMENT},
        {"index beyond the vertices", [](test_mesh &t, vvf_mesh &, displist &) { t.faces[4] = 8; },
         VVF_MESH_BAD_INDEX},
        {"no index inside a face",
         [](test_mesh &t, vvf_mesh &, displist &) { t.faces[4] = VVF_NO_INDEX; },
         VVF_MESH_BAD_INDEX},
        {"a face of one index",
         [](test_mesh &t, vvf_mesh &, displist &) { t.faces[1] = t.faces[2] = VVF_NO_INDEX; },
         VVF_MESH_BAD_INDEX},
        {"NaN position", [](test_mesh &t, vvf_mesh &, displist &) { t.positions[7] = std::numeric_limits<float>::quiet_NaN(); },
         VVF_MESH_NOT_FINITE},
        {"infinite position", [](test_mesh &t, vvf_mesh &, displist &) { t.positions[0] = -std::numeric_limits<float>::infinity(); },
         VVF_MESH_NOT_FINITE},
        {"all vertices on one point",
         [](test_mesh &t, vvf_mesh &, displist &) {
             // The positions are finite but the extent is 0, and the scale is the radius divided
             // by the extent.
             for (float &v : t.positions) v = 2.5f;
         },
         VVF_MESH_NO_EXTENT},
        {"every face collapsed",
         [](test_mesh &t, vvf_mesh &, displist &) {
             // Triangle 0 2 1 becomes 0 0 1, which has a single side and is left out. The vertices
             // still span the cube, so the refusal comes from having no face left, not from the
             // extent.
             for (size_t f = 0; f < t.faces.size(); f += 3) t.faces[f + 1] = t.faces[f];
         },
         VVF_MESH_NOTHING_TO_DRAW},
    };
    for (const Case &c : cases) {
        test_mesh t = cube();
        vvf_mesh m = t.view();
        displist *dl = displist_create(nullptr);
        c.spoil(t, m, *dl);
        // The copy is taken after spoil, since some cases change the list itself. It is shallow
        // and owns nothing; only dl is destroyed.
        const displist before = *dl;
        vvf_mesh_info info;
        // A value no refusal should leave behind: reading 0 afterwards proves that the info is
        // written on failure too.
        info.points = 99;
        EXPECT_EQ(vvf_mesh_load(dl, &m, &info), -1) << c.what;
        EXPECT_EQ(info.error, c.error) << c.what;
        EXPECT_EQ(info.points, 0) << c.what;
        // This compares the struct's own bytes, so counts, settings and table pointers, but not
        // the records the tables point to.
        EXPECT_EQ(std::memcmp(&before, dl, sizeof before), 0) << c.what;
        displist_destroy(&dl);
    }
    test_mesh t = cube();
    vvf_mesh m = t.view();
    vvf_mesh_info info;
    EXPECT_EQ(vvf_mesh_load(nullptr, &m, &info), -1);
    EXPECT_EQ(info.error, VVF_MESH_BAD_ARGUMENT);
    displist *dl = displist_create(nullptr);
    // With neither a mesh nor an info to report into, the call must still come back with -1.
    EXPECT_EQ(vvf_mesh_load(dl, nullptr, nullptr), -1);
    EXPECT_EQ(dl->point_count, 0);
    displist_destroy(&dl);
}

TEST(MeshLoad, EmptyTablesOfTheDisplayListAreReplaced) {
    displist *dl = displist_create(nullptr);
    // Four slots are too few for the cube's 24 points and 12 plates, so the load can succeed only
    // by putting larger tables in their place.
    ASSERT_TRUE(point_init(&dl->points, 4));
    ASSERT_TRUE(object_init(&dl->objects, 4, dl->object_size));
    test_mesh t = cube();
    const vvf_mesh m = t.view();
    EXPECT_EQ(vvf_mesh_load(dl, &m, nullptr), 12);
    EXPECT_EQ(dl->point_count, 24);
    EXPECT_NE(point_get_ptr(dl->points, 23), nullptr);  // the table is the new one's size
    EXPECT_EQ(point_get_ptr(dl->points, 24), nullptr);
    displist_destroy(&dl);
}

}  // namespace

namespace {

// Wuson.off of the assimp test models: a closed mesh whose triangles all
// run clockwise seen from outside.
TEST(MeshLoad, AnInsideOutFileIsTurnedOutward) {
    std::ifstream in("/usr/share/assimp/models/OFF/Wuson.off");
    if (!in) GTEST_SKIP() << "the assimp test models are not installed";
    std::string magic;
    // The fourth number of the header is read only to step past it.
    size_t vertices = 0, faces = 0, sides = 0;
    in >> magic >> vertices >> faces >> sides;
    test_mesh m;
    m.positions.resize(vertices * 3);
    for (float &v : m.positions) in >> v;
    for (size_t f = 0; f < faces; ++f) {
        uint32_t n, a, b, c;
        in >> n >> a >> b >> c;
        // The mesh keeps its default of three corners a face, so any other polygon would shift all
        // the indices after it.
        ASSERT_EQ(n, 3u);
        m.faces.insert(m.faces.end(), {a, b, c});
    }
    // A stream that has failed stays failed, so this one check covers the header, the positions
    // and the faces.
    ASSERT_TRUE(in);
    // At the render tool's radius of a parallel view (coarser, vertices of
    // the model would join).
    vvf_mesh mesh = m.view(), keep = m.view(VVF_MESH_KEEP_WINDING);
    // Both views point into m, which has to stay unchanged until the two loads are done.
    mesh.radius = keep.radius = 18000;
    loaded turned(mesh), kept(keep);
    EXPECT_EQ(turned.plates, 3732);
    EXPECT_EQ(turned.info.turned, 1);
    EXPECT_EQ(kept.info.turned, 0);
    // Its eyes are small holes: turned as a solid, yet not closed, since the
    // inside shows through them and culling would open them.
    EXPECT_EQ(turned.info.closed, 0);
    // The holes are there whichever way the triangles run, so the unturned load must report the
    // same.
    EXPECT_EQ(kept.info.closed, 0);
    // The two lists differ only in winding, so a plate seen in one is hidden in the other and the
    // two counts add up to all 3732 plates. A plate counted in both or in neither would break the
    // sum.
    EXPECT_EQ(visible_plates(turned) + visible_plates(kept), 3732 - 0 * 1);
}

}  // namespace
