// SPDX-License-Identifier: MIT
// vv_bench: the library against the machine's floor (micro benchmarks) and
// against Mesa's software renderers (whole frames on real meshes), every
// figure a ratio measured in the same run.
//
//   vv_bench [--bunny=FILE.obj] [--models=DIR] [--skip-micro] [--skip-frames]
//            [--quick] [--pictures=DIR] [--meshes=NAME,...] [--skip-peers] [--stages]
//            [--skip-scaling] [--scaling-cases=NAME-WxH,...] [--skip-threads] [--rounds=N]
//            [--benchmark_...]
#include "floor_kernels.h"
#include "hosts.h"
#include "machine.h"
#include "micro.h"
#include "peer.h"
#include "picture.h"
#include "scene.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace bench {
namespace {

// Runs the whole benchmark and prints its tables. main turns the arguments into Options and then
// either acts as a child, which is one host or one peer renderer, or goes through the micro
// benchmarks, the frames by mesh, the scaling matrix and the hosts in turn. Micro results reach
// report_micro through a map keyed by benchmark name; whole-frame results travel as Rows filled by
// run_case. The tables add their goals to one global list, which report_targets prints last. A
// missed target does not change the exit status.
struct Options {
    std::string bunny;
    std::string models = "/usr/share/assimp/models/OBJ";
    bool micro = true;
    bool frames = true;
    TimingPlan plan;
    // Child mode.
    bool child = false;
    bool host_child = false;
    // Steady-clock nanoseconds, handed on to run_hosts; 0 means no waiting.
    int64_t start_at = 0;
    std::string name, source, out, picture;
    std::string pictures;  // folder for PNGs of frame 0, when given
    std::string meshes;    // comma-separated names to run; all when empty
    std::string scaling_cases;  // likewise for the scaling matrix: NAME-WxH
    bool peers = true;
    bool stages = false;
    bool scaling = true;
    bool threads = true;
    int rounds = 1;  // turns of ours and every peer, see run_case
    View view;  // the child's window
    PeerShading shading = PeerShading::gl_lighting;
};

// Compares whole names between commas: with the list bunny,spider the name spider is found but
// spid is not. An empty list lets everything through.
bool listed(const std::string &list, const std::string &name) {
    if (list.empty())
        return true;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        if (list.compare(start, end - start, name) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// The equals sign must follow the key at once, so --picture does not swallow --pictures=DIR. The
// value may be empty, and it is left untouched when the key does not match.
bool take(const char *arg, const char *key, std::string *value) {
    size_t n = std::strlen(key);
    if (std::strncmp(arg, key, n) != 0 || arg[n] != '=')
        return false;
    *value = arg + n + 1;
    return true;
}

// ---------------------------------------------------------------- micro

struct Result {
    double ns_per_iteration = 0;
    // Stays 0 for a benchmark that sets no item count, such as the clears, which count bytes.
    double items_per_second = 0;
};

// Prints the usual console table and also keeps the figures by name, so that the report can set
// library and floor against each other after the run.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    CollectingReporter() : ConsoleReporter(OO_Tabular) {}
    // Keyed by the registered name with its arguments, for example
    // lib/zbuffer_poly/triangles_leg/8/0. A later run of the same name replaces the earlier one,
    // so a median takes the place of single repetitions.
    std::map<std::string, Result> results;
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // With repetitions only their median is taken.
            if (run.error_occurred ||
                (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median"))
                continue;
            Result r;
            // The time comes in the run's own unit, and the multiplier is that unit's count per
            // second: for milliseconds 1e9 / 1000 = 1e6 turns it into nanoseconds.
            r.ns_per_iteration = run.GetAdjustedRealTime() *
                                 (1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit));
            auto it = run.counters.find("items_per_second");
            if (it != run.counters.end())
                r.items_per_second = it->second.value;
            std::string name = run.run_name.str();
            // The library appends this to benchmarks registered with UseRealTime; without the cut
            // no lookup in report_micro would match.
            const std::string suffix = "/real_time";
            if (name.size() > suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                name.resize(name.size() - suffix.size());
            results[name] = r;
        }
    }
};

// A target: value against limit, met when value <= limit (or >= limit for
// the "at least" kind).
struct Target {
    std::string what;
    double value;
    double limit;
    bool at_least = false;
    // A value that is not a number fails both comparisons and so counts as missed.
    bool met() const { return at_least ? value >= limit : value <= limit; }
};

// Filled while the tables are printed, so the order here is the order of the sections.
std::vector<Target> targets;

void add_target(const std::string &what, double value, double limit, bool at_least = false) {
    targets.push_back({what, value, limit, at_least});
}

// The fastest vector level of a floor, by name without the level suffix.
struct BestFloor {
    // Points into the map given to best_floor and is valid as long as that map; null when no level
    // of the floor was run.
    const Result *result = nullptr;
    std::string isa;
};

BestFloor best_floor(const std::map<std::string, Result> &r, const std::string &name,
                     const std::string &arg = "") {
    BestFloor best;
    for (const FloorKernels *k : floor_kernel_sets()) {
        // The level stands between name and argument, as in floor/stream_points/avx2 followed by
        // the point count. On a tie the earlier level stays, and the baseline comes first.
        auto it = r.find(name + "/" + k->isa + arg);
        if (it != r.end() &&
            (!best.result || it->second.ns_per_iteration < best.result->ns_per_iteration)) {
            best.result = &it->second;
            best.isa = k->isa;
        }
    }
    return best;
}

// Looks results up by the names built in register_floors and register_library, so a name changed
// there must be changed here too. A benchmark that was filtered out gives null, and its line is
// left out or shows a dash.
void report_micro(const std::map<std::string, Result> &r) {
    auto get = [&](const std::string &name) -> const Result * {
        auto it = r.find(name);
        return it == r.end() ? nullptr : &it->second;
    };
    std::printf("\n== floors by vector level (same run)\n%-36s", "floor");
    const std::vector<const FloorKernels *> sets = floor_kernel_sets();
    for (const FloorKernels *k : sets)
        std::printf(" %12s", k->isa);
    std::printf("\n");
    const double cells = double(screen_width) * screen_height;
    // The divisor per sets the unit of the nanoseconds per iteration: 1e6 gives milliseconds, the
    // cell count nanoseconds per pixel, and the point count nanoseconds per point.
    auto floor_line = [&](const char *label, const std::string &name, const std::string &arg,
                          double per, const char *unit) {
        std::printf("%-36s", label);
        for (const FloorKernels *k : sets) {
            const Result *f = get(name + "/" + k->isa + arg);
            char cell[32] = "-";
            if (f)
                std::snprintf(cell, sizeof cell, "%.3f %s", f->ns_per_iteration / per, unit);
            std::printf(" %12s", cell);
        }
        std::printf("\n");
    };
    floor_line("clear both planes, 1024x768", "floor/clear_fill", "", 1e6, "ms");
    floor_line("span loop, 1024x768", "floor/read_compare_write", "", cells, "ns/px");
    for (int32_t n : point_table_sizes) {
        char label[64], arg[16];
        std::snprintf(arg, sizeof arg, "/%d", int(n));
        std::snprintf(label, sizeof label, "stream points, %d", int(n));
        floor_line(label, "floor/stream_points", arg, n, "ns/pt");
        std::snprintf(label, sizeof label, "transform arithmetic, %d", int(n));
        floor_line(label, "floor/transform_arithmetic", arg, n, "ns/pt");
    }

    std::printf("\n== library against the floor (same run, same bytes, pixels or points)\n");
    std::printf("%-50s %12s %12s %8s %8s\n", "operation / floor", "library", "floor", "ratio",
                "target");
    // Prints nothing unless both sides were measured. A library time of 3,000,000 ns against a
    // floor of 2,000,000 ns with per = 1e6 shows 3.000 ms, 2.000 ms and the ratio 1.50. A limit of
    // 0 shows the ratio without a verdict and adds no target.
    auto line = [&](const std::string &what, const Result *lib, const Result *floor, double limit,
                    const char *unit, double per) {
        if (!lib || !floor)
            return;
        double a = lib->ns_per_iteration / per, b = floor->ns_per_iteration / per;
        double ratio = a / b;
        char la[32], lb[32];
        std::snprintf(la, sizeof la, "%.3f %s", a, unit);
        std::snprintf(lb, sizeof lb, "%.3f %s", b, unit);
        std::printf("%-50s %12s %12s %8.2f %8s\n", what.c_str(), la, lb, ratio,
                    limit > 0 ? (ratio <= limit ? "met" : "MISSED") : "-");
        if (limit > 0)
            add_target(what, ratio, limit);
    };
    line("zbuffer_reset / memset both planes", get("lib/zbuffer_reset"),
         get("floor/clear_memset"), 1.1, "ms", 1e6);
    BestFloor clear = best_floor(r, "floor/clear_fill");
    line("zbuffer_reset / clear loop, " + clear.isa, get("lib/zbuffer_reset"), clear.result, 0,
         "ms", 1e6);
    // The last 0 is the value of mode_fill, which the benchmark takes as its argument.
    const Result *full = get("lib/zbuffer_poly/full_screen/0");
    line("zbuffer_poly full screen / span loop, baseline", full,
         get("floor/read_compare_write/baseline"), 0, "ns/px", cells);
    // The target is set against the fastest level; the baseline line above is shown for
    // information and has no limit.
    BestFloor span = best_floor(r, "floor/read_compare_write");
    line("zbuffer_poly full screen / span loop, " + span.isa, full, span.result, 1.5, "ns/px",
         cells);
    for (int32_t n : point_table_sizes) {
        char what[80], lib[64], arg[16];
        std::snprintf(arg, sizeof arg, "/%d", int(n));
        std::snprintf(lib, sizeof lib, "lib/transform_point_all/%d", int(n));
        BestFloor stream = best_floor(r, "floor/stream_points", arg);
        std::snprintf(what, sizeof what, "transform_point_all / stream %s, %d points",
                      stream.isa.c_str(), int(n));
        // The limit of 5 applies to the pure memory floor. The ratio to the arithmetic floor below
        // is shown without one.
        line(what, get(lib), stream.result, 5.0, "ns/pt", n);
        BestFloor arith = best_floor(r, "floor/transform_arithmetic", arg);
        std::snprintf(what, sizeof what, "transform_point_all / arithmetic %s, %d",
                      arith.isa.c_str(), int(n));
        line(what, get(lib), arith.result, 0, "ns/pt", n);
    }
    // Border and mask modes against fill on the same polygons.
    for (const char *shape : {"full_screen", "triangles_leg/32", "triangles_leg/8",
                              "triangles_leg/2"}) {
        // The mode is the last argument for both shapes, so one pattern serves full_screen/0 and
        // triangles_leg/32/0; border ends in 1 and mask in 2.
        const Result *fill = get(std::string("lib/zbuffer_poly/") + shape + "/0");
        const Result *border = get(std::string("lib/zbuffer_poly_border/") + shape + "/1");
        const Result *mask = get(std::string("lib/zbuffer_poly_mask/") + shape + "/2");
        line(std::string("border / fill, ") + shape, border, fill, 1.2, "ms", 1e6);
        line(std::string("mask / fill, ") + shape, mask, fill, 1.2, "ms", 1e6);
    }

    std::printf("\n");
    for (int leg : {32, 8, 2}) {
        char name[64];
        std::snprintf(name, sizeof name, "lib/zbuffer_poly/triangles_leg/%d/0", leg);
        // The items of this benchmark are polygons, so the rate over 1e6 is millions of polygons a
        // second.
        if (const Result *t = get(name)) {
            double polys = t->items_per_second;
            std::printf("lib/zbuffer_poly/triangles_leg/%-3d %7.2f M polygons/s\n", leg,
                        polys / 1e6);
        }
    }
    if (const Result *t = get("lib/zbuffer_poly_line"))
        std::printf("lib/zbuffer_poly_line              %7.1f M pixels/s\n",
                    t->items_per_second / 1e6);
    // The two cases are registered with the arguments 0 and 1, which the library appends to the
    // name; the first letter tells which of them to look for.
    for (const char *cut : {"no_cut", "cut"})
        if (const Result *t = get(std::string("lib/clip_plate_slow/") + cut + "/" +
                                  (cut[0] == 'n' ? "0" : "1")))
            std::printf("lib/clip_plate_slow/%-14s %7.2f M plates/s\n", cut,
                        t->items_per_second / 1e6);
    if (const Result *t = get("lib/sqrt_int"))
        std::printf("lib/sqrt_int                       %7.2f M calls/s\n",
                    t->items_per_second / 1e6);
}

// ---------------------------------------------------------------- frames

struct MeshSpec {
    // The source is either the path of a model file or a generated shape such as ico:5 or grid:80;
    // load_source receives it unchanged.
    std::string name, source;
};

struct Peer {
    const char *label;
    // Becomes part of the picture's file name, so it must differ between the peers, or one would
    // overwrite the other's picture.
    const char *file;
    std::vector<std::string> env;
    PeerShading shading;
};

// softpipe twice, with GL lighting and with per-face colours from the CPU;
// the table gives the faster.
const Peer peers[] = {
    {"softpipe, GL lighting", "softpipe", {"GALLIUM_DRIVER=softpipe", "LP_NUM_THREADS="},
     PeerShading::gl_lighting},
    {"softpipe, CPU colours", "softpipe-cpu", {"GALLIUM_DRIVER=softpipe", "LP_NUM_THREADS="},
     PeerShading::cpu_colours},
    {"llvmpipe 1 thread", "llvmpipe-1", {"GALLIUM_DRIVER=llvmpipe", "LP_NUM_THREADS=0"},
     PeerShading::gl_lighting},
    {"llvmpipe threads", "llvmpipe", {"GALLIUM_DRIVER=", "LP_NUM_THREADS="},
     PeerShading::gl_lighting},
};
constexpr int peer_count = sizeof peers / sizeof peers[0];
// Positions in the table above and in Row::peer. They must be changed together with the order of
// the table.
constexpr int softpipe_light = 0, softpipe_cpu = 1, llvmpipe_one = 2, llvmpipe_all = 3;

// The warm-up frames are drawn but not timed. The timed ones begin again at rotation 0, so
// repeated calls go through the same series of views.
FrameTimes time_library(LibraryScene &scene, const WorldMesh &mesh, const TimingPlan &plan) {
    FrameTimes times;
    for (int k = 0; k < plan.warm_up; ++k)
        scene.frame(frame_rotation(mesh, k));
    auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < plan.max_frames; ++k) {
        auto t0 = std::chrono::steady_clock::now();
        scene.frame(frame_rotation(mesh, k));
        auto t1 = std::chrono::steady_clock::now();
        times.ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        // Stops once both minimums are reached, or at max_frames. With --quick (5 frames, 0.2 s)
        // frames of 10 ms go on for about 20 of them, while frames of 100 ms end after 5.
        if (k + 1 >= plan.min_frames &&
            std::chrono::duration<double>(t1 - start).count() >= plan.min_seconds)
            break;
    }
    return times;
}

// How far the two pictures of frame 0 agree, as shares of the pixels that
// either drew: pixels drawn by one only (mostly silhouette pixels, where the
// two rasterisers round differently), and of those the pixels with nothing
// drawn by the other within one pixel (a real difference: a missing or extra
// triangle).  The share of pixels drawn by both whose view depths differ by
// more than 1 % of the eye's distance (the far side of the mesh would lie
// far beyond that).  And of the pixels drawn by both, how far the grey
// levels differ: the shares of differences 0, 1, 2-3, 4-7, 8-15, 16-31 and
// 32 or more.
constexpr int shade_bins = 7;
// From the third bin on a bin starts at twice the difference of the one before; compare gets the
// index from a logarithm, so names and formula must stay in step.
const char *const shade_bin_names[shade_bins] = {"0", "1", "2-3", "4-7", "8-15", "16-31", ">=32"};

struct Agreement {
    // The shares start at 1, the worst value, so a comparison that could not be made does not pass
    // for perfect agreement.
    double coverage_diff = 1;
    double stray = 1;
    double depth_off = 1;
    double shade[shade_bins] = {};
    double mean_shade_diff = 0;
    // Divides the peer's time in the scaling table, where a cost per pixel refers to the pixels
    // that this peer drew itself.
    int64_t peer_covered = 0;
};

Agreement compare(const zbuffer &zb, const PeerRun &peer, const View &view) {
    Agreement a;
    const int32_t w = view.width, h = view.height;
    const size_t cells = size_t(w) * h;
    // A peer that failed has no full depth plane; the result then keeps its worst-case defaults.
    if (peer.view_depth.size() != cells)
        return a;
    // Without a grey plane the depths are still compared, and the shade shares stay 0.
    const bool grey = peer.grey.size() == cells;
    std::vector<uint8_t> ours(cells), theirs(cells);
    for (size_t i = 0; i < cells; ++i) {
        ours[i] = zb.depth[i] != ZB_EMPTY_DEPTH;
        // A peer pixel counts as drawn when its depth is finite, ours when its depth is not the
        // empty one.
        theirs[i] = std::isfinite(peer.view_depth[i]);
        a.peer_covered += theirs[i];
    }
    // Searches the pixel and its eight neighbours. Positions outside the window are skipped, so at
    // the border fewer cells can match.
    auto near = [&](const std::vector<uint8_t> &plane, int32_t x, int32_t y) {
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx) {
                int32_t u = x + dx, v = y + dy;
                if (u >= 0 && u < w && v >= 0 && v < h && plane[size_t(v) * w + u])
                    return true;
            }
        return false;
    };
    int64_t either = 0, one = 0, stray = 0, both = 0, off = 0, bins[shade_bins] = {}, sum = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            size_t i = size_t(y) * w + x;
            bool o = ours[i], t = theirs[i];
            either += o || t;
            if (o != t) {
                ++one;
                // Looks in the plane of the renderer that left the pixel empty. If it drew nothing
                // within one pixel either, the pixel is more than a rounded edge and counts as
                // stray.
                stray += !near(o ? theirs : ours, x, y);
            }
            if (o && t) {
                ++both;
                // Both depths are taken in the same units. At an eye distance of 10000 a pixel
                // counts as off when they differ by more than 100.
                off += std::fabs(double(zb.depth[i]) - peer.view_depth[i]) > 0.01 * view.distance;
                if (grey) {
                    // The low byte stands for the whole grey level, as the three channels of a
                    // grey are equal.
                    int d = std::abs(int(zb.color[i] & 0xff) - int(peer.grey[i]));
                    // A difference of 5 has a logarithm of 2.3, cut to 2, and lands in bin 3,
                    // named 4-7; 200 would give 8 and is held at the last bin. 0 is handled apart
                    // because it has no logarithm.
                    int bin = d == 0 ? 0 : std::min(shade_bins - 1, 1 + int(std::log2(d)));
                    ++bins[bin];
                    sum += d;
                }
            }
        }
    // With nothing drawn by either side there is nothing to differ, so the share is 0 and not a
    // division by zero.
    a.coverage_diff = either ? double(one) / double(either) : 0;
    a.stray = either ? double(stray) / double(either) : 0;
    a.depth_off = both ? double(off) / double(both) : 0;
    for (int b = 0; b < shade_bins; ++b)
        a.shade[b] = both ? double(bins[b]) / double(both) : 0;
    a.mean_shade_diff = both ? double(sum) / double(both) : 0;
    return a;
}

