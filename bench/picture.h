// SPDX-License-Identifier: MIT
// PNG pictures of frame 0, to look at what both renderers drew.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

// Writes width x height pixels of 0x00BBGGRR (byte order R, G, B, unused)
// as an RGB PNG; false when the file cannot be written.
bool write_png(const std::string &path, const uint32_t *pixels, int32_t width, int32_t height);

}  // namespace bench
