// SPDX-License-Identifier: MIT
// Plain 8-bit texts, as the platform's own text calls handle them.
#pragma once

#include <cstddef>

namespace vv::platform {

// Number of characters before the terminating zero byte.
size_t text_length(const char *text);

// Copies text and its terminating zero byte to dest.  length is the value
// text_length gave for it; the caller has made sure dest holds length + 1
// bytes.
void text_copy(char *dest, const char *text, size_t length);

}  // namespace vv::platform
