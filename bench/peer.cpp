// SPDX-License-Identifier: MIT
#include "peer.h"
#include "picture.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

// Runs one peer renderer in a child process and collects what it measured. run_peer builds the
// child's environment and arguments, waits for it to end, then reads a text report and two
// optional binary files for depth and grey values. Failures come back in the error field of the
// PeerRun, so the caller must look there before using the times.
extern char **environ;

namespace bench {

// Sorts a copy, so ms keeps its frame order. An even count averages the middle two: 4, 1, 3, 2
// gives (2 + 3) / 2 = 2.5. No frames give 0.
double FrameTimes::median() const {
    if (ms.empty())
        return 0;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

PeerRun run_peer(const std::string &self, const std::vector<std::string> &env,
                 PeerShading shading, const View &view, const std::string &name,
                 const std::string &source, const std::string &dir, const std::string &picture,
                 const TimingPlan &plan) {
    PeerRun run;
    std::string path = dir + "/" + name + "-peer.txt";
    // Old output must go first, or a child that fails early would seem to have delivered the
    // results of an earlier run.
    for (const char *suffix : {"", ".depth", ".grey"})
        std::remove((path + suffix).c_str());

    std::vector<std::string> envs;
    for (char **e = environ; *e; ++e) {
        std::string entry = *e;
        bool replaced = false;
        for (const std::string &change : env) {
            // The key keeps its '=', so a change to "LANG=" does not also drop "LANGUAGE=". Each
            // change has to be written as NAME=value.
            std::string key = change.substr(0, change.find('=') + 1);
            if (entry.compare(0, key.size(), key) == 0)
                replaced = true;
        }
        if (!replaced)
            envs.push_back(entry);
    }
    // A change with nothing after the '=' only removes the inherited variable, since it was
    // dropped above and is not added back.
    for (const std::string &change : env)
        if (change.back() != '=')
            envs.push_back(change);
    std::vector<std::string> args = {self,
                                     "--peer-child",
                                     "--name=" + name,
                                     "--source=" + source,
                                     "--out=" + path,
                                     "--min-frames=" + std::to_string(plan.min_frames),
                                     "--max-frames=" + std::to_string(plan.max_frames),
                                     "--min-seconds=" + std::to_string(plan.min_seconds),
                                     "--width=" + std::to_string(view.width),
                                     "--height=" + std::to_string(view.height)};
    if (shading == PeerShading::cpu_colours)
        args.push_back("--cpu-colours");
    if (!picture.empty())
        args.push_back("--picture=" + picture);
    // These arrays point into args and envs, which must not change again before the spawn; both
    // need a null pointer at the end.
    std::vector<char *> argv, envp;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string &e : envs)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawn returns an error number directly, with 0 for success.
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) {
        run.error = "cannot start " + self;
        return run;
    }
    int status = 0;
    // The files are read only after the child has ended, so they are no longer being written.
    waitpid(pid, &status, 0);

    std::ifstream report(path);
    std::string line;
    while (std::getline(report, line)) {
        std::istringstream in(line);
        std::string key;
        in >> key;
        // Each line is a key and its data. The renderer name and the error text take the rest of
        // the line, spaces included, the time lists run to the first thing that is no number, and
        // unknown keys are passed over.
        if (key == "renderer") {
            std::getline(in >> std::ws, run.renderer);
        } else if (key == "frames") {
            double ms;
            while (in >> ms)
                run.times.ms.push_back(ms);
        } else if (key == "fixed") {
            double ms;
            while (in >> ms)
                run.fixed.ms.push_back(ms);
        } else if (key == "error") {
            std::getline(in >> std::ws, run.error);
        }
    }
    // A message from the child itself is kept, as it says more than the exit status.
    if (run.error.empty() && (!WIFEXITED(status) || WEXITSTATUS(status) != 0))
        run.error = "peer child failed";
    // Opening at the end makes tellg give the file size. Without the file the vector stays empty,
    // which is not treated as an error; the same holds for the grey values.
    std::ifstream depth(path + ".depth", std::ios::binary | std::ios::ate);
    if (depth) {
        std::streamsize bytes = depth.tellg();
        depth.seekg(0);
        run.view_depth.resize(size_t(bytes) / sizeof(float));
        depth.read(reinterpret_cast<char *>(run.view_depth.data()), bytes);
    }
    std::ifstream grey(path + ".grey", std::ios::binary | std::ios::ate);
    if (grey) {
        std::streamsize bytes = grey.tellg();
        grey.seekg(0);
        run.grey.resize(size_t(bytes));
        grey.read(reinterpret_cast<char *>(run.grey.data()), bytes);
    }
    return run;
}

}  // namespace bench
