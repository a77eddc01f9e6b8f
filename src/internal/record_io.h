// Access to fields of records that may lie at any byte offset.  Object
// records have a host-chosen size, so a record (and every field in it) can
// be unaligned; memcpy is the portable way to read and write such fields and
// compiles to a plain load or store on x86.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vv {

inline int32_t load_i32(const void *base, size_t off) {
    int32_t v;
    std::memcpy(&v, static_cast<const unsigned char *>(base) + off, sizeof v);
    return v;
}
inline void store_i32(void *base, size_t off, int32_t v) {
    std::memcpy(static_cast<unsigned char *>(base) + off, &v, sizeof v);
}
inline uint16_t load_u16(const void *base, size_t off) {
    uint16_t v;
    std::memcpy(&v, static_cast<const unsigned char *>(base) + off, sizeof v);
    return v;
}
inline void store_u16(void *base, size_t off, uint16_t v) {
    std::memcpy(static_cast<unsigned char *>(base) + off, &v, sizeof v);
}

}  // namespace vv
