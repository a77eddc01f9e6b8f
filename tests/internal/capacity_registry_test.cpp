// SPDX-License-Identifier: MIT
// The capacity registry against a plain map: blocks entered, entered again
// with another size, forgotten and entered anew, across the growth of the
// slot arrays, looked up in runs of one block and alternating between
// several; the memory it holds while blocks come and go; lookups on other
// threads while it rebuilds its arrays.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "internal/capacity_registry.h"

namespace {

// Registries of the tests' own; their arrays stay allocated, as the
// library's do, and reachable.
vv::capacity_registry registry;
vv::capacity_registry churned;
vv::capacity_registry shared;

// Slots the memory rule allows for at most live entries at once: every
// size up to the first power of two of at least 4 (live + 1), two of each.
size_t allowed_slots(size_t live) {
    size_t largest = 16;
    while (largest < 4 * (live + 1)) largest *= 2;
    return 2 * (2 * largest - 16);
}

// A block found, then the arrays grown under it (the slot it was found in
// stays behind in an older array), then the block changed.
TEST(CapacityRegistry, ABlockFoundBeforeTheArraysGrewIsLookedUpAnew) {
    const uintptr_t key = 0x5550;
    size_t bytes = 0;
    ASSERT_TRUE(registry.insert(key, 100));
    ASSERT_TRUE(registry.find(key, bytes));
    EXPECT_EQ(bytes, 100u);
    for (uintptr_t k = 1; k <= 200; ++k) ASSERT_TRUE(registry.insert(0x900000 + 16 * k, k));
    ASSERT_TRUE(registry.insert(key, 200));  // entered again, with another size
    ASSERT_TRUE(registry.find(key, bytes));
    EXPECT_EQ(bytes, 200u);
    ASSERT_TRUE(registry.find(0x900000 + 16, bytes));
    for (uintptr_t k = 201; k <= 2000; ++k) ASSERT_TRUE(registry.insert(0x900000 + 16 * k, k));
    registry.erase(0x900000 + 16);  // forgotten after the arrays grew
    EXPECT_FALSE(registry.find(0x900000 + 16, bytes));
    ASSERT_TRUE(registry.find(key, bytes));
    for (uintptr_t k = 2001; k <= 20000; ++k) ASSERT_TRUE(registry.insert(0x900000 + 16 * k, k));
    registry.erase(key);
    EXPECT_FALSE(registry.find(key, bytes));
    for (uintptr_t k = 1; k <= 20000; ++k) registry.erase(0x900000 + 16 * k);
}

TEST(CapacityRegistry, LookupsAgreeWithAMapThroughEveryChange) {
    std::map<uintptr_t, size_t> model;
    std::mt19937_64 rng(17);
    // Addresses as malloc hands them out: aligned, never 0 or 1.
    auto key_of = [](uint64_t k) { return uintptr_t{0x10000} + uintptr_t(k) * 16; };
    uint64_t pool = 4;  // how many different addresses the steps use
    for (int step = 0; step < 300000; ++step) {
        if (step % 30000 == 0 && pool < 10000) pool *= 3;  // more blocks: the arrays grow
        const uintptr_t key = key_of(rng() % pool);
        switch (rng() % 8) {
            case 0: {
                const size_t bytes = rng() % 100000;
                ASSERT_TRUE(registry.insert(key, bytes));
                model[key] = bytes;
                break;
            }
            case 1:
                registry.erase(key);
                model.erase(key);
                break;
            default: {
                // A run of lookups of one block, then of another.
                for (int k = 0; k < 3; ++k) {
                    const uintptr_t probe = k == 1 ? key_of(rng() % pool) : key;
                    size_t bytes = 0;
                    const bool found = registry.find(probe, bytes);
                    const auto it = model.find(probe);
                    ASSERT_EQ(found, it != model.end()) << "step " << step;
                    if (found) {
                        ASSERT_EQ(bytes, it->second) << "step " << step;
                    }
                }
            }
        }
    }
}

// Blocks at ever new addresses (a host whose tables land wherever malloc
// puts them) come and go by the million, a few alive at a time, after a
// peak of many: the registry holds what the peak needed and no more.
TEST(CapacityRegistry, HoldsWhatTheMostLiveEntriesNeedNotWhatCameAndWent) {
    auto key_of = [](uint64_t k) { return uintptr_t{0x10000} + uintptr_t(k) * 16; };
    uint64_t next = 0;
    for (int k = 0; k < 5000; ++k) ASSERT_TRUE(churned.insert(key_of(next++), 1));
    for (uint64_t k = 0; k < next; ++k) churned.erase(key_of(k));
    const size_t after_peak = churned.held_slots();
    EXPECT_LE(after_peak, allowed_slots(5000));
    std::vector<uintptr_t> live;
    std::mt19937_64 rng(5);
    size_t settled = 0;  // once the small arrays are there
    for (int step = 0; step < 2000000; ++step) {
        if (step == 100000) settled = churned.held_slots();
        if (live.size() < 8 && (live.empty() || rng() % 2)) {
            live.push_back(key_of(next++));
            ASSERT_TRUE(churned.insert(live.back(), step));
        } else {
            const size_t i = rng() % live.size();
            churned.erase(live[i]);
            live[i] = live.back();
            live.pop_back();
        }
    }
    EXPECT_EQ(churned.held_slots(), settled);
    EXPECT_LE(settled, after_peak + allowed_slots(8));
    size_t bytes;
    for (uintptr_t key : live) EXPECT_TRUE(churned.find(key, bytes));
    EXPECT_FALSE(churned.find(key_of(0), bytes));
}

// Geometry buffers, which the host frees behind the library's back, are
// remembered for the last remembered_buffers of them: an older one is taken
// for a host's buffer, one entered again counts as new.
TEST(CapacityRegistry, RemembersTheLastGeometryBuffers) {
    constexpr size_t n = vv::remembered_buffers;
    auto buffer = [](size_t k) { return reinterpret_cast<void *>(uintptr_t{0x40000000} + 64 * k); };
    for (size_t k = 0; k < n + 5; ++k) {
        ASSERT_TRUE(vv::remember_block(vv::block_kind::buffer, buffer(k), 100 + k));
        if (k == n) {
            ASSERT_TRUE(vv::remember_block(vv::block_kind::buffer, buffer(3), 7));
        }
    }
    for (size_t k : {size_t{0}, size_t{1}, size_t{2}, size_t{4}, size_t{5}}) {
        EXPECT_EQ(vv::known_bytes(vv::block_kind::buffer, buffer(k)), -1) << k;
    }
    EXPECT_EQ(vv::known_bytes(vv::block_kind::buffer, buffer(3)), 7);
    EXPECT_EQ(vv::known_bytes(vv::block_kind::buffer, buffer(6)), int64_t(106));
    EXPECT_EQ(vv::known_bytes(vv::block_kind::buffer, buffer(n + 4)), int64_t(100 + n + 4));
    EXPECT_EQ(vv::known_bytes(vv::block_kind::table, buffer(n + 4)), -1);
    for (size_t k = 0; k < n + 5; ++k) vv::forget_block(buffer(k));
    EXPECT_LE(vv::buffer_registry.held_slots(), allowed_slots(n));
}

// Lookups on several threads of blocks entered before the threads started
// (each thread's own, as a host's tables are), while another thread enters
// and removes blocks at new addresses and so rebuilds the arrays thousands
// of times: every lookup finds its block with its size, and an address never
// entered is never found.
TEST(CapacityRegistry, LookupsDuringRebuildsFindTheirBlocks) {
    constexpr int readers = 3;
    constexpr uintptr_t kept_base = 0x7000000, churn_base = 0x9000000;
    for (uintptr_t k = 0; k < 64; ++k) ASSERT_TRUE(shared.insert(kept_base + 16 * k, 1000 + k));
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int r = 0; r < readers; ++r) {
        threads.emplace_back([&, r] {
            size_t bytes;
            while (!done.load(std::memory_order_relaxed)) {
                for (uintptr_t k = r; k < 64; k += readers) {
                    if (!shared.find(kept_base + 16 * k, bytes) || bytes != 1000 + k) ++wrong;
                    if (shared.find(kept_base + 16 * k + 8, bytes)) ++wrong;
                }
            }
        });
    }
    std::vector<uintptr_t> live;
    for (uintptr_t next = 0; next < 400000; ++next) {
        ASSERT_TRUE(shared.insert(churn_base + 16 * next, 1));
        live.push_back(churn_base + 16 * next);
        if (live.size() > (next % 200)) {
            for (uintptr_t key : live) shared.erase(key);
            live.clear();
        }
    }
    done = true;
    for (auto &t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_LE(shared.held_slots(), allowed_slots(64 + 200));
}

}  // namespace
