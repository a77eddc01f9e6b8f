// SPDX-License-Identifier: MIT
// Display lists on different threads: every frame a thread draws while the
// others draw theirs is the frame drawn with no other thread running.
#include <gtest/gtest.h>

#include <atomic>
#include <exception>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "frame_host.h"

namespace {

using threads_test::draw_frames;
using threads_test::frame_host;

constexpr int hosts = 4;   // threads, each with a scene of its own
constexpr int frames = 6;  // turntable steps, each drawn in every mode

const char *mode_name(size_t picture) {
    static const char *const names[] = {"fill", "border", "mask", "device context"};
    return names[picture % std::size(threads_test::all_modes)];
}

// The scenes reach the paths that matter here: clipped outlines of more
// than the 16 corners the polygon operations keep on the stack, outlines
// that clipping gave more corners than their plate, and a plate of more
// than the 96 corners the plate clipping gathers on the stack.
TEST(Threads, ScenesReachTheLargePolygonPaths) {
    for (int scene = 0; scene < hosts; ++scene) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        frame_host host(scene);
        for (int f = 0; f < frames; ++f)
            for (auto mode : threads_test::all_modes) host.draw(f, mode);
        EXPECT_GT(host.clips().widest, 16);
        EXPECT_GT(host.clips().most_gained, 0);
        EXPECT_GT(host.clips().largest_plate, 96);
    }
}

TEST(Threads, FramesDrawnAtOnceAreTheFramesDrawnAlone) {
    std::vector<std::vector<uint64_t>> alone;
    for (int scene = 0; scene < hosts; ++scene) {
        alone.push_back(draw_frames(scene, frames));
        // Every frame is a picture of its own (none is left blank).
        const std::set<uint64_t> distinct(alone.back().begin(), alone.back().end());
        EXPECT_EQ(distinct.size(), alone.back().size()) << "scene " << scene;
    }

    std::vector<std::vector<uint64_t>> together(hosts);
    std::vector<std::string> failures(hosts);
    std::atomic<int> waiting{hosts};
    std::vector<std::thread> threads;
    for (int scene = 0; scene < hosts; ++scene) {
        threads.emplace_back([&, scene] {
            // All hosts start together, so their frames overlap.
            waiting.fetch_sub(1);
            while (waiting.load() > 0) std::this_thread::yield();
            try {
                together[scene] = draw_frames(scene, frames);
            } catch (const std::exception &e) {
                failures[scene] = e.what();
            }
        });
    }
    for (auto &t : threads) t.join();

    for (int scene = 0; scene < hosts; ++scene) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        ASSERT_EQ(failures[scene], "");
        ASSERT_EQ(together[scene].size(), alone[scene].size());
        for (size_t k = 0; k < alone[scene].size(); ++k)
            EXPECT_EQ(together[scene][k], alone[scene][k])
                << "frame " << k / std::size(threads_test::all_modes) << ", " << mode_name(k);
    }
}

}  // namespace
