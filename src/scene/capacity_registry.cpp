// SPDX-License-Identifier: MIT
#include "scene/capacity_registry.h"

#include "platform/yield.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <type_traits>

namespace vv {

void registry_lock::lock() {
    // The inner loop only reads, so waiting threads do not fight over the flag's cache line; the
    // exchange is retried once the flag looks clear.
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
        // A known address gets its new size in place, and neither count changes.
        if (capacity_slot *s = locate(a, key)) {
            s->bytes.store(bytes, std::memory_order_release);
            return true;
        }
    }
    // At most half the slots in use (removed ones included), so every probe
    // meets an empty slot.
    if (!a || 2 * (used_ + 1) > a->mask + 1) {
        // With 16 slots the eighth entry still fits (2 * 8 = 16); the ninth brings a new array.
        a = grown(a);
        if (!a) return false;
    }
    capacity_slot *s = a->slots();
    size_t i = a->home(key);
    for (;; i = (i + 1) & a->mask) {
        uintptr_t k = s[i].key.load(std::memory_order_relaxed);
        if (k == empty_key || k == removed_key) break;
    }
    // A reused removed slot is already counted in used_.
    if (s[i].key.load(std::memory_order_relaxed) == empty_key) ++used_;
    ++live_;
    s[i].bytes.store(bytes, std::memory_order_relaxed);
    // The key goes in last, with release order, so a lookup that sees it also sees the bytes
    // stored before.
    s[i].key.store(key, std::memory_order_release);
    return true;
}

void capacity_registry::erase(uintptr_t key) {
    std::lock_guard<registry_lock> hold(lock_);
    capacity_slots *a = current_.load(std::memory_order_relaxed);
    if (!a) return;
    if (capacity_slot *s = locate(a, key)) {
        // Marked removed, not empty: an empty slot would end the probe early and hide entries
        // placed beyond it. used_ therefore stays as it is.
        s->key.store(removed_key, std::memory_order_release);
        --live_;
    }
}

capacity_slot *capacity_registry::locate(capacity_slots *a, uintptr_t key) {
    capacity_slot *s = a->slots();
    // Needs no bound, as insert keeps at least half the slots empty.
    for (size_t i = a->home(key);; i = (i + 1) & a->mask) {
        uintptr_t k = s[i].key.load(std::memory_order_relaxed);
        if (k == key) return &s[i];
        if (k == empty_key) return nullptr;
    }
}

// A new array with room for four times the live entries (at least 16
// slots), the live entries moved over, published; null when it cannot be
// allocated, with nothing changed.
capacity_slots *capacity_registry::grown(capacity_slots *old) {
    size_t slots = 16;
    int bits = 4;
    // With 8 live entries the goal is 36, so slots becomes 64, bits 6 and the shift 58. Where most
    // entries were removed, the new array may be no larger than the old.
    while (slots < 4 * (live_ + 1)) {
        slots *= 2;
        ++bits;
    }
    void *block = std::malloc(sizeof(capacity_slots) + slots * sizeof(capacity_slot));
    if (!block) return nullptr;
    auto *a = new (block) capacity_slots{slots - 1, 64 - bits, old};
    capacity_slot *s = a->slots();
    for (size_t i = 0; i < slots; ++i) new (&s[i]) capacity_slot;
    size_t used = 0;
    if (old) {
        capacity_slot *o = old->slots();
        for (size_t j = 0; j <= old->mask; ++j) {
            uintptr_t k = o[j].key.load(std::memory_order_relaxed);
            // Removed marks are dropped only here, which is why used_ restarts at the number of
            // entries moved.
            if (k == empty_key || k == removed_key) continue;
            size_t i = a->home(k);
            while (s[i].key.load(std::memory_order_relaxed) != empty_key) i = (i + 1) & a->mask;
            s[i].bytes.store(o[j].bytes.load(std::memory_order_relaxed), std::memory_order_relaxed);
            // Relaxed order is enough: no other thread sees this array until the release store to
            // current_.
            s[i].key.store(k, std::memory_order_relaxed);
            ++used;
        }
    }
    used_ = used;
    current_.store(a, std::memory_order_release);
    return a;
}

bool remember_block(block_kind kind, void *block, size_t bytes) {
    capacity_registry &r = kind == block_kind::table ? table_registry : buffer_registry;
    return block && r.insert(reinterpret_cast<uintptr_t>(block), bytes);
}

void forget_block(const void *block) {
    if (!block) return;
    // The caller does not say which kind it was; erasing an address that a registry does not hold
    // does nothing.
    table_registry.erase(reinterpret_cast<uintptr_t>(block));
    buffer_registry.erase(reinterpret_cast<uintptr_t>(block));
}

void *allocate_table(size_t bytes) {
    // malloc(0) may return null, which would pass for a failure; the size entered is still 0.
    void *table = std::malloc(bytes ? bytes : 1);
    if (table && !remember_block(block_kind::table, table, bytes)) {
        std::free(table);
        return nullptr;
    }
    return table;
}

void release_table(void *table) {
    // Forgotten before it is freed: afterwards another thread could be given the same address and
    // enter it, and a late erase would remove that entry.
    forget_block(table);
    std::free(table);
}

}  // namespace vv
