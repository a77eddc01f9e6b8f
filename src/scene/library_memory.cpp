// SPDX-License-Identifier: MIT
// vv_malloc and vv_free: the heap of the library's own C runtime, for hosts
// of another one (a Windows host built with MSVC links the UCRT, while the
// DLLs take malloc and free from msvcrt.dll), so that whatever the library
// frees or hands back to be freed comes from and goes to one heap.
#include <cstdlib>

#include "internal/capacity_registry.h"
#include "vivavoru61.h"

extern "C" {

VV_API void *VV_CALL vv_malloc(size_t bytes) {
    // A block of 0 bytes is still a block: null means memory is short.
    return std::malloc(bytes ? bytes : 1);
}

VV_API void VV_CALL vv_free(void *block) {
    // Forgotten first, as the library's own releases do: a table or buffer
    // of the library's must not leave its capacity recorded for the next
    // block at its address.
    vv::release_table(block);
}

}  // extern "C"
