// PNG files of 0x00RRGGBB pixel planes.
#pragma once

#include <cstdint>

#include "atomic_file.h"

namespace render {

// Writes width x height pixels, rows `stride` pixels apart, as an 8-bit RGB
// PNG into the output (which the run commits with the others).  Throws
// input_error naming the file.
void write_png(OutputFile &file, const uint32_t *pixels, int32_t width, int32_t height,
               int32_t stride);

}  // namespace render
