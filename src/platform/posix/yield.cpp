// SPDX-License-Identifier: MIT
#include "platform/yield.h"

#include <sched.h>

namespace vv::platform {

void yield_thread() { sched_yield(); }

}  // namespace vv::platform
