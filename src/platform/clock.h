// SPDX-License-Identifier: MIT
// A steady clock for the frame engine's stage times.
#pragma once

namespace vv::platform {

// Milliseconds since some fixed moment of the process, never going back.
double clock_ms();

}  // namespace vv::platform
