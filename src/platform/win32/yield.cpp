// SPDX-License-Identifier: MIT
#include "platform/yield.h"

#include <windows.h>

namespace vv::platform {

void yield_thread() { SwitchToThread(); }

}  // namespace vv::platform
