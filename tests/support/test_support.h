// SPDX-License-Identifier: MIT
// Helpers shared by the test suites.
#pragma once

#include <cstddef>

namespace vv_test {

// malloc that fills the new block with 0xA5 bytes, so that a test is never
// fooled by memory that happens to be zero.
void *dirty_malloc(size_t bytes);

}  // namespace vv_test
