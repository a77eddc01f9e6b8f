// SPDX-License-Identifier: MIT
// The micro benchmarks run through Google Benchmark, and their tables: the
// floors by vector level, the library against its floors, and throughputs.
#include "floor_kernels.h"
#include "micro.h"
#include "targets.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace bench {
namespace {

// Runs the micro benchmarks and turns their timings into three tables. run_micro hands Google
// Benchmark a CollectingReporter, which prints as usual and also keeps one Result per benchmark
// name; the report functions then look the results up by names they put together themselves. Those
// names must therefore match the registered ones exactly, and a benchmark that did not run shows
// as a dash or drops its line. Comparisons that carry a limit are also passed to add_target, so
// the reports must come after the run.
struct Result {
    double ns_per_iteration = 0;
    double items_per_second = 0;
};

// A console reporter that also remembers. The base class still prints each batch, while results
// gathers times in nanoseconds under the plain benchmark name, and a later run of the same name
// replaces an earlier one.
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
            // The adjusted time is per iteration in the unit the benchmark chose, and the
            // multiplier is that unit's count per second. For 2.5 ms it is 1000, so 2.5 * (1e9 /
            // 1000) gives 2500000 ns.
            r.ns_per_iteration = run.GetAdjustedRealTime() *
                                 (1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit));
            // The counter exists only for benchmarks that report items processed; for the others
            // the rate stays 0.
            auto it = run.counters.find("items_per_second");
            if (it != run.counters.end())
                r.items_per_second = it->second.value;
            // run_name leaves out the aggregate's own suffix, so a median is filed under the same
            // name as a single run would be. Dropping the real-time ending as well turns
            // "floor/clear_memset/real_time" into "floor/clear_memset", the form the reports look
            // up.
            std::string name = run.run_name.str();
            const std::string suffix = "/real_time";
            if (name.size() > suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                name.resize(name.size() - suffix.size());
            results[name] = r;
        }
    }
};

// The fastest vector level of a floor, by name without the level suffix.
struct BestFloor {
    // Points into the map that was searched, so it is valid only as long as that map; null when no
    // level of the floor was run.
    const Result *result = nullptr;
    std::string isa;
};

// Tries name, level and arg joined together, for example "floor/stream_points" + "/baseline" +
// "/10242", for each kernel set and keeps the shortest time. On a tie the earlier set stays.
BestFloor best_floor(const std::map<std::string, Result> &r, const std::string &name,
                     const std::string &arg = "") {
    BestFloor best;
    for (const FloorKernels *k : floor_kernel_sets()) {
        auto it = r.find(name + "/" + k->isa + arg);
        if (it != r.end() &&
            (!best.result || it->second.ns_per_iteration < best.result->ns_per_iteration)) {
            best.result = &it->second;
            best.isa = k->isa;
        }
    }
    return best;
}

using Results = std::map<std::string, Result>;

// Null for a benchmark that was not run, for instance because a filter on the command line left it
// out; callers test for that instead of inserting an empty result.
const Result *find_result(const Results &r, const std::string &name) {
    auto it = r.find(name);
    return it == r.end() ? nullptr : &it->second;
}

