// SPDX-License-Identifier: MIT
// Byte offsets of the fields of an object record.  Records are
// `object_size` bytes and may start anywhere, so fields are reached through
// record_io.h rather than through the structs of the public header.
#pragma once

#include <cstddef>

namespace vv::obj {

constexpr size_t kind = 0;         // u16
constexpr size_t select_bits = 2;  // u16
constexpr size_t tag = 4;          // u16
constexpr size_t reserved = 6;     // u16
constexpr size_t depth_key = 8;    // i32
constexpr size_t value1 = 12;      // i32
constexpr size_t value2 = 16;      // i32

// Plate tail.
constexpr size_t vertex_count = 20;  // i32
constexpr size_t shade = 24;         // i32
constexpr size_t vertex_index = 28;  // i32 x vertex_count

// Vector tail.
constexpr size_t from_index = 20;  // i32
constexpr size_t to_index = 24;    // i32

// Text tail.
constexpr size_t anchor_index = 20;  // i32
constexpr size_t text = 24;          // bytes, zero-terminated

constexpr size_t header_size = 20;
constexpr size_t vector_size = 28;

}  // namespace vv::obj
