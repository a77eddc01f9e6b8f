// SPDX-License-Identifier: MIT
// Byte offsets of the fields of an object record.  Records are
// `object_size` bytes and may start anywhere, so fields are reached through
// record_io.h rather than through the structs of the public header; each
// offset is checked against those structs below.
#pragma once

#include <cstddef>

#include "vivavoru61.h"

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

static_assert(kind == offsetof(::object_header, kind));
static_assert(select_bits == offsetof(::object_header, select_bits));
static_assert(tag == offsetof(::object_header, tag));
static_assert(reserved == offsetof(::object_header, reserved));
static_assert(depth_key == offsetof(::object_header, depth_key));
static_assert(value1 == offsetof(::object_header, value1));
static_assert(value2 == offsetof(::object_header, value2));
static_assert(vertex_count == offsetof(::object_plate, vertex_count));
static_assert(shade == offsetof(::object_plate, shade));
static_assert(vertex_index == offsetof(::object_plate, vertex_index));
static_assert(from_index == offsetof(::object_vector, from_index));
static_assert(to_index == offsetof(::object_vector, to_index));
static_assert(anchor_index == offsetof(::object_text, anchor_index));
static_assert(text == offsetof(::object_text, text));
static_assert(header_size == sizeof(::object_header));
static_assert(vector_size == sizeof(::object_vector));

}  // namespace vv::obj
