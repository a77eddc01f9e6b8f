// SPDX-License-Identifier: MIT
// The command line of vv_bench: what to run, and in a child process what
// the parent asked of it.
#pragma once

#include "peer.h"
#include "view.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct Options {
    std::string bunny;
    std::string models = "/usr/share/assimp/models/OBJ";
    bool micro = true;
    bool frames = true;
    TimingPlan plan;
    // Child mode.
    bool child = false;
    bool host_child = false;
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

// The options of argv; every argument that is not one of ours (Google
// Benchmark's) goes to *rest, after argv[0].
Options parse_options(int argc, char **argv, std::vector<char *> *rest);

// True when list (comma-separated names) is empty or names name.
bool listed(const std::string &list, const std::string &name);

}  // namespace bench
