// SPDX-License-Identifier: MIT
// What the bench runs on, read from the system itself, so that every table
// says which machine it describes.
#pragma once

#include <string>

namespace bench {

// One line: processor model, online cores, caches per core and shared, the
// vector levels of the floor loops it can run.  "L1d 48K, L2 1024K per
// core; L3 32768K shared by 15" style, from /proc/cpuinfo and
// /sys/devices/system/cpu/cpu0/cache.
std::string machine_description();

}  // namespace bench
