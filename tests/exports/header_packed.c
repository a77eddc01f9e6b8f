/* SPDX-License-Identifier: MIT */
/* A host whose compiler packs the records differently from the library must
 * fail to compile: the header's layout checks see it.  (The test expects this
 * file not to compile.) */
#pragma pack(push, 1)
#include "vivavoru61.h"
#pragma pack(pop)
