// SPDX-License-Identifier: MIT
// Tables of varying sizes made and released by the million on several
// threads, as a long-running host that loads scenes of every size makes
// them, and geometry files of every size read and freed by the host:
// resident memory, and the slots the library holds to know their
// capacities, stay what the most tables alive at once and the last
// geometry buffers need.  A few seconds in the normal suite;
// VV_SOAK_SECONDS=N runs it for N seconds.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <unistd.h>
#endif

#include "internal/capacity_registry.h"
#include "vivavoru61.h"

namespace {

constexpr int workers = 4;
constexpr size_t live_per_worker = 32;

// Resident bytes of the process, or -1 where /proc is not there.
long long resident_bytes() {
#if defined(__linux__)
    const long long page = sysconf(_SC_PAGESIZE);
#else
    const long long page = 4096;
#endif
    std::FILE *f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    long long pages_total = 0, pages_resident = -1;
    const int got = std::fscanf(f, "%lld %lld", &pages_total, &pages_resident);
    std::fclose(f);
    return got == 2 ? pages_resident * page : -1;
}

double soak_seconds() {
    const char *s = std::getenv("VV_SOAK_SECONDS");
    return s && std::atof(s) > 0 ? std::atof(s) : 2.0;
}

struct table {
    void *records;
    int32_t n;
    bool points;
};

// One worker: tables made and released in random order, at most
// live_per_worker at a time, each checked once against its capacity (an add
// to a full table is refused, which needs the registry to know it).
void churn(unsigned seed, std::chrono::steady_clock::time_point until, std::atomic<long> &made,
           std::atomic<int> &wrong) {
    std::mt19937 rng(seed);
    std::vector<table> live;
    long count = 0;
    while (std::chrono::steady_clock::now() < until) {
        for (int step = 0; step < 256; ++step) {
            if (live.size() < live_per_worker && (live.empty() || rng() % 2)) {
                table t{nullptr, int32_t(1 + rng() % 2000), rng() % 2 == 0};
                const int32_t ok = t.points ? point_init(reinterpret_cast<point_rec **>(&t.records), t.n)
                                            : object_init(&t.records, t.n, 44);
                if (!ok) {
                    ++wrong;
                    continue;
                }
                if (t.points) {
                    int32_t full = t.n;
                    if (point_add(static_cast<point_rec *>(t.records), &full, 1, 2, 3) != 0 || full != t.n)
                        ++wrong;
                }
                live.push_back(t);
                ++count;
            } else {
                const size_t i = rng() % live.size();
                int32_t n = live[i].n;
                if (live[i].points)
                    point_reset(reinterpret_cast<point_rec **>(&live[i].records), &n, 0);
                else
                    object_reset(&live[i].records, &n, 0);
                live[i] = live.back();
                live.pop_back();
            }
        }
    }
    for (table &t : live) {
        int32_t n = t.n;
        if (t.points)
            point_reset(reinterpret_cast<point_rec **>(&t.records), &n, 0);
        else
            object_reset(&t.records, &n, 0);
    }
    made += count;
}

// Geometry files of sizes from a header to a few hundred kilobytes, read
// whole or as a header and freed by the host, as it must, while the host
// allocates and frees blocks of its own: the buffers come back at ever new
// addresses, none of which the library is told is gone.
void read_geometry(std::chrono::steady_clock::time_point until, std::atomic<int> &wrong) {
    const size_t sizes[] = {64, 700, 5000, 60000, 150000, 400000};
    std::vector<std::string> names;
    for (size_t bytes : sizes) {
        names.push_back("soak_" + std::to_string(bytes) + ".dba");
        std::vector<unsigned char> file(bytes, 0x5A);
        // GEOM_MAGIC as every file stores it, little-endian on every build.
        for (int k = 0; k < 4; ++k) file[k] = static_cast<unsigned char>(GEOM_MAGIC >> (8 * k));
        std::FILE *f = std::fopen(names.back().c_str(), "wb");
        if (!f || std::fwrite(file.data(), 1, bytes, f) != bytes) ++wrong;
        if (f) std::fclose(f);
    }
    std::mt19937 rng(5);
    std::vector<void *> own(16, nullptr);
    for (unsigned k = 0; std::chrono::steady_clock::now() < until; ++k) {
        void *buffer = geom_get_file_ptr("", 0, names[k % names.size()].c_str(), k % 3 == 0,
                                         nullptr, nullptr);
        if (!buffer) ++wrong;
        void *&mine = own[rng() % own.size()];
        std::free(mine);
        mine = std::malloc(1 + rng() % 300000);
        std::free(buffer);
    }
    for (void *mine : own) std::free(mine);
    for (const std::string &name : names) std::remove(name.c_str());
}

TEST(TableSoak, MemoryStaysBoundedWhileTablesOfEverySizeComeAndGo) {
    const double seconds = soak_seconds();
    const auto start = std::chrono::steady_clock::now();
    const auto until = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                   std::chrono::duration<double>(seconds));
    std::atomic<long> made{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back(churn, 11u + w, until, std::ref(made), std::ref(wrong));
    threads.emplace_back(read_geometry, until, std::ref(wrong));
    // Resident memory once every worker's allocator has settled, and at the end.
    std::this_thread::sleep_until(start + (until - start) / 4);
    const long long settled = resident_bytes();
    for (auto &t : threads) t.join();
    const long long end = resident_bytes();
    EXPECT_EQ(wrong.load(), 0);

    // The slots for 4 x 32 tables alive at once (and a few of other suites'
    // tests): every size up to 1024 slots, two of each, whatever was made.
    EXPECT_LE(vv::table_registry.held_slots(), size_t{4096});
    // The last remembered_buffers geometry buffers: sizes up to 8192 slots.
    static_assert(vv::remembered_buffers == 1024);
    EXPECT_LE(vv::buffer_registry.held_slots(), size_t{2 * (2 * 8192 - 16)});
    std::printf("%ld tables in %.1f s; resident %.1f MB after a quarter, %.1f MB at the end\n",
                made.load(), seconds, settled / 1e6, end / 1e6);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // (The sanitizers hold released blocks back for a while, so resident
    // memory there says nothing about the library.)
    if (settled > 0 && end > 0) {
        EXPECT_LE(end - settled, 16ll << 20);
    }
#endif
}

}  // namespace
