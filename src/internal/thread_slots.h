// SPDX-License-Identifier: MIT
// Who keeps what in the calling thread's blocks (platform/thread_blocks.h):
// one slot each, listed here so that no two callers take the same.
#pragma once

#include <cstddef>

#include "platform/thread_blocks.h"

namespace vv {

// The polygon engine's work tables for polygons too large for the stack
// (zbuffer/zb_work.h).
constexpr size_t scan_tables_slot = 0;
// The copy of the geometry-file prefix that geom_set_prefix hands back.
constexpr size_t geom_prefix_slot = 1;

constexpr size_t thread_slots_used = 2;
static_assert(thread_slots_used <= platform::thread_block_slots);

}  // namespace vv
