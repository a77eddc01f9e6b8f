// SPDX-License-Identifier: MIT
// The renderer's pieces that work on pixels, names and jobs, on their own.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "batch.h"
#include "edges.h"
#include "errors.h"
#include "jobs.h"
#include "options.h"
#include "vivavoru61.h"

namespace {

// Calls the renderer's library functions directly and compares what they return: output names for
// a list of inputs, the job runner's results and callbacks, the sides found on a small cube, and
// the help text. Each test builds its own data, so the tests share no state and can run in any
// order. The job tests collect counts from callbacks and judge them after run_jobs has returned.
// The edge test gets its geometry from Cube, whose corner numbering lets it tell an edge from a
// diagonal by arithmetic on the indices.
TEST(BatchNames, OutputsFollowTheInputs) {
    using V = std::vector<std::string>;
    EXPECT_EQ(render::output_names({}, ""), V{"render.png"});
    // A single input without an output name still gives render.png; inputs lend their names only
    // from two upwards.
    EXPECT_EQ(render::output_names({"a/part.stl"}, ""), V{"render.png"});
    EXPECT_EQ(render::output_names({"a/part.stl"}, "x.png"), V{"x.png"});
    EXPECT_EQ(render::output_names({"a/part.stl", "b.obj"}, ""), (V{"part.png", "b.png"}));
    // Only the last extension is dropped, so b.v2.obj keeps its .v2.
    EXPECT_EQ(render::output_names({"a/part.stl", "b.v2.obj"}, "out/"),
              (V{"out/part.png", "out/b.v2.png"}));
    EXPECT_EQ(render::output_names({"p.stl", "q.ply"}, "t/{name}-{name}.gif"),
              (V{"t/p-p.gif", "t/q-q.gif"}));
    // An input's own name may contain {name}: the inserted text is not expanded a second time.
    EXPECT_EQ(render::output_names({"{name}.stl", "q.ply"}, "{name}.png"),
              (V{"{name}.png", "q.png"}));
    EXPECT_EQ(render::input_name(".hidden"), ".hidden");

    // Returns the message instead of throwing, so a call that is wrongly accepted shows up as a
    // mismatch with "(accepted)".
    auto refusal = [](std::vector<std::string> in, const std::string &out) -> std::string {
        try {
            render::output_names(in, out);
        } catch (const render::usage_error &e) {
            return e.what();
        }
        return "(accepted)";
    };
    EXPECT_EQ(refusal({"a.stl", "b.stl"}, "one.png"),
              "several inputs need -o DIR/ or a pattern with {name}, not one.png");
    EXPECT_EQ(refusal({"x/a.stl", "y/a.obj"}, ""),
              "y/a.obj and x/a.stl would both be written to a.png");
}

TEST(Jobs, EveryJobRunsOnceAndProgressCountsUp) {
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        std::vector<std::atomic<int>> runs(50);
        std::set<int> workers;
        std::mutex m;
        std::vector<int> counts;
        auto results = render::run_jobs(
            threads, 50,
            [&](int worker, int i) {
                ++runs[i];
                // The workers share one set and need the lock; counts has none, so the test relies
                // on progress calls never overlapping.
                std::lock_guard<std::mutex> lock(m);
                workers.insert(worker);
            },
            true, [&](int done) { counts.push_back(done); });
        for (auto &r : runs) EXPECT_EQ(r.load(), 1);
        for (auto &e : results) EXPECT_FALSE(e);
        ASSERT_EQ(counts.size(), 50u);
        for (int k = 0; k < 50; ++k) EXPECT_EQ(counts[k], k + 1);
        for (int w : workers) EXPECT_TRUE(w >= 0 && w < threads);
    }
}

TEST(Jobs, AFailureStopsTheRestOnlyWhenAsked) {
    auto fail_at_3 = [](std::atomic<int> &started) {
        // The job keeps a reference to the caller's counter, which must outlive the run. The sleep
        // holds the other workers back, so few jobs have started when job 3 fails.
        return [&started](int, int i) {
            ++started;
            if (i == 3) throw std::runtime_error("frame 3");
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        };
    };
    std::atomic<int> started{0};
    auto stopped = render::run_jobs(4, 200, fail_at_3(started), true, [](int) {});
    ASSERT_TRUE(stopped[3]);
    EXPECT_LT(started.load(), 20);  // the running ones finish, no new one starts
    EXPECT_THROW(render::rethrow_first(stopped), std::runtime_error);

    started = 0;
    int finished = 0;
    auto all = render::run_jobs(4, 200, fail_at_3(started), false, [&](int n) { finished = n; });
    EXPECT_EQ(started.load(), 200);
    // A failed job does not count as progress: 200 start, one throws, and the last count is 199.
    EXPECT_EQ(finished, 199);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(bool(all[i]), i == 3);
}

