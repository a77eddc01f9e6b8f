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

// Writes the bytes to a temporary file beside `path` that is renamed over
// it once complete, so a failed run never leaves a partial file.  Throws
// input_error naming the file.
void write_file(const std::string &path, const std::vector<uint8_t> &bytes);

}  // namespace render
