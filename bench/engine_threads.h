// SPDX-License-Identifier: MIT
// The frame engine against itself and against the frame a host writes by
// hand: one thread against the hand-written frame, 8 threads and all of
// them against one, smooth shading against flat, on the same scene.
#pragma once

#include "mesh.h"
#include "peer.h"
#include "scene.h"

#include <string>
#include <vector>

namespace bench {

struct EngineTimes {
    bool ran = false;
    int32_t threads = 0;  // the engine's "all threads"
    double hand_ms = 0, one_ms = 0, eight_ms = 0, all_ms = 0;
    double smooth_one_ms = 0, smooth_all_ms = 0;
};

// Times the scene's frames in turns (the hand-written frame and the
// engine's one thread alternate, so that a shared machine's slow spells hit
// both alike); leaves the scene on all threads, flat.
EngineTimes time_engine(LibraryScene &scene, const WorldMesh &mesh, const TimingPlan &plan);

struct EngineRow {
    std::string name;
    EngineTimes t;
};

// The table of the frames section and its targets.
void report_engine(const std::vector<EngineRow> &rows);

}  // namespace bench
