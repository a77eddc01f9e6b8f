// SPDX-License-Identifier: MIT
// Whole frames of a mesh in a window, ours and the peers' (each peer in a
// child process), and the tables of the frames section; the scaling matrix
// and the hosts table run their cases through run_case too.
#pragma once

#include "agreement.h"
#include "engine_threads.h"
#include "mesh.h"
#include "options.h"
#include "peer.h"
#include "scene.h"
#include "view.h"

#include <string>
#include <vector>

namespace bench {

struct Peer {
    const char *label;
    const char *file;
    std::vector<std::string> env;
    PeerShading shading;
};

// softpipe twice, with GL lighting and with per-face colours from the CPU;
// the table gives the faster.
inline const Peer peers[] = {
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
constexpr int softpipe_light = 0, softpipe_cpu = 1, llvmpipe_one = 2, llvmpipe_all = 3;

struct PeerResult {
    bool ran = false;
    std::string error;
    double ms = 0, fixed_ms = 0;
    Agreement agree;
    bool ok() const { return ran && error.empty(); }
};

struct Row {
    std::string name;
    View view;
    size_t triangles = 0;
    double ours_ms = 0;
    int32_t drawn = 0;
    int64_t covered = 0;  // pixels of our frame 0
    PeerResult peer[peer_count];
    double stage_ms[LibraryScene::stage_count] = {};  // medians, with --stages
    EngineTimes engine;  // the frames table's cases only
    // The faster softpipe run.
    int softpipe() const {
        const PeerResult &l = peer[softpipe_light], &c = peer[softpipe_cpu];
        return c.ok() && (!l.ok() || c.ms < l.ms) ? softpipe_cpu : softpipe_light;
    }
};

// One mesh in one window: our frames, then the chosen peers (indices into
// peers) in children; tag names the window in lines and pictures.
Row run_case(const Options &opt, const MeshSource &m, const View &view, const WorldMesh &mesh,
             const std::vector<int> &which, const std::string &tag);

// The meshes of the whole-frame table, each in the default view.
std::vector<Row> run_frames(const Options &opt);

void report_stages(const std::vector<Row> &rows);
void report_frames(const std::vector<Row> &rows);

}  // namespace bench
