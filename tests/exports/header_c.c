/* SPDX-License-Identifier: MIT */
/* The public headers compile as plain C; this file is built as C. */
#include "vivavoru61.h"
#include "vivavoru61_frame.h"
#if !defined(_WIN32)
#include "vivavoru61_platform.h"
#endif

int header_c_record_sizes(void) {
    return (int)(sizeof(point_rec) + sizeof(clip_vertex) + sizeof(clip_point));
}
