// SPDX-License-Identifier: MIT
#include "targets.h"

#include <cstdio>
#include <vector>

namespace bench {
namespace {

// Collects values with their limits in one process-wide list and prints them in the order added; a
// value equal to its limit counts as met in both kinds.
struct Target {
    std::string what;
    double value;
    double limit;
    bool at_least = false;
    bool met() const { return at_least ? value >= limit : value <= limit; }
};

std::vector<Target> targets;

}  // namespace

void add_target(const std::string &what, double value, double limit, bool at_least) {
    targets.push_back({what, value, limit, at_least});
}

// The list is not emptied, so a second call prints it again.
void report_targets() {
    std::printf("\n== targets\n");
    for (const Target &t : targets)
        std::printf("%-7s %s: %.2f (%s %.2f)\n", t.met() ? "met" : "MISSED", t.what.c_str(),
                    t.value, t.at_least ? "at least" : "at most", t.limit);
}

}  // namespace bench
