// SPDX-License-Identifier: MIT
// The library's own allocations, by address: every point and object table
// that point_init, object_init or a loader allocated, and every buffer that
// a geometry-file read returned, with the bytes it holds.  The tables
// themselves do not record their capacity; this is where the library keeps
// it, so that a count or an index beyond one of its own tables is refused
// instead of reaching past the block.  Tables and buffers of anybody else
// (host malloc, static or stack arrays, a table inside a larger host
// record, a block of another C runtime) are never entered: the host keeps
// within those, and nobody is asked about them.  Shared by the scene's
// tables and the geometry files' buffers.
//
// Different threads use different display lists at once, so the registry
// is shared: entries change under a lock, lookups take none and store
// nothing (two loads of a generation word, one of the current array and a
// short probe, inline), so the lookup that every table operation and
// per-frame walk makes once per call costs about what reading a few fields
// does, and hosts on different threads never write a common cache line.
//
// Memory: the registry holds slot arrays in proportion to the most entries
// it held at once, never to the entries made and removed over a run.  An
// array is rebuilt when removed slots fill it, into an array of the size the
// live entries need; arrays are never freed (a lookup on another thread may
// still be probing one) but reused as the target of a later rebuild, so a
// new one is allocated only when no held array of the needed size is free:
// at most two of each size, one current.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "internal/limits.h"

namespace vv {

enum class block_kind {
    table,   // point and object tables
    buffer,  // geometry-file buffers, which the host frees itself
};

// Enters block of bytes bytes, replacing what was known at that address
// (a geometry buffer the host freed and the allocator handed out again).
// False when the registry cannot grow: the caller then releases the block
// and fails as if the block itself could not be allocated.
//
// The host frees geometry buffers itself, so their entries are never
// forgotten by a release; the registry keeps the last remembered_buffers
// (internal/limits.h) of them and forgets the oldest beyond, or it would
// grow with every buffer read at a new address.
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

// One array of slots, and the link to the next array the registry holds.
struct capacity_slots {
    size_t mask;  // slots - 1, slots a power of two
    int shift;    // 64 - log2(slots): the hash takes the product's top bits
    capacity_slots *next;
    capacity_slot *slots() { return reinterpret_cast<capacity_slot *>(this + 1); }

    size_t home(uintptr_t key) const {
        // Fibonacci hashing of the address without its always-zero low bits.
        return size_t((uint64_t(key >> 4) * 0x9E3779B97F4A7C15ull) >> shift);
    }
};

// The writers' lock: a flag that needs no construction or destruction, so
// the registry is ready before any host code runs and still there while a
// host's static destructors release tables.  Writers hold it for a few
// stores (and, now and then, a rebuild of the slots).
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

    // A rebuild rewrites an array that is not current, but a lookup that
    // loaded it before it stopped being current may still be probing it:
    // the generation, odd while a rebuild runs, tells such a lookup to look
    // again in the current array (a sequence lock whose readers never wait:
    // the array being rewritten is never the current one).  The rebuild's
    // stores are releases after its odd generation, and every load here an
    // acquire, so a lookup that read any of them reads a new generation at
    // the end; one that read none saw the array as it was when it stopped
    // being current, which held the lookup's block.  The probe is bounded,
    // as an array being rewritten may hold no empty slot for a moment.
    bool find(uintptr_t key, size_t &bytes) const {
        for (;;) {
            const size_t generation = generation_.load(std::memory_order_acquire);
            capacity_slots *a = current_.load(std::memory_order_acquire);
            if (!a) return false;
            capacity_slot *s = a->slots();
            bool found = false;
            size_t i = a->home(key);
            for (size_t n = 0; n <= a->mask; ++n, i = (i + 1) & a->mask) {
                const uintptr_t k = s[i].key.load(std::memory_order_acquire);
                if (k == key) {
                    bytes = s[i].bytes.load(std::memory_order_acquire);
                    found = true;
                    break;
                }
                if (k == empty_key) break;
            }
            if (generation_.load(std::memory_order_relaxed) == generation) return found;
        }
    }

    bool insert(uintptr_t key, size_t bytes);
    void erase(uintptr_t key);

    // Slots in all the arrays held (for the tests of the memory rule).
    size_t held_slots();

private:
    static capacity_slot *locate(capacity_slots *a, uintptr_t key);
    capacity_slots *rebuilt(capacity_slots *old);
    capacity_slots *free_array(size_t slots, const capacity_slots *current);

    // What lookups read, on a cache line of its own: writers (on any thread)
    // store to the second line and leave this one shared in every core's
    // cache until a rebuild.
    alignas(64) std::atomic<capacity_slots *> current_{nullptr};
    std::atomic<size_t> generation_{0};

    alignas(64) registry_lock lock_;
    capacity_slots *arrays_ = nullptr;  // every array held, through next
    size_t used_ = 0;  // slots of the current array not empty
    size_t live_ = 0;  // entries
};

extern capacity_registry table_registry;
extern capacity_registry buffer_registry;

inline int64_t known_bytes(block_kind kind, const void *block) {
    size_t bytes = 0;
    const capacity_registry &r = kind == block_kind::table ? table_registry : buffer_registry;
    if (!block || !r.find(reinterpret_cast<uintptr_t>(block), bytes)) return -1;
    return int64_t(bytes);
}

}  // namespace vv
