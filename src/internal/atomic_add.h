// SPDX-License-Identifier: MIT
// Adding to a word that other threads add to at the same time.
#pragma once

#include <cstdint>

namespace vv {

// w += v as one relaxed atomic read-modify-write, wrapping as two's
// complement: std::atomic_ref<int32_t>(w).fetch_add(v, relaxed), through
// the compiler's builtin, since the C++ library of the WebAssembly build
// has no atomic_ref yet.
inline void atomic_add_relaxed(int32_t &w, int32_t v) { __atomic_fetch_add(&w, v, __ATOMIC_RELAXED); }

}  // namespace vv
