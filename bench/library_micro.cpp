// SPDX-License-Identifier: MIT
// The library's hot operations one by one, each on the workload that the
// whole-frame benchmark gives it.
#include "micro.h"
#include "view.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace bench {

// Times single library calls on fixed, repeatable workloads. Surfaces, display lists and vertex
// tables are built before the timed loop, which then repeats the same work; the polygon and line
// loops also shift their depths by one unit a pass so that the depth test lets the pixels through
// again. sample_points supplies the point tables for the library and for the floor loops alike,
// from a fixed seed, so both sides work on the same points. register_library gives the cases the
// names under which the report looks them up.
std::vector<point_rec> sample_points(int32_t n) {
    View view;
    std::vector<point_rec> table(static_cast<size_t>(n));
    uint64_t seed = 0x9e3779b97f4a7c15ull;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        // The top 53 bits over 2^53 fit a double exactly and give a value from 0 up to but not
        // including 1.
        return double(seed >> 11) / double(1ull << 53);
    };
    for (point_rec &r : table) {
        std::memset(&r, 0, sizeof r);
        double x, y, z;
        // Draws from the cube until the point falls inside the unit ball, which keeps the points
        // evenly spread. The ball fills about 52 % of the cube, so a point takes about two tries.
        do {
            x = 2 * next() - 1;
            y = 2 * next() - 1;
            z = 2 * next() - 1;
        } while (x * x + y * y + z * z > 1);
        r.x = int32_t(x * view.radius);
        r.y = int32_t(y * view.radius);
        r.z = int32_t(z * view.radius);
        r.extra = 256;
    }
    return table;
}

