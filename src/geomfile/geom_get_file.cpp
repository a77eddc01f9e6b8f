// SPDX-License-Identifier: MIT
// geom_get_file: opens a geometry file by name or by number (prefix and
// number in the file name) and keeps it only when it starts with the magic.
#include <cstdint>

#include "geomfile/geom_prefix.h"
#include "internal/record_io.h"
#include "platform/files.h"
#include "platform/name_format.h"
#include "vivavoru61.h"

extern "C" {

VV_API vv_file VV_CALL geom_get_file(const char *dir, int32_t number, const char *name) {
    if (!dir) return VV_INVALID_FILE;
    namespace p = vv::platform;
    char path[p::name_room];
    bool fits = name ? p::compose_name(path, dir, name)
                     : p::compose_numbered_name(path, dir, vv::current_prefix().text, number);
    if (!fits) return VV_INVALID_FILE;

    vv_file file = p::file_open_shared(path);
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

}  // extern "C"
