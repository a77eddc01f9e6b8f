// SPDX-License-Identifier: MIT
#include "frames.h"

#include "children.h"
#include "picture.h"
#include "targets.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace bench {
namespace {

// Each stage of our frame timed on its own, median over the frames.
void time_stages(LibraryScene &scene, const WorldMesh &mesh, const TimingPlan &plan,
                 double out[]) {
    constexpr int n = LibraryScene::stage_count;
    std::vector<double> samples[n];
    auto start = std::chrono::steady_clock::now();
    // max_frames is the hard limit. The loop ends earlier only when min_frames are done and
    // min_seconds have passed as well; with min_frames at 20 that is k = 19 at the earliest.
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
    // Each stage is sorted out on its own, so the medians may come from different frames and their
    // sum need not equal the median of the whole frame.
    for (int s = 0; s < n; ++s)
        out[s] = FrameTimes{samples[s]}.median();
}

std::vector<MeshSource> frame_meshes(const Options &opt) {
    std::vector<MeshSource> meshes = {
        {"WusonOBJ", opt.models + "/WusonOBJ.obj"},
        {"spider", opt.models + "/spider.obj"},
    };
    if (!opt.bunny.empty())
        meshes.push_back({"bunny", opt.bunny});
    meshes.push_back({"icosphere-20k", "ico:5"});
    // The engine report looks for exactly this name to register its eight-thread target; renaming
    // the mesh here alone would drop that target without a message.
    meshes.push_back({"icosphere-330k", "ico:7"});
    meshes.push_back({"icosphere-1.3m", "ico:8"});
    return meshes;
}

}  // namespace

Row run_case(const Options &opt, const MeshSource &m, const View &view, const WorldMesh &mesh,
             const std::vector<int> &which, const std::string &tag) {
    Row row;
    row.name = m.name;
    row.view = view;
    row.triangles = mesh.triangle_count();
    // One scene serves the whole case, so every step below inherits the surface and settings that
    // the step before it left behind.
    LibraryScene scene(mesh, view);
    // With several rounds ours and every peer take turns, and each figure is
    // the median of its rounds' medians: a shared machine's slow spells hit
    // both sides alike.
    std::vector<double> ours, peer_ms[peer_count], fixed_ms[peer_count];
    std::string renderer[peer_count];
    for (int round = 0; round < opt.rounds; ++round) {
        ours.push_back(
            time_frames(mesh, opt.plan, [&](int32_t rotation) { scene.frame(rotation); }).median());
        // The timed frames leave a later rotation on the surface. Drawing the first one again
        // gives the comparisons below our frame 0, which is the frame the peer's planes are held
        // against.
        row.drawn = scene.frame(first_rotation);
        for (int p : which) {
            std::string picture;
            // Only the first round asks for a picture; in later rounds the path stays empty, so
            // the same file is not requested again.
            if (!opt.pictures.empty() && round == 0)
                picture = opt.pictures + "/" + m.name + tag + "-" + peers[p].file + ".png";
            PeerRun run = run_peer(self_path(), peers[p].env, peers[p].shading, view, m.name,
                                   m.source, scratch_dir(), picture, opt.plan);
            PeerResult &r = row.peer[p];
            r.ran = true;
            // The first error is kept over all rounds. A later round that succeeds does not clear
            // it, so ok() stays false and the tables show the peer as failed.
            if (r.error.empty())
                r.error = run.error;
            peer_ms[p].push_back(run.times.median());
            fixed_ms[p].push_back(run.fixed.median());
            // Overwritten in each round, unlike the times: the row ends up with the agreement of
            // the last round.
            r.agree = compare(scene.surface(), run, view);
            // After a failed run this slot carries the error text instead, so the line printed
            // below tells why.
            renderer[p] = run.error.empty() ? run.renderer : run.error;
        }
    }
    // A median of medians: rounds of 4.1, 9.0 and 4.2 ms give 4.2, so one slow round does not move
    // the figure much.
    row.ours_ms = FrameTimes{ours}.median();
    for (int p : which) {
        PeerResult &r = row.peer[p];
        r.ms = FrameTimes{peer_ms[p]}.median();
        r.fixed_ms = FrameTimes{fixed_ms[p]}.median();
        std::printf("  %-16s %9s %-22s %8.2f ms, fixed %.2f ms  (%s)\n", m.name.c_str(),
                    tag.c_str(), peers[p].label, r.ms, r.fixed_ms, renderer[p].c_str());
    }
    // Without this option the stage times stay at the zeros the row starts with.
    if (opt.stages)
        time_stages(scene, mesh, opt.plan, row.stage_ms);
    // An empty tag marks a case of the whole-frame table; for tagged cases the engine result keeps
    // ran false. This step comes after our own timings and the peer comparisons because it changes
    // the scene's thread count and shading.
    if (tag.empty())
        row.engine = time_engine(scene, mesh, opt.plan);
    // The timings above have moved the surface on again, so frame 0 is redrawn before its pixels
    // are counted and its picture is written.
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
    // Pushes the finished case out at once, so progress shows during the next long case even when
    // the output goes to a pipe or a file.
    std::fflush(stdout);
    return row;
}

