// SPDX-License-Identifier: MIT
// Threads that allocate, fill and release tables of their own at the same
// time: each table keeps exactly its own capacity throughout, while the
// library's registry of capacities grows and changes under them.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "vivavoru61.h"

namespace {

TEST(TableCapacity, ThreadsWithTablesOfTheirOwn) {
    constexpr int threads = 8, rounds = 300;
    std::atomic<int> wrong{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([t, &wrong] {
            std::vector<point_rec *> kept;
            for (int r = 0; r < rounds; ++r) {
                const int32_t capacity = 1 + (t * 7 + r * 13) % 40;
                point_rec *table = nullptr;
                int32_t count = 0;
                if (point_init(&table, capacity) != 1) {
                    ++wrong;
                    continue;
                }
                for (int32_t i = 0; i <= capacity; ++i) point_add(table, &count, i, t, r);
                if (count != capacity || point_get_ptr(table, capacity) != nullptr) ++wrong;
                // Some tables stay while others come and go.
                if (r % 3 == 0) {
                    kept.push_back(table);
                } else {
                    point_reset(&table, &count, 0);
                }
            }
            for (point_rec *p : kept) {
                int32_t n = 0;
                point_reset(&p, &n, 0);
            }
        });
    }
    for (std::thread &th : pool) th.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
