// SPDX-License-Identifier: MIT
// JPEG files of pictures.
#pragma once

#include <cstdint>
#include <vector>

#include "picture.h"

namespace render {

// The picture as baseline JPEG bytes (libjpeg), 8-bit RGB at `quality`
// 1..100; JPEG has no alpha, so the picture is taken as opaque.  Throws
// std::bad_alloc or std::runtime_error.
std::vector<uint8_t> encode_jpeg(const Picture &picture, int quality);

}  // namespace render
