// SPDX-License-Identifier: MIT
// The scaling matrix of whole frames by window and by mesh size.
#pragma once

#include "options.h"

namespace bench {

// The cases listed in opt.scaling_cases (all when empty), and their table.
void run_scaling(const Options &opt);

}  // namespace bench
