// vv_bench: the library against the machine's floor (micro benchmarks) and
// against Mesa's software renderers (whole frames on real meshes), every
// figure a ratio measured in the same run.
//
//   vv_bench [--bunny=FILE.obj] [--models=DIR] [--skip-micro] [--skip-frames]
//            [--quick] [--pictures=DIR] [--meshes=NAME,...] [--skip-peers] [--stages]
//            [--benchmark_...]
#include "micro.h"
#include "peer.h"
#include "picture.h"
#include "scene.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace bench {
namespace {

struct Options {
    std::string bunny;
    std::string models = "/usr/share/assimp/models/OBJ";
    bool micro = true;
    bool frames = true;
    TimingPlan plan;
    // Child mode.
    bool child = false;
    std::string name, source, out, picture;
    std::string pictures;  // folder for PNGs of frame 0, when given
    std::string meshes;    // comma-separated names to run; all when empty
    bool peers = true;
    bool stages = false;
};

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
    double items_per_second = 0;
};

class CollectingReporter : public benchmark::ConsoleReporter {
public:
    CollectingReporter() : ConsoleReporter(OO_Tabular) {}
    std::map<std::string, Result> results;
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // With repetitions only their median is taken.
            if (run.error_occurred ||
                (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median"))
                continue;
            Result r;
            r.ns_per_iteration = run.GetAdjustedRealTime() *
                                 (1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit));
            auto it = run.counters.find("items_per_second");
            if (it != run.counters.end())
                r.items_per_second = it->second.value;
            std::string name = run.run_name.str();
            const std::string suffix = "/real_time";
            if (name.size() > suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                name.resize(name.size() - suffix.size());
            results[name] = r;
        }
    }
};

struct Target {
    std::string what;
    double ratio;
    double limit;
    bool met() const { return ratio <= limit; }
};

std::vector<Target> micro_targets;

void report_micro(const std::map<std::string, Result> &r) {
    auto get = [&](const std::string &name) -> const Result * {
        auto it = r.find(name);
        return it == r.end() ? nullptr : &it->second;
    };
    std::printf("\n== library against the floor (same run, same bytes, pixels or points)\n");
    std::printf("%-44s %12s %12s %8s %8s\n", "operation / floor", "library", "floor", "ratio",
                "target");
    auto line = [&](const std::string &what, const Result *lib, const Result *floor, double limit,
                    const char *unit, double per) {
        if (!lib || !floor)
            return;
        double a = lib->ns_per_iteration / per, b = floor->ns_per_iteration / per;
        double ratio = a / b;
        char la[32], lb[32];
        std::snprintf(la, sizeof la, "%.3f %s", a, unit);
        std::snprintf(lb, sizeof lb, "%.3f %s", b, unit);
        std::printf("%-44s %12s %12s %8.2f %8s\n", what.c_str(), la, lb, ratio,
                    limit > 0 ? (ratio <= limit ? "met" : "MISSED") : "-");
        if (limit > 0)
            micro_targets.push_back({what, ratio, limit});
    };
    const double cells = double(screen_width) * screen_height;
    line("zbuffer_reset / memset both planes", get("lib/zbuffer_reset"),
         get("floor/clear_memset"), 1.1, "ms", 1e6);
    line("zbuffer_reset / std::fill both planes", get("lib/zbuffer_reset"),
         get("floor/clear_fill"), 0, "ms", 1e6);
    line("zbuffer_poly full screen / ideal span loop", get("lib/zbuffer_poly/full_screen"),
         get("floor/read_compare_write"), 1.5, "ns/px", cells);
    for (int32_t n : point_table_sizes) {
        char what[64], lib[64], floor[64];
        std::snprintf(what, sizeof what, "transform_point_all / stream, %d points", int(n));
        std::snprintf(lib, sizeof lib, "lib/transform_point_all/%d", int(n));
        std::snprintf(floor, sizeof floor, "floor/stream_points/%d", int(n));
        line(what, get(lib), get(floor), 2.0, "ns/pt", n);
        std::snprintf(what, sizeof what, "transform_point_all / bare arithmetic, %d", int(n));
        std::snprintf(floor, sizeof floor, "floor/transform_arithmetic/%d", int(n));
        line(what, get(lib), get(floor), 0, "ns/pt", n);
    }
}

