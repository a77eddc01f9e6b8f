// SPDX-License-Identifier: MIT
// Geometry files move between builds: in the round of builds
// (support/build_round.h) each build writes an information record into a
// file of its own and reads, byte for byte, the files every other build
// wrote: every build writes the same bytes, the entries slot (bytes 8 to
// 11) included, which holds 0.
#include <cstdlib>

#include "geom_fixture.h"
#include "support/build_round.h"

namespace {

using namespace geom_test;

bytes read_through_library(const std::string &dir, const std::string &name) {
    uint32_t size = 0;
    void *got = geom_get_file_ptr(dir.c_str(), 0, name.c_str(), 0, nullptr, &size);
    if (!got) return {};
    bytes b(static_cast<uint8_t *>(got), static_cast<uint8_t *>(got) + size);
    std::free(got);
    return b;
}

TEST(BuildRound, GeometryFiles) {
    const fs::path folder = vv_test::exchange_dir();
    if (folder.empty()) GTEST_SKIP() << "VV_EXCHANGE_DIR is not set";
    const std::string dir = folder.generic_string() + "/";
    geom_set_prefix(nullptr);

    // Three entries of a counting pattern behind the header, in a file that
    // is longer than them: the bytes after the last entry stay.
    const fs::path own = vv_test::own_exchange_file("geom", ".dba");
    write_bytes(own, geometry_file(12 + 3 * 76 + 9));
    bytes entries(3 * 76);
    for (size_t i = 0; i < entries.size(); ++i) entries[i] = uint8_t(255 - i);
    geom_info info = {GEOM_MAGIC, 3, 0xBEEF, entries.data()};
    ASSERT_EQ(geom_write_info(dir.c_str(), 0, own.filename().string().c_str(), &info), 1);
    const bytes mine = read_bytes(own);
    ASSERT_EQ(mine.size(), 12u + 3 * 76 + 9);
    EXPECT_EQ(bytes(mine.begin(), mine.begin() + 12),
              (bytes{0x15, 0x99, 0x02, 0x00, 3, 0, 0xEF, 0xBE, 0, 0, 0, 0}));
    EXPECT_EQ(bytes(mine.begin() + 12, mine.begin() + 12 + 3 * 76), entries);

    for (const auto &[build, theirs] : vv_test::other_exchange_files("geom", ".dba")) {
        SCOPED_TRACE(build);
        bytes got = read_through_library(dir, theirs.filename().string());
        EXPECT_EQ(got, mine);
    }
}

}  // namespace