// A display list holding a cube of 12 triangles, or of 6 squares.
struct Cube {
    displist *dl = displist_create(nullptr);
    explicit Cube(bool squares) {
        point_init(&dl->points, 8);
        object_init(&dl->objects, 12, dl->object_size);
        // The bits of i are the corner's coordinates, x lowest: corner 5 is (100, 0, 100). Two
        // corners share an edge exactly when their indices differ in one bit.
        for (int i = 0; i < 8; ++i)
            point_add(dl->points, &dl->point_count, i & 1 ? 100 : 0, i & 2 ? 100 : 0,
                      i & 4 ? 100 : 0);
        const int32_t faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                     {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        for (const auto &f : faces) {
            if (squares) {
                object_gen_plate(dl->objects, &dl->object_count, dl->object_size, 0, f, 4, 0,
                                 OBJ_PLATE, 0);
                continue;
            }
            // Both triangles contain the diagonal f[0]-f[2]: face 0, 1, 3, 2 becomes 0, 1, 3 and
            // 0, 3, 2.
            const int32_t a[3] = {f[0], f[1], f[2]}, b[3] = {f[0], f[2], f[3]};
            object_gen_plate(dl->objects, &dl->object_count, dl->object_size, 0, a, 3, 0,
                             OBJ_PLATE, 0);
            object_gen_plate(dl->objects, &dl->object_count, dl->object_size, 0, b, 3, 0,
                             OBJ_PLATE, 0);
        }
    }
    ~Cube() { displist_destroy(&dl); }
};

TEST(FeatureEdges, CreasesAndBordersButNotTheDiagonalsOfAFace) {
    // Each of the cube's 12 edges is a crease of two plates: listed with
    // both, 24 sides; the diagonals that split the squares are not.
    for (bool squares : {false, true}) {
        Cube cube(squares);
        render::FeatureEdges edges(*cube.dl, 30);
        EXPECT_EQ(edges.size(), 24u);
        std::set<std::pair<int, int>> sides;
        for (int32_t i = 0; i < cube.dl->object_count; ++i)
            for (int32_t k = 0; k < edges.of(i).count; ++k) {
                const int32_t from = edges.of(i).pairs[2 * k], to = edges.of(i).pairs[2 * k + 1];
                sides.insert({from, to});
                // Edge 0-1 differs in one bit, diagonal 0-3 in two.
                int differing = __builtin_popcount(unsigned(from ^ to));
                EXPECT_EQ(differing, 1) << from << "-" << to;  // along one axis
            }
        // The 24 sides shrink to 12 only if both plates list their common edge in the same
        // direction, since (0, 1) and (1, 0) would be two entries.
        EXPECT_EQ(sides.size(), 12u);
    }
    // One triangle alone: its three sides are open borders.
    Cube cube(false);
    // Only triangle 0, 1, 3 is left, and its diagonal 0-3 now has no neighbour, so it counts as
    // well.
    cube.dl->object_count = 1;
    EXPECT_EQ(render::FeatureEdges(*cube.dl, 30).size(), 3u);
}

TEST(Help, EveryOptionIsInAGroupOfOneScreen) {
    std::string all;
    for (const std::string &group : render::help_groups()) {
        SCOPED_TRACE(group);
        const char *text = render::usage_text(group);
        ASSERT_NE(text, nullptr);
        std::istringstream lines(text);
        int count = 0;
        for (std::string line; std::getline(lines, line); ++count)
            EXPECT_LE(line.size(), 80u) << line;
        EXPECT_LE(count, 24);
        all += text;
    }
    // The character after the name must end it, otherwise an option would pass merely by being the
    // start of a longer one.
    for (const std::string &name : render::option_names())
        EXPECT_TRUE(all.find("--" + name + " ") != std::string::npos ||
                    all.find("--" + name + ",") != std::string::npos ||
                    all.find("--" + name + "\n") != std::string::npos ||
                    all.find("--" + name + "[") != std::string::npos)
            << name;
    EXPECT_EQ(render::usage_text("colours"), nullptr);
}

}  // namespace
