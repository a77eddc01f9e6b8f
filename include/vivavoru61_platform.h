/*
 * SPDX-License-Identifier: MIT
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
 * 1920 x 1080; a width or height below 1 is stored as 1.  One value for the
 * whole process, stored as one atomic word with both sizes: a thread sizing
 * a z-buffer meanwhile sees the old or the new size, never a mix. */
VV_API void VV_CALL platform_set_screen_size(int32_t width, int32_t height);

/*
 * Device contexts.  On POSIX, displist_draw_plate draws into a device
 * context of the library's own over a pixel buffer of the host, laid out like
 * a 32-bit top-down DIB: row y starts stride bytes after row y - 1, and each
 * pixel is a little-endian word 0x00RRGGBB.  It fills exactly the pixels GDI
 * fills for the same points (alternate fill mode; without a pen the right and
 * bottom boundaries stay out; a solid pen draws the outline one pixel wide as
 * GDI does), clipped to the buffer.  The COLORREF colours (0x00BBGGRR) become
 * the pixel colour directly; the palette flags of their top byte are ignored,
 * a 32-bit surface has no palette.  Any coordinates are accepted: nothing is
 * ever written outside the buffer.
 */

/* A device context over width x height pixels at pixels, stride bytes per row.
 * The buffer stays the host's and must hold (height - 1) x stride + 4 x width
 * bytes while the context is used.  The new context has a solid black pen,
 * as a new GDI context has.  Null when pixels is null, width or height is below
 * 1, stride is below 4 x width or not a multiple of 4, or memory is short. */
VV_API platform_dc *VV_CALL platform_dc_create(uint32_t *pixels, int32_t width,
                                               int32_t height, int32_t stride);

/* Selects the pen that outlines plates drawn with a nonzero outline switch:
 * with solid 0 none, otherwise a solid one-pixel pen of colorref (0x00BBGGRR).
 * A null dc is a harmless no-op. */
VV_API void VV_CALL platform_dc_set_pen(platform_dc *dc, int32_t solid,
                                        uint32_t colorref);

/* Releases the context (not the host's pixels) and nulls *ref.  A null ref or
 * a null *ref is a harmless no-op. */
VV_API void VV_CALL platform_dc_destroy(platform_dc **ref);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* VIVAVORU61_PLATFORM_H */
