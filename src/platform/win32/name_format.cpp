// SPDX-License-Identifier: MIT
#include "platform/name_format.h"

#include <windows.h>

#include "platform/text.h"

namespace vv::platform {

namespace {

// wsprintfA takes no buffer size (it stops at 1024 characters), so the
// lengths are measured first: the texts must leave room for the longest
// number ("-2147483648", 11 characters) and ".dba" before anything is
// composed, into a scratch buffer that holds every such result, whose length
// is then checked against the real limit.
constexpr size_t longest_number = 11;
constexpr size_t scratch_room = name_room + longest_number + 4;

}  // namespace

bool compose_name(char (&out)[name_room], const char *dir, const char *name) {
    out[0] = '\0';
    if (text_length(dir) + text_length(name) >= name_room) return false;
    wsprintfA(out, "%s%s", dir, name);
    return true;
}

bool compose_numbered_name(char (&out)[name_room], const char *dir, const char *prefix,
                           int32_t number) {
    out[0] = '\0';
    if (text_length(dir) + text_length(prefix) >= name_room) return false;
    char scratch[scratch_room];
    int n = wsprintfA(scratch, "%s%s%04d.dba", dir, prefix, int(number));
    if (n < 0 || size_t(n) >= name_room) return false;
    lstrcpyA(out, scratch);
    return true;
}

}  // namespace vv::platform