struct PeerResult {
    // Tells a peer that was not asked for, shown as a dash, from one that ran and failed.
    bool ran = false;
    std::string error;
    // Medians over the rounds; fixed_ms is the peer's cost of a frame with no triangle in it.
    double ms = 0, fixed_ms = 0;
    Agreement agree;
    bool ok() const { return ran && error.empty(); }
};

struct Row {
    std::string name;
    View view;
    size_t triangles = 0;
    double ours_ms = 0;
    // What the scene's frame call returned for the first rotation, printed as the number of
    // triangles drawn.
    int32_t drawn = 0;
    int64_t covered = 0;  // pixels of our frame 0
    PeerResult peer[peer_count];
    double stage_ms[LibraryScene::stage_count] = {};  // medians, with --stages
    // The faster softpipe run.
    int softpipe() const {
        // The run with CPU colours wins when it succeeded and the other failed or was slower. If
        // neither succeeded the GL lighting one is returned, so callers still have to check ok().
        const PeerResult &l = peer[softpipe_light], &c = peer[softpipe_cpu];
        return c.ok() && (!l.ok() || c.ms < l.ms) ? softpipe_cpu : softpipe_light;
    }
};

// Each stage of our frame timed on its own, median over the frames.
void time_stages(LibraryScene &scene, const WorldMesh &mesh, const TimingPlan &plan,
                 double out[]) {
    // Stops by the same rule as time_library but has no warm-up of its own; run_case calls it
    // after the timed rounds on the same scene.
    constexpr int n = LibraryScene::stage_count;
    std::vector<double> samples[n];
    auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < plan.max_frames; ++k) {
        double ms[n];
        scene.frame_stages(frame_rotation(mesh, k), ms);
        for (int s = 0; s < n; ++s)
            samples[s].push_back(ms[s]);
        if (k + 1 >= plan.min_frames &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >=
                plan.min_seconds)
            break;
    }
    for (int s = 0; s < n; ++s)
        out[s] = FrameTimes{samples[s]}.median();
}