std::vector<Row> run_frames(const Options &opt) {
    View view;
    std::vector<Row> rows;
    std::vector<int> which;
    // With peers switched off the list stays empty: the cases then time only our side, and the
    // peer columns show a dash.
    for (int p = 0; p < (opt.peers ? peer_count : 0); ++p)
        which.push_back(p);
    for (const MeshSource &m : frame_meshes(opt)) {
        if (!listed(opt.meshes, m.name))
            continue;
        std::string error;
        WorldMesh mesh = load_source(m.name, m.source, view, &error);
        // An empty mesh is how a failed load shows here. The mesh gets no row, so it is missing
        // from every later table and target.
        if (mesh.triangles.empty()) {
            std::printf("%s: skipped (%s)\n", m.name.c_str(), error.c_str());
            continue;
        }
        // The empty tag is what makes this case time the engine as well.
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
            sum += ms;
        }
        std::printf(" %10.3f\n", sum);
    }
}

namespace {

std::string peer_cell(const Row &r, int p) {
    char cell[40];
    const PeerResult &pr = r.peer[p];
    // A dash means the peer was not asked for; "failed" means it ran and reported an error.
    if (!pr.ran)
        return "-";
    if (!pr.error.empty())
        return "failed";
    // A peer at 12 ms against our 4 ms prints "12.00 (3.00x)", so a factor above 1 means we are
    // faster. The test keeps a zero time of ours out of the division.
    std::snprintf(cell, sizeof cell, "%.2f (%.2fx)", pr.ms, r.ours_ms > 0 ? pr.ms / r.ours_ms : 0);
    return cell;
}

void report_whole_frames(const std::vector<Row> &rows) {
    View view;
    std::printf("\n== whole frame, %dx%d, perspective, ms per frame (median); "
                "(x) = peer time / our time\n",
                view.width, view.height);
    std::printf("%-15s %7s %8s %18s %16s %16s %20s\n", "mesh", "tris", "ours", "softpipe best",
                "llvmpipe 1 thr", "llvmpipe all", "diff/stray/depth %");
    for (const Row &r : rows) {
        // When neither softpipe run succeeded this falls back to the GL lighting one, so the cell
        // shows that run's dash or failure, and the letter below is left off.
        const int sp = r.softpipe();
        std::string soft = peer_cell(r, sp);
        if (r.peer[sp].ok())
            soft += sp == softpipe_cpu ? " C" : " L";
        std::printf("%-15s %7zu %8.2f %18s %16s %16s", r.name.c_str(), r.triangles, r.ours_ms,
                    soft.c_str(), peer_cell(r, llvmpipe_one).c_str(),
                    peer_cell(r, llvmpipe_all).c_str());
        // The three zeros are needed: the shares default to 1, and a maximum that started there
        // would report 100 % for every mesh.
        Agreement worst{0, 0, 0};
        for (int p = 0; p < peer_count; ++p) {
            if (!r.peer[p].ok())
                continue;
            // Each share takes its own maximum, so the three numbers in one cell may come from
            // different peers.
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
    // The ratio is peer time over our time with a lower limit: 30 ms against 12 ms gives 2.5 and
    // meets 2.0. Rows where the peer failed or did not run register no target at all.
    for (const Row &r : rows)
        if (r.peer[llvmpipe_all].ok() && r.ours_ms > 0)
            add_target("whole frame >= 2x faster than llvmpipe all threads, " + r.name,
                       r.peer[llvmpipe_all].ms / r.ours_ms, 2.0, true);
    std::vector<EngineRow> engine;
    for (const Row &r : rows)
        engine.push_back({r.name, r.engine});
    report_engine(engine);
}

void report_fixed_costs(const std::vector<Row> &rows) {
    std::printf("\n== peer frame cost with no triangle drawn (clear, matrices, finish), ms; "
                "and every softpipe run\n");
    std::printf("%-15s %12s %12s %12s %12s %14s %14s\n", "mesh", "softpipe L", "softpipe C",
                "llvm 1 thr", "llvm all", "softpipe L ms", "softpipe C ms");
    for (const Row &r : rows) {
        std::printf("%-15s", r.name.c_str());
        // A peer that failed or did not run prints 0.000 here, which is not a measured cost.
        for (int p = 0; p < peer_count; ++p)
            std::printf(" %12.3f", r.peer[p].ok() ? r.peer[p].fixed_ms : 0.0);
        std::printf(" %14.2f %14.2f\n", r.peer[softpipe_light].ms, r.peer[softpipe_cpu].ms);
    }
}

void report_shades(const std::vector<Row> &rows) {
    std::printf("\n== shade agreement on pixels both draw, frame 0: shares (%%) of grey-level "
                "differences\n%-15s %-13s", "mesh", "peer");
    for (const char *b : shade_bin_names)
        std::printf(" %6s", b);
    std::printf(" %6s\n", "mean");
    // One peer for each way of shading is enough for this table: one lit by GL, one given per-face
    // colours.
    for (const Row &r : rows)
        for (int p : {llvmpipe_all, softpipe_cpu}) {
            if (!r.peer[p].ok())
                continue;
            const Agreement &a = r.peer[p].agree;
            std::printf("%-15s %-13s", r.name.c_str(),
                        p == llvmpipe_all ? "GL lighting" : "CPU colours");
            // Shares are fractions of the pixels both sides drew; the mean after them is in grey
            // levels and is not scaled.
            for (double share : a.shade)
                std::printf(" %6.2f", 100 * share);
            std::printf(" %6.2f\n", a.mean_shade_diff);
        }
}

}  // namespace

void report_frames(const std::vector<Row> &rows) {
    if (rows.empty())
        return;
    report_whole_frames(rows);
    report_fixed_costs(rows);
    report_shades(rows);
}

}  // namespace bench
