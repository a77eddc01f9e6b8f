// SPDX-License-Identifier: MIT
// The bench's targets: each table adds the ratios it holds a target for,
// and the run ends with the list of them, met or missed.
#pragma once

#include <string>

namespace bench {

// A target: value against limit, met when value <= limit (or >= limit for
// the "at least" kind).
void add_target(const std::string &what, double value, double limit, bool at_least = false);

void report_targets();

}  // namespace bench