// ---------------------------------------------------------------- frames

struct MeshSpec {
    std::string name, source;
};

struct Peer {
    const char *label;
    const char *file;
    std::vector<std::string> env;
};

const Peer peers[] = {
    {"softpipe", "softpipe", {"GALLIUM_DRIVER=softpipe", "LP_NUM_THREADS="}},
    {"llvmpipe 1 thread", "llvmpipe-1", {"GALLIUM_DRIVER=llvmpipe", "LP_NUM_THREADS=0"}},
    {"llvmpipe threads", "llvmpipe", {"GALLIUM_DRIVER=", "LP_NUM_THREADS="}},
};
constexpr int peer_count = sizeof peers / sizeof peers[0];

FrameTimes time_library(LibraryScene &scene, const TimingPlan &plan) {
    FrameTimes times;
    for (int k = 0; k < plan.warm_up; ++k)
        scene.frame(first_rotation + k);
    auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < plan.max_frames; ++k) {
        auto t0 = std::chrono::steady_clock::now();
        scene.frame(first_rotation + k);
        auto t1 = std::chrono::steady_clock::now();
        times.ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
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
// triangle).  And the share of pixels drawn by both whose view depths differ
// by more than 1 % of the eye's distance (the far side of the mesh would lie
// far beyond that).
struct Agreement {
    double coverage_diff = 1;
    double stray = 1;
    double depth_off = 1;
};

Agreement compare(const zbuffer &zb, const std::vector<float> &peer, const View &view) {
    Agreement a;
    const int32_t w = view.width, h = view.height;
    const size_t cells = size_t(w) * h;
    if (peer.size() != cells)
        return a;
    std::vector<uint8_t> ours(cells), theirs(cells);
    for (size_t i = 0; i < cells; ++i) {
        ours[i] = zb.depth[i] != ZB_EMPTY_DEPTH;
        theirs[i] = std::isfinite(peer[i]);
    }
    auto near = [&](const std::vector<uint8_t> &plane, int32_t x, int32_t y) {
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx) {
                int32_t u = x + dx, v = y + dy;
                if (u >= 0 && u < w && v >= 0 && v < h && plane[size_t(v) * w + u])
                    return true;
            }
        return false;
    };
    int64_t either = 0, one = 0, stray = 0, both = 0, off = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            size_t i = size_t(y) * w + x;
            bool o = ours[i], t = theirs[i];
            either += o || t;
            if (o != t) {
                ++one;
                stray += !near(o ? theirs : ours, x, y);
            }
            if (o && t) {
                ++both;
                off += std::fabs(double(zb.depth[i]) - peer[i]) > 0.01 * view.distance;
            }
        }
    a.coverage_diff = either ? double(one) / double(either) : 0;
    a.stray = either ? double(stray) / double(either) : 0;
    a.depth_off = both ? double(off) / double(both) : 0;
    return a;
}

struct Row {
    std::string name;
    size_t triangles = 0;
    double ours_ms = 0;
    int32_t drawn = 0;
    double peer_ms[peer_count] = {};
    bool ran[peer_count] = {};
    std::string peer_error[peer_count];
    Agreement agree[peer_count];
    double stage_ms[LibraryScene::stage_count] = {};  // medians, with --stages
};

// Each stage of our frame timed on its own, median over the frames.
void time_stages(LibraryScene &scene, const TimingPlan &plan, double out[]) {
    constexpr int n = LibraryScene::stage_count;
    std::vector<double> samples[n];
    auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < plan.max_frames; ++k) {
        double ms[n];
        scene.frame_stages(first_rotation + k, ms);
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

std::string self_path() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("vv_bench") : p.string();
}

