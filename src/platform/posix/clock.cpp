// SPDX-License-Identifier: MIT
#include "platform/clock.h"

#include <time.h>

namespace vv::platform {

// Milliseconds as a double from the monotonic clock, so setting the system time leaves differences
// intact.
double clock_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

}  // namespace vv::platform
