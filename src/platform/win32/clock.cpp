// SPDX-License-Identifier: MIT
#include "platform/clock.h"

#include <windows.h>

namespace vv::platform {

// Scales the performance counter's ticks to milliseconds: 5,000,000 ticks at 10,000,000 per second
// give 500.0. A frequency of 0 gives 0.0 instead of a division by zero.
double clock_ms() {
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart > 0
               ? static_cast<double>(count.QuadPart) * 1e3 / static_cast<double>(frequency.QuadPart)
               : 0.0;
}

}  // namespace vv::platform