// The link names the running binary whatever folder it was started from, so the children run the
// same program. If it cannot be read, the bare name is used.
std::string self_path() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("vv_bench") : p.string();
}

// A folder for the peer children's reports, removed at the end.
struct ScratchDir {
    // The process number keeps parallel runs apart. The static objects in run_case and run_threads
    // share this one path: creating it twice does no harm, and the second removal finds nothing
    // left.
    std::string path = (std::filesystem::temp_directory_path() /
                        ("vv_bench." + std::to_string(::getpid())))
                           .string();
    ScratchDir() { std::filesystem::create_directories(path); }
    ~ScratchDir() {
        // With an error code the removal reports failure quietly; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// One mesh in one window: our frames, then the chosen peers in children.
Row run_case(const Options &opt, const MeshSpec &m, const View &view, const WorldMesh &mesh,
             const std::vector<int> &which, const std::string &tag) {
    // Static, so one folder serves the calls of this function and stays until the program ends.
    static ScratchDir dir;
    Row row;
    row.name = m.name;
    row.view = view;
    row.triangles = mesh.triangle_count();
    LibraryScene scene(mesh, view);
    // With several rounds ours and every peer take turns, and each figure is
    // the median of its rounds' medians: a shared machine's slow spells hit
    // both sides alike.
    std::vector<double> ours, peer_ms[peer_count], fixed_ms[peer_count];
    std::string renderer[peer_count];
    for (int round = 0; round < opt.rounds; ++round) {
        ours.push_back(time_library(scene, mesh, opt.plan).median());
        // The timed frames leave another view on the surface. This draws the first one again so
        // that compare sets like against like.
        row.drawn = scene.frame(first_rotation);
        for (int p : which) {
            std::string picture;
            // One picture per peer is enough, so the later rounds pass an empty path.
            if (!opt.pictures.empty() && round == 0)
                picture = opt.pictures + "/" + m.name + tag + "-" + peers[p].file + ".png";
            PeerRun run = run_peer(self_path(), peers[p].env, peers[p].shading, view, m.name,
                                   m.source, dir.path, picture, opt.plan);
            PeerResult &r = row.peer[p];
            r.ran = true;
            // Keeps the first error: one failed round marks the peer as failed for the whole row,
            // even if later rounds succeed.
            if (r.error.empty())
                r.error = run.error;
            peer_ms[p].push_back(run.times.median());
            fixed_ms[p].push_back(run.fixed.median());
            r.agree = compare(scene.surface(), run, view);
            renderer[p] = run.error.empty() ? run.renderer : run.error;
        }
    }
    // Rounds with medians of 8.1, 12.0 and 8.3 ms give 8.3 ms, so one slow spell drops out.
    row.ours_ms = FrameTimes{ours}.median();
    for (int p : which) {
        PeerResult &r = row.peer[p];
        r.ms = FrameTimes{peer_ms[p]}.median();
        r.fixed_ms = FrameTimes{fixed_ms[p]}.median();
        std::printf("  %-16s %9s %-22s %8.2f ms, fixed %.2f ms  (%s)\n", m.name.c_str(),
                    tag.c_str(), peers[p].label, r.ms, r.fixed_ms, renderer[p].c_str());
    }
    if (opt.stages)
        time_stages(scene, mesh, opt.plan, row.stage_ms);
    // Stage timing may have left another rotation on the surface, and both the pixel count and the
    // picture below are read from it.
    row.drawn = scene.frame(first_rotation);
    const size_t cells = size_t(view.width) * view.height;
    for (size_t i = 0; i < cells; ++i)
        row.covered += scene.surface().depth[i] != ZB_EMPTY_DEPTH;
    if (!opt.pictures.empty())
        write_png(opt.pictures + "/" + m.name + tag + "-vivavoru61.png", scene.surface().color,
                  view.width, view.height);
    std::printf("  %-16s %9s %-22s %8.2f ms  (%zu triangles, %d drawn, %lld pixels)\n",
                m.name.c_str(), tag.c_str(), "vivavoru61", row.ours_ms, row.triangles, row.drawn,
                static_cast<long long>(row.covered));
    // Shows the finished case at once, even when the output goes to a file or a pipe.
    std::fflush(stdout);
    return row;
}

std::vector<MeshSpec> frame_meshes(const Options &opt) {
    std::vector<MeshSpec> meshes = {
        {"WusonOBJ", opt.models + "/WusonOBJ.obj"},
        {"spider", opt.models + "/spider.obj"},
    };
    // This mesh joins the list only when its path is given; the two models above are tried in any
    // case and skipped if they do not load.
    if (!opt.bunny.empty())
        meshes.push_back({"bunny", opt.bunny});
    // The number is the level of subdivision, which multiplies 20 faces by 4 each time: level 5
    // gives 20480 triangles and level 7 gives 327680.
    meshes.push_back({"icosphere-20k", "ico:5"});
    meshes.push_back({"icosphere-330k", "ico:7"});
    return meshes;
}

std::vector<Row> run_frames(const Options &opt) {
    View view;
    std::vector<Row> rows;
    std::vector<int> which;
    // With --skip-peers the list stays empty, so the peers' results remain unrun and the tables
    // show dashes.
    for (int p = 0; p < (opt.peers ? peer_count : 0); ++p)
        which.push_back(p);
    for (const MeshSpec &m : frame_meshes(opt)) {
        if (!listed(opt.meshes, m.name))
            continue;
        std::string error;
        WorldMesh mesh = load_source(m.name, m.source, view, &error);
        // A mesh that does not load is named and passed over, so missing model files do not stop
        // the run.
        if (mesh.triangles.empty()) {
            std::printf("%s: skipped (%s)\n", m.name.c_str(), error.c_str());
            continue;
        }
        rows.push_back(run_case(opt, m, view, mesh, which, ""));
    }
    return rows;
}

void report_stages(const std::vector<Row> &rows) {
    std::printf("\n== our frame by stage, ms (median of each stage on its own)\n%-15s", "mesh");
    for (const char *name : LibraryScene::stage_names)
        std::printf(" %10s", name);
    std::printf(" %10s\n", "sum");
    for (const Row &r : rows) {
        std::printf("%-15s", r.name.c_str());
        double sum = 0;
        for (double ms : r.stage_ms) {
            std::printf(" %10.3f", ms);
            // The sum adds medians taken stage by stage, so it need not equal the median of whole
            // frames.
            sum += ms;
        }
        std::printf(" %10.3f\n", sum);
    }
}

std::string peer_cell(const Row &r, int p) {
    char cell[40];
    const PeerResult &pr = r.peer[p];
    if (!pr.ran)
        return "-";
    if (!pr.error.empty())
        return "failed";
    // A peer at 12.50 ms against our 5.00 ms reads 12.50 (2.50x); above 1 our frame is the faster
    // one.
    std::snprintf(cell, sizeof cell, "%.2f (%.2fx)", pr.ms, r.ours_ms > 0 ? pr.ms / r.ours_ms : 0);
    return cell;
}

void report_frames(const std::vector<Row> &rows) {
    // main calls this even with --skip-frames, when there are no rows.
    if (rows.empty())
        return;
    View view;
    std::printf("\n== whole frame, %dx%d, perspective, ms per frame (median); "
                "(x) = peer time / our time\n",
                view.width, view.height);
    std::printf("%-15s %7s %8s %18s %16s %16s %20s\n", "mesh", "tris", "ours", "softpipe best",
                "llvmpipe 1 thr", "llvmpipe all", "diff/stray/depth %");
    for (const Row &r : rows) {
        const int sp = r.softpipe();
        std::string soft = peer_cell(r, sp);
        // The letter tells which of the two softpipe runs is shown; a failed or unrun one gets
        // none.
        if (r.peer[sp].ok())
            soft += sp == softpipe_cpu ? " C" : " L";
        std::printf("%-15s %7zu %8.2f %18s %16s %16s", r.name.c_str(), r.triangles, r.ours_ms,
                    soft.c_str(), peer_cell(r, llvmpipe_one).c_str(),
                    peer_cell(r, llvmpipe_all).c_str());
        // Must start from zeros: with the defaults of 1 the maximum would stay at 100 %. If no
        // peer succeeded the cell shows zeros.
        Agreement worst{0, 0, 0};
        for (int p = 0; p < peer_count; ++p) {
            if (!r.peer[p].ok())
                continue;
            worst.coverage_diff = std::max(worst.coverage_diff, r.peer[p].agree.coverage_diff);
            worst.stray = std::max(worst.stray, r.peer[p].agree.stray);
            worst.depth_off = std::max(worst.depth_off, r.peer[p].agree.depth_off);
        }
        char cov[40];
        std::snprintf(cov, sizeof cov, "%.2f/%.3f/%.2f", 100 * worst.coverage_diff,
                      100 * worst.stray, 100 * worst.depth_off);
        std::printf(" %20s\n", cov);
    }
    std::printf("softpipe best: the faster of GL lighting (L) and per-face CPU colours (C).\n"
                "diff: pixels drawn by one renderer only; stray: of those, pixels with nothing "
                "of the other within 1 px;\ndepth: common pixels whose depths differ by more "
                "than 1%% of the eye distance (shares of frame 0, worst peer)\n");

    std::printf("\n== peer frame cost with no triangle drawn (clear, matrices, finish), ms; "
                "and every softpipe run\n");
    std::printf("%-15s %12s %12s %12s %12s %14s %14s\n", "mesh", "softpipe L", "softpipe C",
                "llvm 1 thr", "llvm all", "softpipe L ms", "softpipe C ms");
    for (const Row &r : rows) {
        std::printf("%-15s", r.name.c_str());
        // A peer that failed or did not run prints as 0.000 here, not as a dash.
        for (int p = 0; p < peer_count; ++p)
            std::printf(" %12.3f", r.peer[p].ok() ? r.peer[p].fixed_ms : 0.0);
        std::printf(" %14.2f %14.2f\n", r.peer[softpipe_light].ms, r.peer[softpipe_cpu].ms);
    }

    std::printf("\n== shade agreement on pixels both draw, frame 0: shares (%%) of grey-level "
                "differences\n%-15s %-13s", "mesh", "peer");
    for (const char *b : shade_bin_names)
        std::printf(" %6s", b);
    std::printf(" %6s\n", "mean");
    for (const Row &r : rows)
        for (int p : {llvmpipe_all, softpipe_cpu}) {
            if (!r.peer[p].ok())
                continue;
            const Agreement &a = r.peer[p].agree;
            std::printf("%-15s %-13s", r.name.c_str(),
                        p == llvmpipe_all ? "GL lighting" : "CPU colours");
            for (double share : a.shade)
                std::printf(" %6.2f", 100 * share);
            std::printf(" %6.2f\n", a.mean_shade_diff);
        }

    for (const Row &r : rows)
        if (r.peer[llvmpipe_all].ok() && r.ours_ms > 0)
            add_target("whole frame >= 1.5x faster than llvmpipe all threads, " + r.name,
                       r.peer[llvmpipe_all].ms / r.ours_ms, 1.5, true);
}

// ---------------------------------------------------------------- scaling

// The whole-frame view in a window of the given size.
View window_view(int32_t width, int32_t height) {
    // Only the size changes; lens, distance and angles keep their defaults, so the scaling rows
    // show the same view.
    View view;
    view.width = width;
    view.height = height;
    return view;
}

// The clear-plus-fill floor of a width x height frame: both planes cleared,
// then every cell filled once by the span loop, for every vector level;
// the fastest level's median, ms.
double clear_fill_floor(int32_t width, int32_t height, std::string *isa) {
    const size_t cells = size_t(width) * height;
    std::vector<uint32_t> color(cells);
    std::vector<int32_t> depth(cells);
    double best = 0;
    for (const FloorKernels *k : floor_kernel_sets()) {
        FrameTimes t;
        // The first 3 of the 23 passes warm up and are not counted, which leaves 20 samples for
        // the median.
        for (int rep = 0; rep < 23; ++rep) {
            auto t0 = std::chrono::steady_clock::now();
            k->clear(color.data(), depth.data(), cells);
            // A flat depth, as the range is 0. The clear just before it puts the empty depth back,
            // so the span stores each cell again in every pass.
            k->span(depth.data(), color.data(), width, height, 1000000, 0, 0x808080u);
            auto t1 = std::chrono::steady_clock::now();
            if (rep >= 3)
                t.ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        // A best of 0 stands for no level measured yet.
        if (best == 0 || t.median() < best) {
            best = t.median();
            *isa = k->isa;
        }
    }
    return best;
}

void run_scaling(const Options &opt) {
    struct Case {
        MeshSpec mesh;
        int32_t width, height;
    };
    std::vector<Case> cases;
    // Two series: one grid in four window sizes shows the cost of pixels, and spheres of growing
    // detail in one window show the cost of triangles.
    for (auto [w, h] : {std::pair{640, 480}, {1024, 768}, {1920, 1080}, {3840, 2160}})
        cases.push_back({{"grid", "grid:80"}, w, h});
    for (int level = 3; level <= 8; ++level)
        cases.push_back({{"icosphere-" + std::to_string(20 << (2 * level)),
                          "ico:" + std::to_string(level)},
                         1024, 768});
    std::vector<int> which;
    // The softpipe runs are left out here, so their results in these rows stay unrun.
    if (opt.peers)
        which = {llvmpipe_one, llvmpipe_all};
    struct Line {
        Row row;
        double floor_ms = 0;
        std::string isa;
    };
    std::vector<Line> lines;
    for (const Case &c : cases) {
        const std::string tag = std::to_string(c.width) + "x" + std::to_string(c.height);
        // The filter name joins mesh and window, for example grid-640x480 or
        // icosphere-1280-1024x768.
        if (!listed(opt.scaling_cases, c.mesh.name + "-" + tag))
            continue;
        const View view = window_view(c.width, c.height);
        std::string error;
        WorldMesh mesh = load_source(c.mesh.name, c.mesh.source, view, &error);
        if (mesh.triangles.empty())
            continue;
        Line line;
        line.row = run_case(opt, c.mesh, view, mesh, which, tag);
        // The floor is measured only for a mesh that does not turn; otherwise floor_ms stays 0 and
        // its column is left out.
        if (!mesh.turns)
            line.floor_ms = clear_fill_floor(c.width, c.height, &line.isa);
        lines.push_back(line);
    }
    std::printf("\n== scaling: whole frames by window and by mesh size; ns per triangle of the "
                "mesh and per covered pixel\n");
    std::printf("%-18s %10s %8s %8s %8s %7s %7s %8s %7s %7s %8s %7s %7s %6s %s\n", "mesh",
                "window", "tris", "pixels", "ours ms", "ns/tri", "ns/px", "llvm1 ms", "ns/tri",
                "ns/px", "all ms", "ns/tri", "ns/px", "x all", "clear+fill floor (ours/floor)");
    for (const Line &l : lines) {
        const Row &r = l.row;
        char window[32];
        std::snprintf(window, sizeof window, "%dx%d", r.view.width, r.view.height);
        // Milliseconds over a count, in nanoseconds: 2 ms over 1,000,000 pixels is 2 ns. A count
        // of 0 gives 0.
        auto per = [](double ms, double n) { return n > 0 ? ms * 1e6 / n : 0; };
        std::printf("%-18s %10s %8zu %8lld %8.2f %7.1f %7.3f", r.name.c_str(), window,
                    r.triangles, static_cast<long long>(r.covered), r.ours_ms,
                    per(r.ours_ms, double(r.triangles)), per(r.ours_ms, double(r.covered)));
        const PeerResult &one = r.peer[llvmpipe_one], &all = r.peer[llvmpipe_all];
        for (const PeerResult *p : {&one, &all})
            if (p->ok())
                std::printf(" %8.2f %7.1f %7.3f", p->ms, per(p->ms, double(r.triangles)),
                            per(p->ms, double(p->agree.peer_covered)));
            else
                std::printf(" %8s %7s %7s", "-", "-", "-");
        if (all.ok())
            std::printf(" %6.2f", all.ms / r.ours_ms);
        else
            std::printf(" %6s", "-");
        if (l.floor_ms > 0)
            std::printf("  %.2f %s (%.2fx)", l.floor_ms, l.isa.c_str(), r.ours_ms / l.floor_ms);
        std::printf("\n");
        // The targets are set on the largest window alone. The one against llvmpipe needs that
        // peer to have run; the one against the floor does not.
        if (r.name == "grid" && r.view.width == 3840) {
            if (all.ok())
                add_target("3840x2160 grid faster than llvmpipe all threads", all.ms / r.ours_ms,
                           1.0, true);
            add_target("3840x2160 grid / clear-plus-fill floor, " + l.isa, r.ours_ms / l.floor_ms,
                       1.3);
        }
    }
    std::printf("pixels: covered by our frame 0 (a peer's ns/px is per pixel it covered); x all: "
                "llvmpipe all threads' time / ours.\n");
}

// ---------------------------------------------------------------- hosts

void run_threads(const Options &opt) {
    struct Case {
        MeshSpec mesh;
        int32_t width, height;
        // Printed beside the window to tell what the case is meant to show.
        const char *why;
    };
    const Case cases[] = {
        {{"WusonOBJ", opt.models + "/WusonOBJ.obj"}, 320, 240, "cache-resident"},
        {{"icosphere-20k", "ico:5"}, 1024, 768, "planes of 8 hosts beyond the L3"},
    };
    // Other work on the machine takes cores from the larger K: say how much.
    std::string load = "unknown";
    // Read before the hosts start, since they would raise the load themselves. If the file cannot
    // be read the word unknown stays. The text up to the first space, the one-minute average, is
    // printed.
    std::getline(std::ifstream("/proc/loadavg") >> std::ws, load);
    std::printf("\n== K hosts on K threads, each its own display list and z-buffer: frames per "
                "second, all hosts together (load average before: %s)\n",
                load.substr(0, load.find(' ')).c_str());
    std::printf("%-15s %10s %-34s %9s %9s %9s %9s %12s %10s\n", "mesh", "window", "", "K=1",
                "K=2", "K=4", "K=8", "llvmpipe all", "identical");
    for (const Case &c : cases) {
        const View view = window_view(c.width, c.height);
        std::string error;
        WorldMesh mesh = load_source(c.mesh.name, c.mesh.source, view, &error);
        if (mesh.triangles.empty())
            continue;
        double fps[4] = {}, processes[4] = {};
        bool identical = true;
        const int ks[4] = {1, 2, 4, 8};
        static ScratchDir dir;
        for (int i = 0; i < 4; ++i) {
            // Threads and processes get the same number of hosts and the same time, twice
            // min_seconds, so the two scaling lines can be compared.
            HostsRun run = run_hosts(mesh, view, ks[i], opt.plan.min_seconds * 2);
            fps[i] = run.frames_per_second;
            // Covers the hosts on threads. A mismatch in a child process shows as 0 frames per
            // second instead, because the child then exits with 1.
            identical = identical && run.identical;
            processes[i] = run_host_processes(self_path(), c.mesh.name, c.mesh.source, view,
                                              ks[i], opt.plan.min_seconds * 2, dir.path);
        }
        double peer_fps = 0;
        if (opt.peers) {
            PeerRun run = run_peer(self_path(), peers[llvmpipe_all].env, PeerShading::gl_lighting,
                                   view, c.mesh.name, c.mesh.source, dir.path, "", opt.plan);
            // A median of 4 ms gives 250 frames per second. Without peers, or after an error, the
            // column shows 0.
            if (run.error.empty() && run.times.median() > 0)
                peer_fps = 1000 / run.times.median();
        }
        char window[32];
        std::snprintf(window, sizeof window, "%dx%d", c.width, c.height);
        std::printf("%-15s %10s %-34s", c.mesh.name.c_str(), window, c.why);
        for (double f : fps)
            std::printf(" %9.1f", f);
        std::printf(" %12.1f %10s\n", peer_fps, identical ? "yes" : "NO");
        std::printf("%-15s %10s %-34s", "", "", "scaling (fps / K=1 fps)");
        for (double f : fps)
            std::printf(" %8.2fx", fps[0] > 0 ? f / fps[0] : 0);
        std::printf("\n%-15s %10s %-34s", "", "", "K processes instead, fps");
        for (double f : processes)
            std::printf(" %9.1f", f);
        std::printf("\n%-15s %10s %-34s", "", "", "their scaling");
        for (double f : processes)
            std::printf(" %8.2fx", processes[0] > 0 ? f / processes[0] : 0);
        std::printf("\n");
        // Only the small window has targets, one for each K above 1. With 100 frames per second at
        // K=1 and 340 at K=4 the share is 340 / 100 / 4 = 0.85, which meets 0.8.
        if (c.width == 320)
            for (int i = 1; i < 4; ++i)
                add_target("K=" + std::to_string(ks[i]) + " hosts scale >= 0.8 x K, cache-resident",
                           fps[0] > 0 ? fps[i] / fps[0] / ks[i] : 0, 0.8, true);
    }
    std::printf("identical: every host's first frame has the same planes as that frame drawn "
                "alone.\nK processes: the same hosts as processes of their own, which share "
                "nothing: what the machine gives.\n");
}

// Must run after the other reports, as they fill the list.
void report_targets() {
    std::printf("\n== targets\n");
    for (const Target &t : targets)
        std::printf("%-7s %s: %.2f (%s %.2f)\n", t.met() ? "met" : "MISSED", t.what.c_str(),
                    t.value, t.at_least ? "at least" : "at most", t.limit);
}

}  // namespace
}  // namespace bench

int main(int argc, char **argv) {
    using namespace bench;
    Options opt;
    // Starts with the program name because the benchmark library expects an argv. Arguments not
    // known here are collected for it.
    std::vector<char *> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i];
        std::string v;
        if (std::strcmp(a, "--peer-child") == 0)
            opt.child = true;
        else if (std::strcmp(a, "--host-child") == 0)
            opt.host_child = true;
        else if (take(a, "--start-at", &v))
            opt.start_at = std::atoll(v.c_str());
        else if (take(a, "--name", &opt.name) || take(a, "--source", &opt.source) ||
                 take(a, "--out", &opt.out) || take(a, "--bunny", &opt.bunny) ||
                 take(a, "--models", &opt.models) || take(a, "--picture", &opt.picture) ||
                 take(a, "--pictures", &opt.pictures) || take(a, "--meshes", &opt.meshes) ||
                 take(a, "--scaling-cases", &opt.scaling_cases))
            ;
        else if (take(a, "--rounds", &v))
            opt.rounds = std::max(1, std::atoi(v.c_str()));
        else if (take(a, "--width", &v))
            opt.view.width = std::atoi(v.c_str());
        else if (take(a, "--height", &v))
            opt.view.height = std::atoi(v.c_str());
        else if (std::strcmp(a, "--cpu-colours") == 0)
            opt.shading = PeerShading::cpu_colours;
        else if (take(a, "--min-frames", &v))
            opt.plan.min_frames = std::atoi(v.c_str());
        else if (take(a, "--max-frames", &v))
            opt.plan.max_frames = std::atoi(v.c_str());
        else if (take(a, "--min-seconds", &v))
            opt.plan.min_seconds = std::atof(v.c_str());
        else if (std::strcmp(a, "--skip-micro") == 0)
            opt.micro = false;
        else if (std::strcmp(a, "--skip-frames") == 0)
            opt.frames = false;
        else if (std::strcmp(a, "--skip-peers") == 0)
            opt.peers = false;
        else if (std::strcmp(a, "--stages") == 0)
            opt.stages = true;
        else if (std::strcmp(a, "--skip-scaling") == 0)
            opt.scaling = false;
        else if (std::strcmp(a, "--skip-threads") == 0)
            opt.threads = false;
        else if (std::strcmp(a, "--quick") == 0) {
            // Arguments take effect in order, so a later --min-frames or --min-seconds overrides
            // these two values and an earlier one is overridden.
            opt.plan.min_frames = 5;
            opt.plan.min_seconds = 0.2;
        } else
            rest.push_back(argv[i]);
    }
    // Heap trimming off in every process, ours and the peer children alike:
    // a driver that allocates and frees megabytes every frame would
    // otherwise give the pages back and fault them in again each time.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    // Both kinds of child leave here, after the heap setting has been made and before the parent's
    // header and benchmarks.
    if (opt.host_child)
        return host_child_main(opt.name, opt.source, opt.view, opt.plan.min_seconds, opt.start_at,
                               opt.out);
    if (opt.child)
        return peer_child_main(opt.name, opt.source, opt.out, opt.picture, opt.view, opt.shading,
                               opt.plan);

    std::printf("vv_bench on %s\n", machine_description().c_str());
    std::printf("our frames on one thread unless said; heap trimming off (M_TRIM_THRESHOLD "
                "1 GiB) in every process\n");
    if (opt.micro) {
        // Three repetitions of every benchmark, and the median of each
        // taken, unless told otherwise: the machine is shared.
        bool repetitions = false;
        // 23 is the length of the flag's name, so it is recognised with whatever value follows.
        for (const char *a : rest)
            repetitions |= std::strncmp(a, "--benchmark_repetitions", 23) == 0;
        // Arrays and not literals, because the argument list holds pointers to characters that may
        // be written to.
        static char reps[] = "--benchmark_repetitions=3";
        static char aggregates[] = "--benchmark_display_aggregates_only=true";
        if (!repetitions) {
            rest.push_back(reps);
            rest.push_back(aggregates);
        }
        int n = int(rest.size());
        // Must come before the run so that options such as a filter apply. With --skip-micro the
        // collected arguments are not used.
        benchmark::Initialize(&n, rest.data());
        register_floors();
        register_library();
        CollectingReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        report_micro(reporter.results);
    }
    // Made before the frames, since run_case writes its pictures there and passes paths in it to
    // the peers.
    if (!opt.pictures.empty())
        std::filesystem::create_directories(opt.pictures);
    std::vector<Row> rows;
    if (opt.frames)
        rows = run_frames(opt);
    if (opt.stages)
        report_stages(rows);
    report_frames(rows);
    // The scaling matrix and the hosts belong to the whole frames, so --skip-frames turns them off
    // as well.
    if (opt.frames && opt.scaling)
        run_scaling(opt);
    if (opt.frames && opt.threads)
        run_threads(opt);
    report_targets();
    return 0;
}
