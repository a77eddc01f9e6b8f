// SPDX-License-Identifier: MIT
// geom_get_file: opens a geometry file by name or by number (prefix and
// number in the file name) and keeps it only when it starts with the magic.
#include <cstdint>

#include "geomfile/geom_open.h"
#include "geomfile/geom_prefix.h"
#include "internal/record_io.h"
#include "platform/files.h"
#include "platform/name_format.h"
#include "vivavoru61.h"

namespace vv {

vv_file open_geometry_file(const char *dir, int32_t number, const char *name, geom_open_mode mode) {
    if (!dir) return VV_INVALID_FILE;
    namespace p = vv::platform;
    char path[p::name_room];
    bool fits = name ? p::compose_name(path, dir, name)
                     : p::compose_numbered_name(path, dir, vv::current_prefix().text, number);
    if (!fits) return VV_INVALID_FILE;

    // Only geom_get_file creates a missing file, as it always has; a read
    // leaves the folder as it found it.
    vv_file file = mode == geom_open_mode::create_shared ? p::file_open_shared(path)
                                                          : p::file_open_existing(path);
    if (file == VV_INVALID_FILE) return VV_INVALID_FILE;

    unsigned char head[4];
    p::file_rewind(file);
    size_t got = p::file_read(file, head, sizeof head);
    p::file_rewind(file);
    if (got < sizeof head || vv::get_le32(head) != GEOM_MAGIC) {
        p::file_close(file);
        return VV_INVALID_FILE;
    }
    return file;
}

}  // namespace vv

extern "C" {

VV_API vv_file VV_CALL geom_get_file(const char *dir, int32_t number, const char *name) {
    return vv::open_geometry_file(dir, number, name, vv::geom_open_mode::create_shared);
}

}  // extern "C"
