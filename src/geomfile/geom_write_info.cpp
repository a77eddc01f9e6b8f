// SPDX-License-Identifier: MIT
// geom_write_info: the information record and its entries written over the
// start of an existing geometry file, in the stored little-endian form.
#include <cstdint>

#include "internal/record_io.h"
#include "platform/files.h"
#include "vivavoru61.h"

namespace {

constexpr size_t entry_bytes = 76;

}  // namespace

extern "C" {

VV_API int32_t VV_CALL geom_write_info(const char *dir, int32_t number, const char *name,
                                       const geom_info *info) {
    namespace p = vv::platform;
    // An information record that cannot be written as it stands (none, a
    // negative count, entries missing) is refused before any file is opened,
    // so such a call touches no file, a missing one included.
    if (!info || info->entry_count < 0 || (!info->entries && info->entry_count != 0)) return 0;
    vv_file file = geom_get_file(dir, number, name);
    if (file == VV_INVALID_FILE) return -1;

    // The header is laid out field by field: the in-memory record is wider
    // where pointers are 8 bytes.  The entries slot is stored as 0: readers
    // never use it, and an address of the writing process would make the
    // same record give different files in different runs.
    unsigned char head[12];
    vv::put_le32(head, info->magic);
    vv::put_le16(head + 4, uint16_t(info->entry_count));
    vv::put_le16(head + 6, info->reserved);
    vv::put_le32(head + 8, 0);
    p::file_rewind(file);
    bool written = p::file_write(file, head, sizeof head);
    size_t entries = size_t(info->entry_count) * entry_bytes;
    if (written && entries) written = p::file_write(file, info->entries, entries);
    bool closed = p::file_close(file);
    return written && closed ? 1 : 0;
}

}  // extern "C"
