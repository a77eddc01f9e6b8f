// SPDX-License-Identifier: MIT
// The peer renderer: the same mesh, view and window drawn through Mesa's
// off-screen GL with depth test, back-face culling and flat shading.  Mesa
// picks its driver (softpipe, llvmpipe) from the environment when the
// context is created, so every peer configuration runs in a child process.
#pragma once

#include "mesh.h"
#include "view.h"

#include <chrono>
#include <cstdint>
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

// Times frame(rotation) for every frame of the plan: warm_up frames
// first, then frames 0, 1, ... until the plan is met.  Ours and every peer
// are timed by this one loop.
template <class Frame>
FrameTimes time_frames(const WorldMesh &mesh, const TimingPlan &plan, Frame frame) {
    FrameTimes times;
    for (int k = 0; k < plan.warm_up; ++k)
        frame(frame_rotation(mesh, k));
    auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < plan.max_frames; ++k) {
        auto t0 = std::chrono::steady_clock::now();
        frame(frame_rotation(mesh, k));
        auto t1 = std::chrono::steady_clock::now();
        times.ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        if (k + 1 >= plan.min_frames &&
            std::chrono::duration<double>(t1 - start).count() >= plan.min_seconds)
            break;
    }
    return times;
}

// How the peer shades its flat faces: GL's fixed-function lighting with one
// directional light, or a grey per face computed on the CPU every frame (the
// same light, the face normal turned with the mesh) and sent as colours,
// lighting off.  Which is faster depends on the driver.
enum class PeerShading { gl_lighting, cpu_colours };

// What a peer child reports: GL_RENDERER, its frame times, the times of the
// same frames with no triangle drawn (clear, matrices, finish: the driver's
// fixed cost of a frame), and of frame 0 the view depth (the library's vy)
// of every pixel, +inf where nothing was drawn, and the grey level (red
// byte) of every pixel, rows from the top.
struct PeerRun {
    std::string renderer;
    FrameTimes times;
    FrameTimes fixed;
    std::vector<float> view_depth;
    std::vector<uint8_t> grey;
    std::string error;
};

// Child side: renders and writes its report to path (text), path.depth and
// path.grey.  With a picture path it also writes frame 0 there as a PNG.
int peer_child_main(const std::string &name, const std::string &source, const std::string &path,
                    const std::string &picture, const View &view, PeerShading shading,
                    const TimingPlan &plan);

// Parent side: runs the child with the given environment changes (NAME=VALUE
// sets, NAME= unsets) and reads its report.
PeerRun run_peer(const std::string &self, const std::vector<std::string> &env,
                 PeerShading shading, const View &view, const std::string &name,
                 const std::string &source, const std::string &dir, const std::string &picture,
                 const TimingPlan &plan);

}  // namespace bench
