// SPDX-License-Identifier: MIT
// Coverage: which pixels of a frame something was drawn on.
#pragma once

#include <cstdint>

#include "picture.h"

namespace render {

// The colour plane of a z-buffer as a picture: a pixel whose depth is still
// ZB_EMPTY_DEPTH was drawn on by no plate or vector; with `transparent` it
// gets alpha 0, otherwise every pixel is opaque.
Picture picture_from_depth(const uint32_t *colour, const int32_t *depth, int32_t width,
                           int32_t height, bool transparent);

// A device-context canvas as a picture.  Pixels still holding `unwritten`
// (a value with a top byte, which no drawn colour has) become the
// background, with alpha 0 when `transparent`.
Picture picture_from_canvas(const uint32_t *canvas, int32_t width, int32_t height,
                            uint32_t unwritten, uint32_t background, bool transparent);

}  // namespace render