// One row per floor and one column per kernel set, in the order floor_kernel_sets gives, so the
// header and the rows must walk the same list.
void report_floors(const Results &r) {
    auto get = [&](const std::string &name) { return find_result(r, name); };
    std::printf("\n== floors by vector level (same run)\n%-36s", "floor");
    const std::vector<const FloorKernels *> sets = floor_kernel_sets();
    for (const FloorKernels *k : sets)
        std::printf(" %12s", k->isa);
    std::printf("\n");
    const double cells = double(screen_width) * screen_height;
    // per is what the time of one iteration is divided by to reach the unit: 1e6 turns ns into ms,
    // and a cell count gives ns per pixel. A full screen has 1024 * 768 = 786432 cells, so 1572864
    // ns prints as 2.000 ns/px.
    auto floor_line = [&](const char *label, const std::string &name, const std::string &arg,
                          double per, const char *unit) {
        std::printf("%-36s", label);
        for (const FloorKernels *k : sets) {
            const Result *f = get(name + "/" + k->isa + arg);
            // The dash stays when this level has no result, which keeps the columns aligned.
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
}

// Divides library times by floor times taken in the same run, so both sides saw the same machine.
// A ratio of 1 means the library is as fast as the bare loop, and larger means slower.
void report_against_floors(const Results &r) {
    auto get = [&](const std::string &name) { return find_result(r, name); };
    const double cells = double(screen_width) * screen_height;
    std::printf("\n== library against the floor (same run, same bytes, pixels or points)\n");
    std::printf("%-50s %12s %12s %8s %8s\n", "operation / floor", "library", "floor", "ratio",
                "target");
    // A limit of 0 marks a row for information: it prints a dash and sets no target. With a limit
    // of 1.5, 3.0 ms against 2.0 ms is a ratio of 1.50 and still met, since the bound itself
    // passes. Both times are divided by the same per, so the unit does not affect the ratio.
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
    // If no level was run, result is null and the line is skipped, so the empty level name in the
    // label is never printed.
    BestFloor clear = best_floor(r, "floor/clear_fill");
    line("zbuffer_reset / clear loop, " + clear.isa, get("lib/zbuffer_reset"), clear.result, 0,
         "ms", 1e6);
    const Result *full = get("lib/zbuffer_poly/full_screen/0");
    line("zbuffer_poly full screen / span loop, baseline", full,
         get("floor/read_compare_write/baseline"), 0, "ns/px", cells);
    // The same library time is set against the fastest level here, and only this comparison
    // carries a limit; the baseline row above is for reference.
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
        line(what, get(lib), stream.result, 5.0, "ns/pt", n);
        // Stream and arithmetic floors are each matched at the same point count as the library
        // run, as the cost per point may change with the size of the table.
        BestFloor arith = best_floor(r, "floor/transform_arithmetic", arg);
        std::snprintf(what, sizeof what, "transform_point_all / arithmetic %s, %d",
                      arith.isa.c_str(), int(n));
        line(what, get(lib), arith.result, 0, "ns/pt", n);
    }
    // Border and mask modes against fill on the same polygons.
    for (const char *shape : {"full_screen", "triangles_leg/32", "triangles_leg/8",
                              "triangles_leg/2"}) {
        // The fill time takes the floor's place in these rows. The last number belongs to the
        // registered name: 0 for fill, 1 for border and 2 for mask.
        const Result *fill = get(std::string("lib/zbuffer_poly/") + shape + "/0");
        const Result *border = get(std::string("lib/zbuffer_poly_border/") + shape + "/1");
        const Result *mask = get(std::string("lib/zbuffer_poly_mask/") + shape + "/2");
        line(std::string("border / fill, ") + shape, border, fill, 1.2, "ms", 1e6);
        line(std::string("mask / fill, ") + shape, mask, fill, 1.2, "ms", 1e6);
    }
}

// Prints rates straight from items_per_second, with no floor to compare and no target set; a
// benchmark that was not run leaves its line out.
void report_throughputs(const Results &r) {
    auto get = [&](const std::string &name) { return find_result(r, name); };
    std::printf("\n");
    for (int leg : {32, 8, 2}) {
        char name[64];
        std::snprintf(name, sizeof name, "lib/zbuffer_poly/triangles_leg/%d/0", leg);
        if (const Result *t = get(name)) {
            double polys = t->items_per_second;
            std::printf("lib/zbuffer_poly/triangles_leg/%-3d %7.2f M polygons/s\n", leg,
                        polys / 1e6);
        }
    }
    if (const Result *t = get("lib/zbuffer_poly_line"))
        std::printf("lib/zbuffer_poly_line              %7.1f M pixels/s\n",
                    t->items_per_second / 1e6);
    // The name ends in 0 for "no_cut" and 1 for "cut", told apart by the first letter.
    for (const char *cut : {"no_cut", "cut"})
        if (const Result *t = get(std::string("lib/clip_plate_slow/") + cut + "/" +
                                  (cut[0] == 'n' ? "0" : "1")))
            std::printf("lib/clip_plate_slow/%-14s %7.2f M plates/s\n", cut,
                        t->items_per_second / 1e6);
    if (const Result *t = get("lib/sqrt_int"))
        std::printf("lib/sqrt_int                       %7.2f M calls/s\n",
                    t->items_per_second / 1e6);
}

}  // namespace

void run_micro(std::vector<char *> args) {
    // Three repetitions of every benchmark, and the median of each taken,
    // unless told otherwise: the machine is shared.
    bool repetitions = false;
    // A repetition count given by the caller turns off both defaults below, including the one that
    // shows aggregates only.
    for (const char *a : args)
        repetitions |= std::strncmp(a, "--benchmark_repetitions", 23) == 0;
    // Writable arrays, because args holds plain char pointers and string literals cannot be passed
    // as such.
    static char reps[] = "--benchmark_repetitions=3";
    static char aggregates[] = "--benchmark_display_aggregates_only=true";
    if (!repetitions) {
        args.push_back(reps);
        args.push_back(aggregates);
    }
    int n = int(args.size());
    // Initialize takes out the options it knows and lowers n to match. The benchmarks are
    // registered next and must all be in place before the run.
    benchmark::Initialize(&n, args.data());
    register_floors();
    register_library();
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    report_floors(reporter.results);
    report_against_floors(reporter.results);
    report_throughputs(reporter.results);
}

}  // namespace bench
