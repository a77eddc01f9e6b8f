// The prefix of numbered geometry-file names, one value for the whole
// library, and geom_set_prefix that changes it.
#include "geomfile/geom_prefix.h"

#include <cstring>

#include "platform/text.h"
#include "vivavoru61.h"

namespace {

// At most 4 characters and the zero, in the fixed 8-byte area the library
// shares between all callers.
char stored_prefix[8] = "geom";
constexpr size_t prefix_limit = 4;

}  // namespace

namespace vv {

const char *geom_current_prefix() {
    if (stored_prefix[0] == '\0') platform::text_copy(stored_prefix, "geom", 4);
    return stored_prefix;
}

}  // namespace vv

extern "C" {

VV_API const char *VV_CALL geom_set_prefix(const char *prefix) {
    if (!prefix) {
        vv::platform::text_copy(stored_prefix, "geom", 4);
        return stored_prefix;
    }
    size_t length = vv::platform::text_length(prefix);
    if (length <= prefix_limit) {
        vv::platform::text_copy(stored_prefix, prefix, length);
    } else {
        std::memcpy(stored_prefix, prefix, prefix_limit);
        stored_prefix[prefix_limit] = '\0';
    }
    return stored_prefix;
}

}  // extern "C"
