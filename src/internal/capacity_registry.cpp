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

bool remember_block(block_kind kind, void *block, size_t bytes) {
    capacity_registry &r = kind == block_kind::table ? table_registry : buffer_registry;
    return block && r.insert(reinterpret_cast<uintptr_t>(block), bytes);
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
