// The peer renderer: the same mesh, view and window drawn through Mesa's
// off-screen GL with depth test, back-face culling and flat shading.  Mesa
// picks its driver (softpipe, llvmpipe) from the environment when the
// context is created, so every peer configuration runs in a child process.
#pragma once

#include "mesh.h"
#include "view.h"

#include <string>
#include <vector>

namespace bench {

struct FrameTimes {
    std::vector<double> ms;  // one entry per timed frame
    double median() const;
};

// How long a renderer is timed: at least min_frames frames and min_seconds,
// at most max_frames, after warm_up frames that are not counted.
struct TimingPlan {
    int warm_up = 3;
    int min_frames = 15;
    int max_frames = 400;
    double min_seconds = 1.0;
};

// What a peer child reports: GL_RENDERER, its frame times, and the view depth
// (the library's vy) of every pixel of frame 0, +inf where nothing was drawn.
struct PeerRun {
    std::string renderer;
    FrameTimes times;
    std::vector<float> view_depth;
    std::string error;
};

// Child side: renders and writes its report to path (text) and path.depth.
// With a picture path it also writes frame 0 there as a PNG.
int peer_child_main(const std::string &name, const std::string &source, const std::string &path,
                    const std::string &picture, const View &view, const TimingPlan &plan);

// Parent side: runs the child with the given environment changes (NAME=VALUE
// sets, NAME= unsets) and reads its report.
PeerRun run_peer(const std::string &self, const std::vector<std::string> &env,
                 const std::string &name, const std::string &source, const std::string &dir,
                 const std::string &picture, const TimingPlan &plan);

}  // namespace bench
