/*
 * Reports how many bytes malloc really set aside for a block.
 */
#include "platform/memory.h"

#include <malloc.h>

namespace vv::platform {

size_t usable_size(const void *block) {
    return block ? malloc_usable_size(const_cast<void *>(block)) : 0;
}

}  // namespace vv::platform
