// SPDX-License-Identifier: MIT
// The library's own allocations, by address: every point and object table
// that point_init, object_init or a loader allocated, and every buffer that
// a geometry-file read returned, with the bytes it holds.  The tables
// themselves do not record their capacity; this is where the library keeps
// it, so that a count or an index beyond one of its own tables is refused
// instead of reaching past the block.  Tables and buffers of anybody else
// (host malloc, static or stack arrays, a table inside a larger host
// record, a block of another C runtime) are never entered: the host keeps
// within those, and nobody is asked about them.
//
// Different threads use different display lists at once, so the registry
// is shared: entries change under a lock, lookups take none (one load of
// the current array and a short probe, inline), so the lookup that every
// table operation and per-frame walk makes once per call costs about what
// reading a few fields does.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace vv {

enum class block_kind {
    table,   // point and object tables
    buffer,  // geometry-file buffers, which the host frees itself
};

// Enters block of bytes bytes, replacing what was known at that address
// (a geometry buffer the host freed and the allocator handed out again).
// False when the registry cannot grow: the caller then releases the block
// and fails as if the block itself could not be allocated.
bool remember_block(block_kind kind, void *block, size_t bytes);

// Forgets block, of either kind; called before the library releases it.
void forget_block(const void *block);

// The bytes of the library's block of that kind starting exactly at block,
// or -1 when the library did not allocate one there.
inline int64_t known_bytes(block_kind kind, const void *block);

// malloc of a table that is entered at once (null when either fails), and
// its release: forgotten, then freed.  A null table is fine to release.
void *allocate_table(size_t bytes);
void release_table(void *table);

// ---- the registry itself --------------------------------------------------

// An open-addressing set of addresses with linear probing.  A slot's key is
// 0 while empty and 1 once its entry was removed (malloc blocks are aligned,
// so no block starts at either).
struct capacity_slot {
    std::atomic<uintptr_t> key{0};
    std::atomic<size_t> bytes{0};
};

// One array of slots.  When it fills up a larger one replaces it; the old
// one stays allocated (and reachable through `older`) because a lookup on
// another thread may still be probing it.  Its entries are those of the new
// array as of the switch, so such a lookup still finds its own block: a
// thread looks up only blocks it allocated or was handed after their
// allocation, which happened before it could load the older array.
struct capacity_slots {
    size_t mask;  // slots - 1, slots a power of two
    int shift;    // 64 - log2(slots): the hash takes the product's top bits
    capacity_slots *older;
    capacity_slot *slots() { return reinterpret_cast<capacity_slot *>(this + 1); }

    size_t home(uintptr_t key) const {
        // Fibonacci hashing of the address without its always-zero low bits.
        return size_t((uint64_t(key >> 4) * 0x9E3779B97F4A7C15ull) >> shift);
    }
};

// The writers' lock: a flag that needs no construction or destruction, so
// the registry is ready before any host code runs and still there while a
// host's static destructors release tables.  Writers hold it for a few
// stores (and, rarely, the allocation of a larger array).
class registry_lock {
public:
    void lock();
    void unlock() { flag_.clear(std::memory_order_release); }

private:
    std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
};

class capacity_registry {
public:
    static constexpr uintptr_t empty_key = 0;
    static constexpr uintptr_t removed_key = 1;

    bool find(uintptr_t key, size_t &bytes) const {
        capacity_slots *a = current_.load(std::memory_order_acquire);
        if (!a) return false;
        capacity_slot *s = a->slots();
        for (size_t i = a->home(key);; i = (i + 1) & a->mask) {
            uintptr_t k = s[i].key.load(std::memory_order_acquire);
            if (k == key) {
                bytes = s[i].bytes.load(std::memory_order_relaxed);
                return true;
            }
            if (k == empty_key) return false;
        }
    }

    bool insert(uintptr_t key, size_t bytes);
    void erase(uintptr_t key);

private:
    static capacity_slot *locate(capacity_slots *a, uintptr_t key);
    capacity_slots *grown(capacity_slots *old);

    std::atomic<capacity_slots *> current_{nullptr};
    registry_lock lock_;
    size_t used_ = 0;  // slots of the current array not empty
    size_t live_ = 0;  // entries
};

extern capacity_registry table_registry;
extern capacity_registry buffer_registry;

inline int64_t known_bytes(block_kind kind, const void *block) {
    size_t bytes;
    const capacity_registry &r = kind == block_kind::table ? table_registry : buffer_registry;
    if (!block || !r.find(reinterpret_cast<uintptr_t>(block), bytes)) return -1;
    return int64_t(bytes);
}

}  // namespace vv
