// SPDX-License-Identifier: MIT
// The two values all threads share, the geometry-file prefix and the screen
// size, set by one thread while others read them: a reader sees one whole
// setting, never part of one and part of another.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "geomfile/geom_prefix.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "vivavoru61.h"
#if !defined(_WIN32)
#include "vivavoru61_platform.h"
#endif

namespace {

namespace fs = std::filesystem;

constexpr int readers = 3;

// Runs `set` on one thread over and over while `readers` threads run
// `read` `reads` times each.
template <class Set, class Read>
void race(Set set, Read read, int reads) {
    std::atomic<int> reading{readers};
    std::thread setter([&] {
        for (int k = 0; reading.load() > 0; ++k) set(k);
    });
    std::vector<std::thread> threads;
    for (int r = 0; r < readers; ++r)
        threads.emplace_back([&] {
            for (int k = 0; k < reads; ++k) read();
            reading.fetch_sub(1);
        });
    for (auto &t : threads) t.join();
    setter.join();
}

// The prefixes set; an empty prefix names files with "geom".  A numbered
// name made of two of them (abyz0001.dba) would be a new, empty file.
TEST(SharedValues, PrefixIsReadWhole) {
    const char *const prefixes[] = {"abcd", "wxyz", "", "terrain"};
    const std::set<std::string> named = {"abcd", "wxyz", "geom", "terr"};
    const fs::path root = "prefix_race";
    fs::remove_all(root);
    fs::create_directories(root);
    for (const std::string &p : named) {
        std::ofstream out(root / (p + "0001.dba"), std::ios::binary);
        out.write("\x15\x99\x02\x00", 4);
    }
    const std::string dir = root.generic_string() + "/";

    std::atomic<int> wrong_result{0}, mixed{0}, unopened{0};
    race(
        [&](int k) {
            const char *p = prefixes[k % 4];
            const std::string stored = geom_set_prefix(p);
            if (stored != std::string(p).substr(0, 4)) ++wrong_result;
        },
        [&] {
            if (!named.count(vv::current_prefix().text)) ++mixed;
            vv_file f = geom_get_file(dir.c_str(), 1, nullptr);
            if (f == VV_INVALID_FILE)
                ++unopened;
            else
                vv::platform::file_close(f);
        },
        300);
    geom_set_prefix(nullptr);

    EXPECT_EQ(wrong_result.load(), 0);
    EXPECT_EQ(mixed.load(), 0);
    EXPECT_EQ(unopened.load(), 0);
    std::set<std::string> files;
    for (const auto &e : fs::directory_iterator(root)) files.insert(e.path().filename().string());
    EXPECT_EQ(files.size(), named.size()) << "a name was composed of two prefixes";
    fs::remove_all(root);
}

#if !defined(_WIN32)
// The z-buffer planes are sized from the screen: a width of one setting
// with the height of the other would give a size that neither has.
TEST(SharedValues, ScreenSizeIsReadWhole) {
    struct size { int32_t w, h; };
    const size sizes[] = {{640, 480}, {2560, 1440}};
    platform_set_screen_size(640, 480);
    std::atomic<int> mixed{0}, wrong_planes{0};
    race(
        [&](int k) { platform_set_screen_size(sizes[k % 2].w, sizes[k % 2].h); },
        [&] {
            int32_t w = 0, h = 0;
            vv::platform::screen_size(&w, &h);
            if (!((w == 640 && h == 480) || (w == 2560 && h == 1440))) ++mixed;
            const uint32_t planes = zbuffer_get_size();
            if (planes != 800u * 600u * 4u && planes != 2564u * 1444u * 4u) ++wrong_planes;
        },
        20000);
    platform_set_screen_size(1920, 1080);
    EXPECT_EQ(mixed.load(), 0);
    EXPECT_EQ(wrong_planes.load(), 0);
}
#endif

}  // namespace
