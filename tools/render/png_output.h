// PNG files of 0x00RRGGBB pixel planes.
#pragma once

#include <cstdint>
#include <string>

namespace render {

// Writes width x height pixels, rows `stride` pixels apart, as an 8-bit RGB
// PNG.  The image goes to a temporary file beside `path` that is renamed
// over it once complete, so a failed run never leaves a partial image.
// Throws input_error naming the file.
void write_png(const std::string &path, const uint32_t *pixels, int32_t width,
               int32_t height, int32_t stride);

}  // namespace render
