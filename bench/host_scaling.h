// SPDX-License-Identifier: MIT
// K hosts on K threads (hosts.h) against K processes and llvmpipe, and the
// table of how they scale.
#pragma once

#include "options.h"

namespace bench {

void run_host_scaling(const Options &opt);

}  // namespace bench
