// SPDX-License-Identifier: MIT
// Composition of geometry-file names.  Names are composed into a buffer of
// name_room characters, the Windows path limit with its terminating zero; a
// name that would not fit is refused rather than cut short, since a
// shortened name is another file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vv::platform {

constexpr size_t name_room = 260;

// dir followed by name ("%s%s").  False, with out holding an empty text, when
// the result needs more than name_room characters.
bool compose_name(char (&out)[name_room], const char *dir, const char *name);

// dir, prefix, number as at least four digits with leading zeros, ".dba"
// ("%s%s%04d.dba").  False, with out empty, when it does not fit.
bool compose_numbered_name(char (&out)[name_room], const char *dir, const char *prefix,
                           int32_t number);

}  // namespace vv::platform
