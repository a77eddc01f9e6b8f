// SPDX-License-Identifier: MIT
#include "platform/name_format.h"

#include <cstdio>

namespace vv::platform {

// snprintf reports the full length it wanted, so a name that does not fit is
// recognised without being composed anywhere else.
bool compose_name(char (&out)[name_room], const char *dir, const char *name) {
    int n = std::snprintf(out, name_room, "%s%s", dir, name);
    if (n >= 0 && size_t(n) < name_room) return true;
    out[0] = '\0';
    return false;
}

bool compose_numbered_name(char (&out)[name_room], const char *dir, const char *prefix,
                           int32_t number) {
    int n = std::snprintf(out, name_room, "%s%s%04d.dba", dir, prefix, int(number));
    if (n >= 0 && size_t(n) < name_room) return true;
    out[0] = '\0';
    return false;
}

}  // namespace vv::platform
