// SPDX-License-Identifier: MIT
#include "internal/capacity_registry.h"

#include "platform/yield.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <type_traits>

namespace vv {

void registry_lock::lock() {
    while (flag_.test_and_set(std::memory_order_acquire))
        while (flag_.test(std::memory_order_relaxed)) platform::yield_thread();
}

// Constant-initialised and trivially destroyed (see registry_lock).
constinit capacity_registry table_registry;
constinit capacity_registry buffer_registry;
static_assert(std::is_trivially_destructible_v<capacity_registry>);

bool capacity_registry::insert(uintptr_t key, size_t bytes) {
    std::lock_guard<registry_lock> hold(lock_);
    capacity_slots *a = current_.load(std::memory_order_relaxed);
    if (a) {
        if (capacity_slot *s = locate(a, key)) {
            s->bytes.store(bytes, std::memory_order_release);
            return true;
        }
    }
    // At most half the slots in use (removed ones included), so every probe
    // meets an empty slot.
    if (!a || 2 * (used_ + 1) > a->mask + 1) {
        a = rebuilt(a);
        if (!a) return false;
    }
    capacity_slot *s = a->slots();
    size_t i = a->home(key);
    for (;; i = (i + 1) & a->mask) {
        uintptr_t k = s[i].key.load(std::memory_order_relaxed);
        if (k == empty_key || k == removed_key) break;
    }
    if (s[i].key.load(std::memory_order_relaxed) == empty_key) ++used_;
    ++live_;
    s[i].bytes.store(bytes, std::memory_order_relaxed);
    s[i].key.store(key, std::memory_order_release);
    return true;
}

void capacity_registry::erase(uintptr_t key) {
    std::lock_guard<registry_lock> hold(lock_);
    capacity_slots *a = current_.load(std::memory_order_relaxed);
    if (!a) return;
    if (capacity_slot *s = locate(a, key)) {
        s->key.store(removed_key, std::memory_order_release);
        --live_;
    }
}

size_t capacity_registry::held_slots() {
    std::lock_guard<registry_lock> hold(lock_);
    size_t slots = 0;
    for (capacity_slots *a = arrays_; a; a = a->next) slots += a->mask + 1;
    return slots;
}

capacity_slot *capacity_registry::locate(capacity_slots *a, uintptr_t key) {
    capacity_slot *s = a->slots();
    for (size_t i = a->home(key);; i = (i + 1) & a->mask) {
        uintptr_t k = s[i].key.load(std::memory_order_relaxed);
        if (k == key) return &s[i];
        if (k == empty_key) return nullptr;
    }
}

// A held array of that many slots other than the current one, or a new one
// (null when it cannot be allocated).
capacity_slots *capacity_registry::free_array(size_t slots, const capacity_slots *current) {
    for (capacity_slots *a = arrays_; a; a = a->next)
        if (a->mask + 1 == slots && a != current) return a;
    void *block = std::malloc(sizeof(capacity_slots) + slots * sizeof(capacity_slot));
    if (!block) return nullptr;
    int bits = 0;
    while (size_t{1} << bits < slots) ++bits;
    auto *a = new (block) capacity_slots{slots - 1, 64 - bits, arrays_};
    capacity_slot *s = a->slots();
    for (size_t i = 0; i < slots; ++i) new (&s[i]) capacity_slot;
    arrays_ = a;
    return a;
}

// The live entries moved into an array with room for four times as many (at
// least 16 slots), which becomes current; null when it cannot be allocated,
// with nothing changed.  Four times: after a rebuild at most a quarter of
// the slots are in use, so a quarter of the slots are entered or removed
// before the next one, and the rebuilds cost a constant per change.
capacity_slots *capacity_registry::rebuilt(capacity_slots *old) {
    size_t slots = 16;
    while (slots < 4 * (live_ + 1)) slots *= 2;
    capacity_slots *a = free_array(slots, old);
    if (!a) return nullptr;
    // Lookups still probing this array from when it was current look again
    // (see find): the generation is odd from here until it is published.
    const size_t generation = generation_.load(std::memory_order_relaxed);
    generation_.store(generation + 1, std::memory_order_relaxed);
    capacity_slot *s = a->slots();
    for (size_t i = 0; i <= a->mask; ++i) s[i].key.store(empty_key, std::memory_order_release);
    size_t used = 0;
    if (old) {
        capacity_slot *o = old->slots();
        for (size_t j = 0; j <= old->mask; ++j) {
            uintptr_t k = o[j].key.load(std::memory_order_relaxed);
            if (k == empty_key || k == removed_key) continue;
            size_t i = a->home(k);
            while (s[i].key.load(std::memory_order_relaxed) != empty_key) i = (i + 1) & a->mask;
            s[i].bytes.store(o[j].bytes.load(std::memory_order_relaxed), std::memory_order_release);
            s[i].key.store(k, std::memory_order_release);
            ++used;
        }
    }
    used_ = used;
    current_.store(a, std::memory_order_release);
    generation_.store(generation + 2, std::memory_order_release);
    return a;
}

namespace {

// The buffers remembered last, oldest at next once the ring is full; an
// address entered again moves to the newest place.  The scan for it costs
// a microsecond beside a file read.  Entering and forgetting the oldest
// happen under one lock, so that no thread forgets an address another has
// just entered anew.
struct buffer_ring {
    uintptr_t keys[remembered_buffers] = {};
    size_t next = 0;
    registry_lock lock;

    bool enter(uintptr_t key, size_t bytes) {
        std::lock_guard<registry_lock> hold(lock);
        if (!buffer_registry.insert(key, bytes)) return false;
        for (uintptr_t &k : keys)
            if (k == key) k = 0;
        const uintptr_t oldest = keys[next];
        keys[next] = key;
        next = (next + 1) % remembered_buffers;
        if (oldest) buffer_registry.erase(oldest);
        return true;
    }
};

constinit buffer_ring recent_buffers;
static_assert(std::is_trivially_destructible_v<buffer_ring>);

}  // namespace

bool remember_block(block_kind kind, void *block, size_t bytes) {
    if (!block) return false;
    const uintptr_t key = reinterpret_cast<uintptr_t>(block);
    if (kind == block_kind::table) return table_registry.insert(key, bytes);
    return recent_buffers.enter(key, bytes);
}

void forget_block(const void *block) {
    if (!block) return;
    table_registry.erase(reinterpret_cast<uintptr_t>(block));
    buffer_registry.erase(reinterpret_cast<uintptr_t>(block));
}

void *allocate_table(size_t bytes) {
    void *table = std::malloc(bytes ? bytes : 1);
    if (table && !remember_block(block_kind::table, table, bytes)) {
        std::free(table);
        return nullptr;
    }
    return table;
}

void release_table(void *table) {
    forget_block(table);
    std::free(table);
}

}  // namespace vv
