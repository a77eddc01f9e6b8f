// SPDX-License-Identifier: MIT
// A malloc that fails on request, for the library's objects linked with
// -Wl,--wrap=malloc,--wrap=calloc,--wrap=realloc (GCC may turn a malloc
// and a memset into calloc).  While armed it counts the allocations and
// fails exactly the n-th; disarmed, it is the plain allocator.
#pragma once

#include <cstddef>

namespace failing_allocator {

// Fails the n-th allocation from now on (n >= 1).
void arm(long n);

// Stops failing; returns how many allocations were asked for while armed.
long disarm();

}  // namespace failing_allocator
