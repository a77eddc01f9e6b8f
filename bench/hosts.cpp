// SPDX-License-Identifier: MIT
#include "hosts.h"
#include "scene.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

// Measures how many frames per second k independent scenes reach together, once on k threads of
// one process and once in k child processes. run_hosts draws a reference frame, lines its threads
// up on a counter, lets each one time its own loop and adds up the rates. run_host_processes
// starts the given program k times with a common start time; each child ends up in
// host_child_main, which calls run_hosts with one host and leaves its rate in a file that the
// parent reads once the children have ended.
extern char **environ;

namespace bench {
namespace {

// Folds colour and depth of each cell in turn into one 64-bit value, each number byte by byte from
// the lowest up, so the order of cells matters as well as their values. The result is only good
// for comparing with another hash made here for the same view size.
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

HostsRun run_hosts(const WorldMesh &mesh, const View &view, int k, double seconds,
                   int64_t start_at) {
    uint64_t reference;
    {
        // The inner scope destroys this scene before the hosts are built, so it is gone by the
        // time they are timed.
        LibraryScene alone(mesh, view, 1);
        alone.frame(frame_rotation(mesh, 0));
        reference = planes_hash(alone.surface(), view);
    }
    std::vector<std::unique_ptr<LibraryScene>> hosts;
    for (int i = 0; i < k; ++i)
        // Each host draws on its own thread alone: an engine of one thread.
        hosts.push_back(std::make_unique<LibraryScene>(mesh, view, 1));
    std::atomic<int> ready{0};
    std::atomic<bool> stop{false};
    std::vector<double> rates(size_t(k), 0);
    // Bytes rather than vector<bool>, which packs its flags into shared words: here each thread
    // writes its own element without a lock.
    std::vector<uint8_t> same(size_t(k), 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < k; ++i)
        threads.emplace_back([&, i] {
            LibraryScene &host = *hosts[size_t(i)];
            ready.fetch_add(1);
            // No host draws until all k threads are up, so early threads do not get a stretch of
            // the machine to themselves.
            while (ready.load() < k)
                std::this_thread::yield();
            if (start_at > 0)
                std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
                    std::chrono::nanoseconds(start_at)));
            // Frame 0 is drawn and hashed before the clock is read, so neither the first draw nor
            // the hash counts in the rate.
            host.frame(frame_rotation(mesh, 0));
            same[size_t(i)] = planes_hash(host.surface(), view) == reference;
            auto start = std::chrono::steady_clock::now();
            int32_t frames = 0;
            double elapsed = 0;
            // At least three frames are timed even if stop is already set, so elapsed covers real
            // work when a frame takes longer than the whole run.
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
    // The main thread waits for the same moment, otherwise the wait for start_at would eat into
    // the measured seconds.
    if (start_at > 0)
        std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
            std::chrono::nanoseconds(start_at)));
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    for (std::thread &t : threads)
        t.join();
    HostsRun run;
    run.identical = true;
    for (int i = 0; i < k; ++i) {
        // Rates are added, not averaged: two hosts at 50 and 48 frames per second give 98.
        run.frames_per_second += rates[size_t(i)];
        run.identical = run.identical && same[size_t(i)];
    }
    return run;
}

double run_host_processes(const std::string &self, const std::string &name,
                          const std::string &source, const View &view, int k, double seconds,
                          const std::string &dir) {
    // Half a second ahead gives the children time to start and load their mesh; one that is ready
    // later finds the time past and starts at once.
    const int64_t start_at =
        std::chrono::duration_cast<std::chrono::nanoseconds>(
            (std::chrono::steady_clock::now() + std::chrono::milliseconds(500)).time_since_epoch())
            .count();
    std::vector<pid_t> children;
    std::vector<std::string> paths;
    bool failed = false;
    for (int i = 0; i < k; ++i) {
        paths.push_back(dir + "/host-" + std::to_string(i) + ".txt");
        // A file left by an earlier run would otherwise be read as this child's result if the
        // child died before writing.
        std::remove(paths.back().c_str());
        std::vector<std::string> args = {self,
                                         "--host-child",
                                         "--name=" + name,
                                         "--source=" + source,
                                         "--out=" + paths.back(),
                                         "--width=" + std::to_string(view.width),
                                         "--height=" + std::to_string(view.height),
                                         "--min-seconds=" + std::to_string(seconds),
                                         "--start-at=" + std::to_string(start_at)};
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) == 0)
            children.push_back(pid);
        else
            failed = true;
    }
    // Children that did start are waited for even when another failed to, so none is left running
    // or unreaped.
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        failed = failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    }
    double total = 0;
    for (const std::string &path : paths) {
        double fps = 0;
        std::ifstream in(path);
        if (!(in >> fps))
            failed = true;
        total += fps;
    }
    return failed ? 0 : total;
}

int host_child_main(const std::string &name, const std::string &source, const View &view,
                    double seconds, int64_t start_at, const std::string &path) {
    std::string error;
    WorldMesh mesh = load_source(name, source, view, &error);
    if (mesh.triangles.empty())
        return 1;
    // The rate is written even if the picture differs; the exit status of 1 then makes the parent
    // return 0 for the whole group.
    HostsRun run = run_hosts(mesh, view, 1, seconds, start_at);
    std::ofstream(path) << run.frames_per_second << "\n";
    return run.identical ? 0 : 1;
}

}  // namespace bench
