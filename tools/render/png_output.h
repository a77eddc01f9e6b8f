// SPDX-License-Identifier: MIT
// PNG files of pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture.h"

namespace render {

// The picture as PNG bytes: 8-bit RGB, or RGBA with `alpha`, unfiltered
// rows.  `level` is zlib's, 0..9.
std::vector<uint8_t> encode_png(const Picture &picture, bool alpha, int level);

}  // namespace render
