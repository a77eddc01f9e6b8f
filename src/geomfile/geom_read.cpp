// SPDX-License-Identifier: MIT
// geom_get_file_ptr and geom_get_info: a geometry file, or its 64-byte
// header, read whole into memory, into the host's buffer when it is large
// enough and into a new block otherwise.
#include <cstdint>
#include <cstdlib>

#include "geomfile/geom_open.h"
#include "platform/files.h"
#include "internal/capacity_registry.h"
#include "vivavoru61.h"

namespace {

constexpr uint32_t header_amount = 64;

// A buffer handed in is reused only when the caller's size variable says it
// holds the amount, and for a buffer of the library's own, returned by an
// earlier read (one of the last remembered_buffers), when also what was
// allocated for it does.  Without a size variable nothing says how large the
// block is (the registry does not either: a buffer the host freed stays
// entered, and a block of the host's may later lie at its address), so the
// block is replaced.
bool buffer_holds(const void *buffer, const uint32_t *size, uint32_t amount) {
    if (!buffer || !size || *size < amount) return false;
    const int64_t known = vv::known_bytes(vv::block_kind::buffer, buffer);
    return known < 0 || known >= amount;
}

// Releases a buffer that the caller handed in or that this call allocated.
void release_buffer(void *buffer) {
    vv::forget_block(buffer);
    std::free(buffer);
}

}  // namespace

extern "C" {

VV_API void *VV_CALL geom_get_file_ptr(const char *dir, int32_t number, const char *name,
                                       int32_t header_only, void *buffer, uint32_t *size) {
    namespace p = vv::platform;
    vv_file file = vv::open_geometry_file(dir, number, name, vv::geom_open_mode::read_existing);
    if (file == VV_INVALID_FILE) return nullptr;

    uint32_t file_bytes = p::file_size(file);
    if (file_bytes == 0) {
        p::file_close(file);
        return nullptr;
    }
    uint32_t amount = header_only ? header_amount : file_bytes;

    void *dest = buffer;
    if (!buffer_holds(buffer, size, amount)) {
        release_buffer(buffer);
        if (size) *size = amount;
        dest = std::malloc(amount);
        if (dest && !vv::remember_block(vv::block_kind::buffer, dest, amount)) {
            std::free(dest);
            dest = nullptr;
        }
        if (!dest) {
            p::file_close(file);
            return nullptr;
        }
    }

    p::file_rewind(file);
    if (p::file_read(file, dest, amount) < amount) {
        release_buffer(dest);
        dest = nullptr;
    }
    p::file_close(file);
    return dest;
}

VV_API void *VV_CALL geom_get_info(const char *dir, int32_t number, const char *name) {
    return geom_get_file_ptr(dir, number, name, 0, nullptr, nullptr);
}

}  // extern "C"
