// SPDX-License-Identifier: MIT
// Access to fields of records that may lie at any byte offset.  Object
// records have a host-chosen size, so a record (and every field in it) can
// be unaligned; memcpy is the portable way to read and write such fields and
// compiles to a plain load or store on x86.
#pragma once

#include <bit>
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

namespace vv {

// The stored forms are little-endian on every build; records in memory are
// in the target's own byte order.  Where the two differ, the file
// operations turn each field around on its way in or out.
constexpr bool memory_is_stored_order = std::endian::native == std::endian::little;

// The stored form's words, little-endian whatever the target's order.
inline void put_le16(unsigned char *b, uint16_t v) {
    b[0] = uint8_t(v);
    b[1] = uint8_t(v >> 8);
}
inline void put_le32(unsigned char *b, uint32_t v) {
    b[0] = uint8_t(v);
    b[1] = uint8_t(v >> 8);
    b[2] = uint8_t(v >> 16);
    b[3] = uint8_t(v >> 24);
}
inline uint32_t get_le32(const unsigned char *b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// Reverses the bytes of the 16- or 32-bit field at byte offset off.
inline void swap_u16(void *base, size_t off) {
    auto *b = static_cast<unsigned char *>(base) + off;
    unsigned char t = b[0];
    b[0] = b[1];
    b[1] = t;
}
inline void swap_u32(void *base, size_t off) {
    auto *b = static_cast<unsigned char *>(base) + off;
    unsigned char t0 = b[0], t1 = b[1];
    b[0] = b[3];
    b[1] = b[2];
    b[2] = t1;
    b[3] = t0;
}

}  // namespace vv
