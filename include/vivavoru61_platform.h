/*
 * vivavoru61 -- additions of the POSIX build.
 *
 * The Windows DLL takes its screen size and device contexts from the system.
 * A POSIX host has no such calls, so this header gives it the small settings
 * the library needs instead.  It is not available in the Windows build.
 */
#ifndef VIVAVORU61_PLATFORM_H
#define VIVAVORU61_PLATFORM_H

#include "vivavoru61.h"

#if defined(_WIN32)
#  error "vivavoru61_platform.h belongs to the POSIX build"
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The screen size that zbuffer_get_size sizes the planes for.  Defaults to
 * 1920 x 1080; a width or height below 1 is stored as 1. */
VV_API void VV_CALL platform_set_screen_size(int32_t width, int32_t height);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* VIVAVORU61_PLATFORM_H */
