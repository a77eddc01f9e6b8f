#include "hosts.h"
#include "scene.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace bench {
namespace {

uint64_t planes_hash(const zbuffer &zb, const View &view) {
    const size_t cells = size_t(view.width) * size_t(view.height);
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint32_t v) {
        for (int b = 0; b < 4; ++b) {
            h ^= (v >> (8 * b)) & 0xff;
            h *= 1099511628211ull;
        }
    };
    for (size_t i = 0; i < cells; ++i) {
        mix(zb.color[i]);
        mix(uint32_t(zb.depth[i]));
    }
    return h;
}

}  // namespace

HostsRun run_hosts(const WorldMesh &mesh, const View &view, int k, double seconds) {
    uint64_t reference;
    {
        LibraryScene alone(mesh, view);
        alone.frame(frame_rotation(mesh, 0));
        reference = planes_hash(alone.surface(), view);
    }
    std::vector<std::unique_ptr<LibraryScene>> hosts;
    for (int i = 0; i < k; ++i)
        hosts.push_back(std::make_unique<LibraryScene>(mesh, view));
    std::atomic<int> ready{0};
    std::atomic<bool> stop{false};
    std::vector<double> rates(size_t(k), 0);
    std::vector<uint8_t> same(size_t(k), 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < k; ++i)
        threads.emplace_back([&, i] {
            LibraryScene &host = *hosts[size_t(i)];
            ready.fetch_add(1);
            while (ready.load() < k)
                std::this_thread::yield();
            host.frame(frame_rotation(mesh, 0));
            same[size_t(i)] = planes_hash(host.surface(), view) == reference;
            auto start = std::chrono::steady_clock::now();
            int32_t frames = 0;
            double elapsed = 0;
            while (!stop.load(std::memory_order_relaxed) || frames < 3) {
                host.frame(frame_rotation(mesh, 1 + frames));
                ++frames;
                elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                              .count();
            }
            rates[size_t(i)] = frames / elapsed;
        });
    while (ready.load() < k)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    for (std::thread &t : threads)
        t.join();
    HostsRun run;
    run.identical = true;
    for (int i = 0; i < k; ++i) {
        run.frames_per_second += rates[size_t(i)];
        run.identical = run.identical && same[size_t(i)];
    }
    return run;
}

}  // namespace bench
