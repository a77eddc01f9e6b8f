// SPDX-License-Identifier: MIT
// Giving up the rest of the thread's time slice, for the library's short
// internal lock while another thread holds it.
#pragma once

namespace vv::platform {

void yield_thread();

}  // namespace vv::platform