namespace {

// A display list in the whole-frame view, holding the given points.
struct ViewList {
    zbuffer *zb = nullptr;
    displist *dl = nullptr;
    // The points are already transformed once when the constructor returns; clip_plate_slow relies
    // on that when it reads their outcodes. The camera is computed for the same rotation that is
    // set on the list, so eye and angles belong together.
    explicit ViewList(const std::vector<point_rec> &points) {
        View view;
        zb = zbuffer_init(nullptr, view.width, view.height, 0);
        dl = displist_create(zb);
        displist_set_size(dl, view.width, view.height);
        Camera cam = camera_for(view, first_rotation);
        displist_set_angles(dl, first_rotation, view.elevation);
        dl->flags |= DL_PERSPECTIVE | DL_ZBUFFER;
        dl->lens = view.lens;
        dl->eye_x = cam.eye_x;
        dl->eye_y = cam.eye_y;
        dl->eye_z = cam.eye_z;
        point_init(&dl->points, int32_t(points.size()));
        for (const point_rec &r : points)
            point_add(dl->points, &dl->point_count, r.x, r.y, r.z);
        displist_before_paint(dl);
        displist_transform_point_all(dl);
        point_reset_shade(dl->points, dl->point_count);
    }
    // The list goes first, as it was created on the surface.
    ~ViewList() {
        displist_destroy(&dl);
        zbuffer_destroy(&zb);
    }
};

// The caller owns the surface and gives it back with zbuffer_destroy.
zbuffer *fresh_surface() {
    zbuffer *zb = zbuffer_init(nullptr, screen_width, screen_height, 0);
    return zb;
}

zb_vertex vertex(int32_t x, int32_t y, int32_t depth) { return zb_vertex{x, y, depth, 0, 0, 0}; }

void zbuffer_reset_bench(benchmark::State &state) {
    zbuffer *zb = fresh_surface();
    for (auto _ : state) {
        zbuffer_reset(zb);
        benchmark::ClobberMemory();
    }
    // A pixel counts as 8 bytes, 4 of colour and 4 of depth, as in the clear floors, so the two
    // byte rates compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * screen_width * screen_height * 8);
    zbuffer_destroy(&zb);
}

// The three polygon modes on the same polygons.  Fill and border passes come
// a unit nearer each time; mask passes a unit farther, over a first pass
// filled at the start, since mask mode changes only pixels the polygon lies
// behind.  So every pass writes every pixel in every mode.
enum Mode : int64_t { mode_fill, mode_border, mode_mask };
// Indexed by Mode, so the order must follow the enum. The numeric value of the mode also ends the
// benchmark names, as in lib/zbuffer_poly_border/full_screen/1.
const char *const mode_names[] = {"zbuffer_poly", "zbuffer_poly_border", "zbuffer_poly_mask"};

void draw(zbuffer *zb, const zb_vertex *v, int32_t n, Mode mode) {
    switch (mode) {
    case mode_fill:
        zbuffer_poly(zb, v, n, 0x808080u);
        break;
    case mode_border:
        zbuffer_poly_border(zb, v, n, 0x808080u, 0x404040u);
        break;
    case mode_mask:
        zbuffer_poly_border_and_mask(zb, v, n, 0x000080u, 0, 0xffff00);
        break;
    }
}

// One polygon over the whole surface.
void zbuffer_poly_full(benchmark::State &state) {
    const Mode mode = Mode(state.range(0));
    zbuffer *zb = fresh_surface();
    int32_t base = full_screen_depth;
    const int32_t d1 = full_screen_depth_range;
    // Depth changes from left to right only, from base to base + d1, which is the ramp that the
    // span floor writes.
    auto quad = [&](zb_vertex q[4]) {
        q[0] = vertex(0, 0, base);
        q[1] = vertex(screen_width - 1, 0, base + d1);
        q[2] = vertex(screen_width - 1, screen_height, base + d1);
        q[3] = vertex(0, screen_height, base);
    };
    zb_vertex q[4];
    if (mode == mode_mask) {
        quad(q);
        zbuffer_poly(zb, q, 4, 0x808080u);
    }
    const int32_t step = mode == mode_mask ? 1 : -1;
    for (auto _ : state) {
        // The depth moves before the draw, so the first mask pass already lies one unit behind the
        // polygon filled above.
        base += step;
        quad(q);
        draw(zb, q, 4, mode);
        benchmark::ClobberMemory();
    }
    const int64_t pixels = int64_t(screen_width) * screen_height;
    state.SetItemsProcessed(int64_t(state.iterations()) * pixels);
    zbuffer_destroy(&zb);
}

// The surface tiled with right triangles of the given leg, two per square.
void zbuffer_poly_small(benchmark::State &state) {
    const int32_t leg = int32_t(state.range(0));
    const Mode mode = Mode(state.range(1));
    zbuffer *zb = fresh_surface();
    std::vector<zb_vertex> tris;
    // Squares that do not fit whole are left out. On a 1024 x 768 surface a leg of 32 gives 32 x
    // 24 squares and so 1536 triangles.
    for (int32_t y = 0; y + leg <= screen_height; y += leg)
        for (int32_t x = 0; x + leg <= screen_width; x += leg) {
            int32_t d = 1000 + (x + y) % 997;
            // The corner depths rise by 40 along x and by 20 along y, which makes 60 at the far
            // corner: both triangles of a square lie in one plane and agree along their shared
            // edge.
            tris.insert(tris.end(), {vertex(x, y, d), vertex(x + leg, y, d + 40),
                                     vertex(x, y + leg, d + 20)});
            tris.insert(tris.end(), {vertex(x + leg, y, d + 40), vertex(x + leg, y + leg, d + 60),
                                     vertex(x, y + leg, d + 20)});
        }
    const size_t count = tris.size() / 3;
    // Pixels one pass covers, counted on the surface.
    zbuffer_reset(zb);
    // This untimed pass serves twice: it marks the covered pixels, and it leaves the nearer
    // surface that mask mode needs to lie behind.
    for (size_t t = 0; t < count; ++t)
        zbuffer_poly(zb, &tris[3 * t], 3, 1);
    int64_t covered = 0;
    for (int64_t i = 0; i < int64_t(screen_width) * screen_height; ++i)
        covered += zb->depth[i] != ZB_EMPTY_DEPTH;
    const int32_t step = mode == mode_mask ? 1 : -1;
    for (auto _ : state) {
        // Moving the vertices is part of the timed work, but costs the same in the three modes and
        // so hardly bends their ratios.
        for (zb_vertex &v : tris)
            v.depth += step;
        for (size_t t = 0; t < count; ++t)
            draw(zb, &tris[3 * t], 3, mode);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(count));
    // kIsRate divides the pixel total by the elapsed time. The items set above are polygons, so
    // pixels need a counter of their own.
    state.counters["pixels_per_s"] = benchmark::Counter(
        double(covered) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["pixels_per_poly"] = double(covered) / double(count);
    zbuffer_destroy(&zb);
}

// Polylines of 100-pixel segments in every direction.
void zbuffer_poly_line_bench(benchmark::State &state) {
    zbuffer *zb = fresh_surface();
    std::vector<zb_vertex> segments;
    int64_t pixels = 0;
    for (int32_t k = 0; k < 360; ++k) {
        double a = k * 0.017453292522222223;
        // The start points form a grid of 7 by 5 places, up to 90 pixels beside and 60 above or
        // below (512, 384), so the segments do not all cross in one pixel.
        int32_t cx = 512 + (k % 7) * 30 - 90, cy = 384 + (k % 5) * 30 - 60;
        int32_t x1 = cx + int32_t(std::lround(100 * std::cos(a)));
        int32_t y1 = cy + int32_t(std::lround(100 * std::sin(a)));
        segments.push_back(vertex(cx, cy, 5000));
        segments.push_back(vertex(x1, y1, 5000 + 300));
        // Counts one pixel per step along the longer axis, both ends included: a level segment
        // gives 100 + 1 = 101, one at 45 degrees 71 + 1 = 72.
        pixels += std::max(std::abs(x1 - cx), std::abs(y1 - cy)) + 1;
    }
    for (auto _ : state) {
        for (zb_vertex &v : segments)
            --v.depth;
        for (size_t s = 0; s < segments.size(); s += 2)
            zbuffer_poly_line(zb, &segments[s], 2, 0x808080u, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * pixels);
    state.counters["segments_per_s"] = benchmark::Counter(
        double(segments.size() / 2) * double(state.iterations()), benchmark::Counter::kIsRate);
    zbuffer_destroy(&zb);
}

void transform_point_all(benchmark::State &state) {
    ViewList list(sample_points(int32_t(state.range(0))));
    for (auto _ : state) {
        displist_transform_point_all(list.dl);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

// Triangles of the view that lie wholly inside it (no cut) or that reach
// past its right side (cut by one plane).
void clip_plate_slow(benchmark::State &state) {
    const bool cut = state.range(0) != 0;
    View view;
    Camera cam = camera_for(view, first_rotation);
    std::vector<point_rec> points;
    const int32_t plates = 1024;
    // Points on the plane through the mesh centre facing the eye, so that
    // their screen positions are easy to place: world offsets along the
    // view's right and up axes.
    double right[3] = {cam.rot_cos / 1000.0, -cam.rot_sin / 1000.0, 0};
    // The camera's sines and cosines are scaled by 1000, so a product of two of them is divided by
    // 1e6 and a single one by 1000.
    double up[3] = {cam.elev_sin * cam.rot_sin / 1e6, cam.elev_sin * cam.rot_cos / 1e6,
                    cam.elev_cos / 1000.0};
    auto add = [&](double r, double u) {
        point_rec p{};
        p.x = int32_t(std::lround(r * right[0] + u * up[0]));
        p.y = int32_t(std::lround(r * right[1] + u * up[1]));
        p.z = int32_t(std::lround(r * right[2] + u * up[2]));
        points.push_back(p);
    };
    // The right side plane lies at vx = 110 x distance / persp_lim_x, about
    // 0.59 x distance, the top one at 0.44 x distance.
    const double d = view.distance;
    for (int32_t k = 0; k < plates; ++k) {
        // Cut plates start at 0.52 to 0.55 x distance and reach 0.15 further, to 0.67 at least,
        // past the side plane at 0.59. Uncut ones end at 0.22 + 0.15 = 0.37 at most.
        double r = cut ? (0.52 + (k % 16) * 0.002) * d : (-0.4 + (k % 32) * 0.02) * d;
        // The 32 rows run from -0.3 to 0.258 x distance, and the plate adds 0.015, so the top
        // plane at 0.44 is not reached in either case.
        double u = (-0.3 + (k / 32) * 0.018) * d;
        add(r, u);
        add(r + 0.15 * d, u);
        add(r, u + 0.015 * d);
    }
    ViewList list(points);
    void *table = nullptr;
    int32_t count = 0;
    object_init(&table, plates, 44);
    for (int32_t k = 0; k < plates; ++k) {
        // Takes the last two points in swapped order, which turns the winding round against the
        // order in which they were added.
        int32_t idx[3] = {3 * k, 3 * k + 2, 3 * k + 1};
        object_gen_plate(table, &count, 44, 0, idx, 3, 0, OBJ_PLATE, 0);
    }
    int32_t outcodes = 0;
    for (int32_t i = 0; i < list.dl->point_count; ++i)
        outcodes |= list.dl->points[i].outcode;
    // Without a cut every outcode must be 0; with one, a single point outside is enough to pass.
    // This guards the placement above against a changed view.
    if ((outcodes != 0) != cut)
        state.SkipWithError("the plates do not lie as intended");
    clip_vertex out[12];
    int64_t vertices = 0;
    for (auto _ : state) {
        // The step of 44 bytes must equal the record size given to object_init and
        // object_gen_plate above.
        for (int32_t k = 0; k < plates; ++k)
            vertices += disp_clip_plate_slow(list.dl, static_cast<char *>(table) + 44 * k, out,
                                             nullptr);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * plates);
    state.counters["out_vertices_per_plate"] =
        double(vertices) / double(state.iterations()) / plates;
    object_reset(&table, &count, 0);
}

void sqrt_int_bench(benchmark::State &state) {
    uint32_t a = 12345;
    int64_t sum = 0;
    for (auto _ : state) {
        for (int k = 0; k < 1024; ++k) {
            sum += sqrt_int(a);
            // The unsigned product wraps around, which gives a fixed series of varied inputs. The
            // sum is kept alive after the loop so that the calls cannot be dropped as unused.
            a = a * 1664525u + 1013904223u;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(int64_t(state.iterations()) * 1024);
}

}  // namespace

// The names and the order of the arguments are a contract with report_micro. The fill case with
// leg 8 becomes lib/zbuffer_poly/triangles_leg/8/0: first the leg, then the mode. UseRealTime adds
// an ending that the reporter cuts off again.
void register_library() {
    benchmark::RegisterBenchmark("lib/zbuffer_reset", zbuffer_reset_bench)->UseRealTime();
    for (Mode mode : {mode_fill, mode_border, mode_mask}) {
        const std::string name = std::string("lib/") + mode_names[mode];
        benchmark::RegisterBenchmark((name + "/full_screen").c_str(), zbuffer_poly_full)
            ->Arg(mode)
            ->UseRealTime();
        for (int leg : {32, 8, 2})
            benchmark::RegisterBenchmark((name + "/triangles_leg").c_str(), zbuffer_poly_small)
                ->Args({leg, mode})
                ->UseRealTime();
    }
    benchmark::RegisterBenchmark("lib/zbuffer_poly_line", zbuffer_poly_line_bench)->UseRealTime();
    for (int32_t n : point_table_sizes)
        benchmark::RegisterBenchmark("lib/transform_point_all", transform_point_all)
            ->Arg(n)
            ->UseRealTime();
    benchmark::RegisterBenchmark("lib/clip_plate_slow/no_cut", clip_plate_slow)
        ->Arg(0)
        ->UseRealTime();
    benchmark::RegisterBenchmark("lib/clip_plate_slow/cut", clip_plate_slow)
        ->Arg(1)
        ->UseRealTime();
    benchmark::RegisterBenchmark("lib/sqrt_int", sqrt_int_bench)->UseRealTime();
}

}  // namespace bench