std::vector<Row> run_frames(const Options &opt) {
    View view;
    std::vector<MeshSpec> meshes = {
        {"WusonOBJ", opt.models + "/WusonOBJ.obj"},
        {"spider", opt.models + "/spider.obj"},
    };
    if (!opt.bunny.empty())
        meshes.push_back({"bunny", opt.bunny});
    meshes.push_back({"icosphere-20k", "ico:5"});
    meshes.push_back({"icosphere-330k", "ico:7"});

    std::string dir = (std::filesystem::temp_directory_path() /
                       ("vv_bench." + std::to_string(::getpid())))
                          .string();
    std::filesystem::create_directories(dir);
    const std::string self = self_path();
    std::vector<Row> rows;
    for (const MeshSpec &m : meshes) {
        if (!listed(opt.meshes, m.name))
            continue;
        std::string error;
        WorldMesh mesh = load_source(m.name, m.source, view.radius, &error);
        if (mesh.triangles.empty()) {
            std::printf("%s: skipped (%s)\n", m.name.c_str(), error.c_str());
            continue;
        }
        Row row;
        row.name = m.name;
        row.triangles = mesh.triangle_count();
        {
            LibraryScene scene(mesh, view);
            FrameTimes t = time_library(scene, opt.plan);
            row.ours_ms = t.median();
            if (opt.stages)
                time_stages(scene, opt.plan, row.stage_ms);
            row.drawn = scene.frame(first_rotation);
            if (!opt.pictures.empty())
                write_png(opt.pictures + "/" + m.name + "-vivavoru61.png", scene.surface().color,
                          view.width, view.height);
            for (int p = 0; p < (opt.peers ? peer_count : 0); ++p) {
                std::string picture;
                if (!opt.pictures.empty())
                    picture = opt.pictures + "/" + m.name + "-" + peers[p].file + ".png";
                PeerRun run =
                    run_peer(self, peers[p].env, m.name, m.source, dir, picture, opt.plan);
                row.ran[p] = true;
                row.peer_error[p] = run.error;
                row.peer_ms[p] = run.times.median();
                row.agree[p] = compare(scene.surface(), run.view_depth, view);
                std::printf("  %-16s %-22s %8.2f ms  (%s)\n", m.name.c_str(), peers[p].label,
                            row.peer_ms[p],
                            run.error.empty() ? run.renderer.c_str() : run.error.c_str());
            }
        }
        std::printf("  %-16s %-22s %8.2f ms  (%zu triangles, %d drawn)\n", m.name.c_str(),
                    "vivavoru61", row.ours_ms, row.triangles, row.drawn);
        std::fflush(stdout);
        rows.push_back(row);
    }
    std::filesystem::remove_all(dir);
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
            sum += ms;
        }
        std::printf(" %10.3f\n", sum);
    }
}

