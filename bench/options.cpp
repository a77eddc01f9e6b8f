// SPDX-License-Identifier: MIT
#include "options.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace bench {
namespace {

// Turns the command line into an Options value, one argument at a time, and keeps what it does not
// know for Google Benchmark. Options with a value go through take, which accepts only the exact
// form key=value and leaves its output alone otherwise, so a chain of calls can stop at the first
// match. listed is the separate test for the comma-separated name lists stored here as plain text.
bool take(const char *arg, const char *key, std::string *value) {
    size_t n = std::strlen(key);
    // The '=' must follow the key directly, so "--picture" does not claim "--pictures=DIR".
    if (std::strncmp(arg, key, n) != 0 || arg[n] != '=')
        return false;
    *value = arg + n + 1;
    return true;
}

}  // namespace

// Compares whole names between commas, so "ico" does not match an entry "ico5". For "a,b" the
// pieces start at 0 and 2, and the next start, 4, lies past the size of 3 and ends the loop.
bool listed(const std::string &list, const std::string &name) {
    if (list.empty())
        return true;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        if (list.compare(start, end - start, name) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

Options parse_options(int argc, char **argv, std::vector<char *> *rest) {
    Options opt;
    rest->assign(1, argv[0]);
    // Arguments apply from left to right, so the last of two equal options wins. Numbers go
    // through atoi and its relatives, which give 0 for text that is no number; only rounds is
    // raised to at least 1. The branch with an empty body is complete, as take has already stored
    // the value.
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i];
        std::string v;
        if (std::strcmp(a, "--peer-child") == 0)
            opt.child = true;
        else if (std::strcmp(a, "--host-child") == 0)
            opt.host_child = true;
        else if (take(a, "--start-at", &v))
            opt.start_at = std::atoll(v.c_str());
        else if (take(a, "--name", &opt.name) || take(a, "--source", &opt.source) ||
                 take(a, "--out", &opt.out) || take(a, "--bunny", &opt.bunny) ||
                 take(a, "--models", &opt.models) || take(a, "--picture", &opt.picture) ||
                 take(a, "--pictures", &opt.pictures) || take(a, "--meshes", &opt.meshes) ||
                 take(a, "--scaling-cases", &opt.scaling_cases))
            ;
        else if (take(a, "--rounds", &v))
            opt.rounds = std::max(1, std::atoi(v.c_str()));
        else if (take(a, "--width", &v))
            opt.view.width = std::atoi(v.c_str());
        else if (take(a, "--height", &v))
            opt.view.height = std::atoi(v.c_str());
        else if (std::strcmp(a, "--cpu-colours") == 0)
            opt.shading = PeerShading::cpu_colours;
        else if (take(a, "--min-frames", &v))
            opt.plan.min_frames = std::atoi(v.c_str());
        else if (take(a, "--max-frames", &v))
            opt.plan.max_frames = std::atoi(v.c_str());
        else if (take(a, "--min-seconds", &v))
            opt.plan.min_seconds = std::atof(v.c_str());
        else if (std::strcmp(a, "--skip-micro") == 0)
            opt.micro = false;
        else if (std::strcmp(a, "--skip-frames") == 0)
            opt.frames = false;
        else if (std::strcmp(a, "--skip-peers") == 0)
            opt.peers = false;
        else if (std::strcmp(a, "--stages") == 0)
            opt.stages = true;
        else if (std::strcmp(a, "--skip-scaling") == 0)
            opt.scaling = false;
        else if (std::strcmp(a, "--skip-threads") == 0)
            opt.threads = false;
        else if (std::strcmp(a, "--quick") == 0) {
            // Overwrites only these two fields, so a --min-frames or --min-seconds after --quick
            // still takes effect, while one before it is lost.
            opt.plan.min_frames = 5;
            opt.plan.min_seconds = 0.2;
        } else
            rest->push_back(argv[i]);
    }
    return opt;
}

}  // namespace bench
