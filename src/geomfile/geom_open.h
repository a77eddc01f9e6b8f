// SPDX-License-Identifier: MIT
// Opening a geometry file by name or by number, kept only when it starts
// with the magic: the one opener of geom_get_file, the reads and the
// information writer.
#pragma once

#include <cstdint>

#include "vivavoru61.h"

namespace vv {

enum class geom_open_mode {
    create_shared,  // read and write, a missing file created empty (geom_get_file)
    read_existing,  // read only, a missing file left missing (the reads)
};

// The open handle at offset 0 when the composed name fits and the file begins
// with GEOM_MAGIC; otherwise VV_INVALID_FILE, with the handle closed.
vv_file open_geometry_file(const char *dir, int32_t number, const char *name, geom_open_mode mode);

}  // namespace vv