void report_frames(const std::vector<Row> &rows) {
    View view;
    std::printf("\n== whole frame, %dx%d, perspective, ms per frame (median); "
                "(x) = peer time / our time\n",
                view.width, view.height);
    std::printf("%-15s %7s %8s %16s %16s %16s %20s\n", "mesh", "tris", "ours", "softpipe",
                "llvmpipe 1 thr", "llvmpipe all", "diff/stray/depth %");
    bool one_thread = true, soft5 = true, all = true, any = false;
    for (const Row &r : rows) {
        std::printf("%-15s %7zu %8.2f", r.name.c_str(), r.triangles, r.ours_ms);
        Agreement worst{0, 0, 0};
        for (int p = 0; p < peer_count; ++p) {
            double x = r.ours_ms > 0 ? r.peer_ms[p] / r.ours_ms : 0;
            char cell[40];
            if (!r.ran[p])
                std::snprintf(cell, sizeof cell, "-");
            else if (!r.peer_error[p].empty())
                std::snprintf(cell, sizeof cell, "failed");
            else
                std::snprintf(cell, sizeof cell, "%.2f (%.1fx)", r.peer_ms[p], x);
            std::printf(" %16s", cell);
            if (!r.ran[p])
                continue;
            any = true;
            worst.coverage_diff = std::max(worst.coverage_diff, r.agree[p].coverage_diff);
            worst.stray = std::max(worst.stray, r.agree[p].stray);
            worst.depth_off = std::max(worst.depth_off, r.agree[p].depth_off);
            bool ok = r.peer_error[p].empty();
            if (p == 0 && (!ok || x < 5))
                soft5 = false;
            if (p == 1 && (!ok || x <= 1))
                one_thread = false;
            if (p == 2 && (!ok || x <= 1))
                all = false;
        }
        char cov[40];
        std::snprintf(cov, sizeof cov, "%.2f/%.3f/%.2f", 100 * worst.coverage_diff,
                      100 * worst.stray, 100 * worst.depth_off);
        std::printf(" %20s\n", cov);
    }
    std::printf("diff: pixels drawn by one renderer only; stray: of those, pixels with nothing "
                "of the other within 1 px;\ndepth: common pixels whose depths differ by more "
                "than 1%% of the eye distance (shares of frame 0, worst peer)\n");
    std::printf("\n== targets\n");
    for (const Target &t : micro_targets)
        std::printf("%-7s %s: %.2f (limit %.2f)\n", t.met() ? "met" : "MISSED", t.what.c_str(),
                    t.ratio, t.limit);
    if (any) {
        std::printf("%-7s whole frame faster than llvmpipe with one thread on every mesh\n",
                    one_thread ? "met" : "MISSED");
        std::printf("%-7s whole frame at least 5x faster than softpipe on every mesh\n",
                    soft5 ? "met" : "MISSED");
        std::printf("%-7s whole frame faster than llvmpipe with all threads on every mesh "
                    "(goal)\n",
                    all ? "met" : "not yet");
    }
}

}  // namespace
}  // namespace bench

int main(int argc, char **argv) {
    using namespace bench;
    Options opt;
    std::vector<char *> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i];
        std::string v;
        if (std::strcmp(a, "--peer-child") == 0)
            opt.child = true;
        else if (take(a, "--name", &opt.name) || take(a, "--source", &opt.source) ||
                 take(a, "--out", &opt.out) || take(a, "--bunny", &opt.bunny) ||
                 take(a, "--models", &opt.models) || take(a, "--picture", &opt.picture) ||
                 take(a, "--pictures", &opt.pictures) || take(a, "--meshes", &opt.meshes))
            ;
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
        else if (std::strcmp(a, "--quick") == 0) {
            opt.plan.min_frames = 5;
            opt.plan.min_seconds = 0.2;
        } else
            rest.push_back(argv[i]);
    }
    View view;
    if (opt.child)
        return peer_child_main(opt.name, opt.source, opt.out, opt.picture, view, opt.plan);

    unsigned threads = std::thread::hardware_concurrency();
    std::printf("vv_bench: %u hardware threads (nproc), our frames on one thread\n", threads);
    if (opt.micro) {
        // Three repetitions of every benchmark, and the median of each
        // taken, unless told otherwise: the machine is shared.
        bool repetitions = false;
        for (const char *a : rest)
            repetitions |= std::strncmp(a, "--benchmark_repetitions", 23) == 0;
        static char reps[] = "--benchmark_repetitions=3";
        static char aggregates[] = "--benchmark_display_aggregates_only=true";
        if (!repetitions) {
            rest.push_back(reps);
            rest.push_back(aggregates);
        }
        int n = int(rest.size());
        benchmark::Initialize(&n, rest.data());
        register_floors();
        register_library();
        CollectingReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        report_micro(reporter.results);
    }
    if (!opt.pictures.empty())
        std::filesystem::create_directories(opt.pictures);
    std::vector<Row> rows;
    if (opt.frames)
        rows = run_frames(opt);
    if (opt.stages)
        report_stages(rows);
    report_frames(rows);
    return 0;
}
