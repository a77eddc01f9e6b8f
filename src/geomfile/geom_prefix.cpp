// SPDX-License-Identifier: MIT
// The prefix of numbered geometry-file names, one value for the whole
// library, and geom_set_prefix that changes it.
#include "geomfile/geom_prefix.h"

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>

#include "internal/thread_slots.h"
#include "platform/text.h"
#include "vivavoru61.h"

namespace {

constexpr size_t prefix_limit = 4;

// The prefix and its zero fill the library's fixed 8-byte area, which is
// held as one atomic word: a setting on one thread and a name composed on
// another see the whole old or the whole new text, never a mix, and no lock
// is taken.
static_assert(sizeof(vv::geom_prefix_text) == sizeof(uint64_t));
static_assert(std::atomic<uint64_t>::is_always_lock_free);

// The compiler's bit cast: the C++ library of the WebAssembly build has no
// std::bit_cast yet.
constexpr uint64_t pack(const vv::geom_prefix_text &p) { return __builtin_bit_cast(uint64_t, p); }
constexpr vv::geom_prefix_text unpack(uint64_t word) {
    return __builtin_bit_cast(vv::geom_prefix_text, word);
}

constexpr vv::geom_prefix_text initial{"geom"};
std::atomic<uint64_t> stored_prefix{pack(initial)};


}  // namespace

namespace vv {

geom_prefix_text current_prefix() {
    uint64_t word = stored_prefix.load(std::memory_order_relaxed);
    if (unpack(word).text[0] == '\0') {
        // Put "geom" back, unless another thread has just set a prefix:
        // then that one is the stored prefix (and word now holds it).
        if (stored_prefix.compare_exchange_strong(word, pack(initial), std::memory_order_relaxed) ||
            unpack(word).text[0] == '\0')
            return initial;
    }
    return unpack(word);
}

}  // namespace vv

extern "C" {

VV_API const char *VV_CALL geom_set_prefix(const char *prefix) {
    vv::geom_prefix_text p = initial;
    if (prefix) {
        const size_t length = vv::platform::text_length(prefix);
        p = vv::geom_prefix_text{};
        if (length <= prefix_limit)
            vv::platform::text_copy(p.text, prefix, length);
        else
            std::memcpy(p.text, prefix, prefix_limit);
    }
    stored_prefix.store(pack(p), std::memory_order_relaxed);
    // The result is this thread's copy of what it stored: the text stays as
    // the caller was told until the thread's own next call.
    auto *copy = static_cast<vv::geom_prefix_text *>(
        vv::platform::thread_block_of(vv::geom_prefix_slot, sizeof p));
    if (!copy) return nullptr;
    *copy = p;
    return copy->text;
}

}  // extern "C"
