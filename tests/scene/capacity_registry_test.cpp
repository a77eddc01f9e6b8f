// SPDX-License-Identifier: MIT
// The capacity registry against a plain map: blocks entered, entered again
// with another size, forgotten and entered anew, across the growth of the
// slot arrays, looked up in runs of one block and alternating between
// several.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>

#include "scene/capacity_registry.h"

namespace {

// A registry of the test's own; its arrays stay allocated, as the
// library's do, and reachable.
vv::capacity_registry registry;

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

}  // namespace
