// SPDX-License-Identifier: MIT
#include "platform/text.h"

#include <cstring>

namespace vv::platform {

size_t text_length(const char *text) { return std::strlen(text); }

void text_copy(char *dest, const char *text, size_t length) {
    // The extra byte is the terminating zero: length 3 copies 4 bytes.
    std::memcpy(dest, text, length + 1);
}

}  // namespace vv::platform
