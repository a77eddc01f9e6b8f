// SPDX-License-Identifier: MIT
#include "support/test_support.h"

#include <cstdlib>
#include <cstring>

namespace vv_test {

// Allocates at least one byte, so null means failure even for zero bytes.
void *dirty_malloc(size_t bytes) {
    void *p = std::malloc(bytes ? bytes : 1);
    if (p) std::memset(p, 0xA5, bytes);
    return p;
}

}  // namespace vv_test
