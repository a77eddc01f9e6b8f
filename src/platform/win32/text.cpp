// SPDX-License-Identifier: MIT
#include "platform/text.h"

#include <windows.h>

namespace vv::platform {

size_t text_length(const char *text) { return static_cast<size_t>(lstrlenA(text)); }

void text_copy(char *dest, const char *text, size_t length) {
    (void)length;  // lstrcpyA finds the end itself; the caller sized dest
    lstrcpyA(dest, text);
}

}  // namespace vv::platform
