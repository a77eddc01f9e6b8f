// SPDX-License-Identifier: MIT
// Opening geometry files by their magic, reading them whole or by their
// first 64 bytes, and writing the information record at their start.
#include <cstdlib>
#include <cstring>

#include "geom_fixture.h"
#include "platform/files.h"
#include "support/test_support.h"

#if !defined(_WIN32)
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

using namespace geom_test;

TEST_F(GeomFiles, OpensOnlyFilesThatBeginWithTheMagic) {
    struct { const char *what; bytes content; bool opens; } cases[] = {
        {"magic",             {0x15, 0x99, 0x02, 0x00},       true},
        {"magic and more",    {0x15, 0x99, 0x02, 0x00, 9, 9}, true},
        {"zero word",         {0x00, 0x00, 0x00, 0x00},       false},
        {"magic big-endian",  {0x00, 0x02, 0x99, 0x15},       false},
        {"high byte set",     {0x15, 0x99, 0x02, 0x01},       false},
        {"three bytes",       {0x15, 0x99, 0x02},             false},
        {"empty",             {},                             false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        write_bytes(data("g.dba"), c.content);
        vv_file f = geom_get_file(dir.c_str(), 0, "g.dba");
        EXPECT_EQ(f != VV_INVALID_FILE, c.opens);
        if (f != VV_INVALID_FILE) {
            // Handed over positioned at the start.
            uint8_t head[4] = {};
            EXPECT_EQ(vv::platform::file_read(f, head, 4), 4u);
            EXPECT_EQ(bytes(head, head + 4), bytes(c.content.begin(), c.content.begin() + 4));
            EXPECT_TRUE(vv::platform::file_close(f));
        }
        EXPECT_EQ(read_bytes(data("g.dba")), c.content);
    }
}

TEST_F(GeomFiles, MissingFileIsCreatedEmptyAndRefused) {
    EXPECT_EQ(geom_get_file(dir.c_str(), 3, nullptr), VV_INVALID_FILE);
    EXPECT_TRUE(fs::exists(data("geom0003.dba")));
    EXPECT_EQ(geom_get_info(dir.c_str(), 4, nullptr), nullptr);
    geom_info info{GEOM_MAGIC, 0, 0, nullptr};
    EXPECT_EQ(geom_write_info(dir.c_str(), 5, nullptr, &info), -1);
    EXPECT_EQ(fs::file_size(data("geom0005.dba")), 0u);
    // A directory that does not exist cannot be opened at all.
    EXPECT_EQ(geom_get_file((root.generic_string() + "/none/").c_str(), 3, nullptr),
              VV_INVALID_FILE);
}

TEST_F(GeomFiles, ReadsTheWholeFileOrItsFirst64Bytes) {
    const bytes file = geometry_file(1000);
    write_bytes(data("geom0001.dba"), file);
    const bytes head(file.begin(), file.begin() + 64);
    auto as_bytes = [](const void *p, size_t n) {
        return bytes(static_cast<const uint8_t *>(p), static_cast<const uint8_t *>(p) + n);
    };

    uint32_t size = 0;
    void *whole = geom_get_file_ptr(dir.c_str(), 1, nullptr, 0, nullptr, &size);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(size, 1000u);
    EXPECT_EQ(as_bytes(whole, 1000), file);
    std::free(whole);

    void *info = geom_get_info(dir.c_str(), 1, nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(as_bytes(info, 1000), file);
    std::free(info);

    // Header only, no buffer: a new buffer of 64 bytes.
    size = 0;
    void *buf = geom_get_file_ptr(dir.c_str(), 1, nullptr, 1, nullptr, &size);
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(size, 64u);
    EXPECT_EQ(as_bytes(buf, 64), head);
    std::free(buf);

    // A buffer of 100 bytes with its size: reused, size left at 100.
    buf = vv_test::dirty_malloc(100);
    size = 100;
    EXPECT_EQ(geom_get_file_ptr(dir.c_str(), 1, nullptr, 7, buf, &size), buf);
    EXPECT_EQ(size, 100u);
    EXPECT_EQ(as_bytes(buf, 64), head);

    // Handing the result back in for the whole file replaces it.
    void *again = geom_get_file_ptr(dir.c_str(), 1, nullptr, 0, buf, &size);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(size, 1000u);
    EXPECT_EQ(as_bytes(again, 1000), file);
    std::free(again);

    // A buffer of 32 bytes: released and replaced, the size becomes 64.
    buf = vv_test::dirty_malloc(32);
    size = 32;
    buf = geom_get_file_ptr(dir.c_str(), 1, nullptr, 1, buf, &size);
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(size, 64u);
    EXPECT_EQ(as_bytes(buf, 64), head);
    std::free(buf);
}

// A buffer the library returned is reused only when it holds the amount,
// whatever a size variable claims for it and also without one; a block too
// small is replaced, never overrun.  A host's own buffer is taken at its
// size variable, or without one at the host's word.
TEST_F(GeomFiles, ReturnedBufferIsReusedOnlyWhenItHoldsTheAmount) {
    const bytes file = geometry_file(500);
    write_bytes(data("geom0002.dba"), file);
    void *head = geom_get_file_ptr(dir.c_str(), 2, nullptr, 1, nullptr, nullptr);
    ASSERT_NE(head, nullptr);
    uint32_t claimed = 4096;
    void *got = geom_get_file_ptr(dir.c_str(), 2, nullptr, 0, head, &claimed);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(claimed, 500u);
    EXPECT_EQ(std::memcmp(got, file.data(), 500), 0);

    head = geom_get_file_ptr(dir.c_str(), 2, nullptr, 1, nullptr, nullptr);
    void *whole = geom_get_file_ptr(dir.c_str(), 2, nullptr, 0, head, nullptr);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(std::memcmp(whole, file.data(), 500), 0);
    // Large enough: reused, with or without its size.
    EXPECT_EQ(geom_get_file_ptr(dir.c_str(), 2, nullptr, 1, whole, nullptr), whole);
    claimed = 500;
    EXPECT_EQ(geom_get_file_ptr(dir.c_str(), 2, nullptr, 0, got, &claimed), got);
    std::free(whole);
    std::free(got);

    void *big = vv_test::dirty_malloc(500);
    EXPECT_EQ(geom_get_file_ptr(dir.c_str(), 2, nullptr, 0, big, nullptr), big);
    std::free(big);
}

TEST_F(GeomFiles, ShortReadReleasesTheBuffer) {
    write_bytes(data("geom0003.dba"), geometry_file(40));
    // Header only on a 40-byte file: 64 bytes cannot be read.  The caller's
    // buffer is released (the leak checker would see it otherwise).
    void *buf = vv_test::dirty_malloc(100);
    uint32_t size = 100;
    EXPECT_EQ(geom_get_file_ptr(dir.c_str(), 3, nullptr, 1, buf, &size), nullptr);
    EXPECT_EQ(geom_get_file_ptr(dir.c_str(), 3, nullptr, 1, nullptr, nullptr), nullptr);

    // A file that cannot be opened leaves the caller's buffer alone.
    buf = vv_test::dirty_malloc(100);
    std::memset(buf, 0x5A, 100);
    size = 100;
    EXPECT_EQ(geom_get_file_ptr(dir.c_str(), 4, nullptr, 1, buf, &size), nullptr);
    EXPECT_EQ(size, 100u);
    EXPECT_EQ(static_cast<uint8_t *>(buf)[99], 0x5A);
    std::free(buf);
}

bytes le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

TEST_F(GeomFiles, WriteInfoStoresHeaderAndEntriesAndKeepsLaterBytes) {
    const bytes before = geometry_file(300);
    write_bytes(data("geom0009.dba"), before);
    uint8_t entries[2 * 76];
    for (size_t i = 0; i < sizeof entries; ++i) entries[i] = uint8_t(200 - i);
    geom_info info{GEOM_MAGIC, 2, 0xBEEF, entries};
    EXPECT_EQ(geom_write_info(dir.c_str(), 9, nullptr, &info), 1);

    bytes expected = le32(GEOM_MAGIC);
    for (uint8_t b : {0x02, 0x00, 0xEF, 0xBE}) expected.push_back(b);
    const bytes slot = le32(uint32_t(reinterpret_cast<uintptr_t>(&entries[0])));
    expected.insert(expected.end(), slot.begin(), slot.end());
    expected.insert(expected.end(), entries, entries + sizeof entries);
    ASSERT_EQ(expected.size(), 164u);
    expected.insert(expected.end(), before.begin() + 164, before.end());
    EXPECT_EQ(read_bytes(data("geom0009.dba")), expected);
}

TEST_F(GeomFiles, InfoOfAnEmptyRecordIsTwelveBytes) {
    write_bytes(data("geom0010.dba"), geometry_file(4));
    geom_info info{GEOM_MAGIC, 0, 0, nullptr};
    EXPECT_EQ(geom_write_info(dir.c_str(), 10, nullptr, &info), 1);
    uint32_t size = 0;
    void *buf = geom_get_file_ptr(dir.c_str(), 10, nullptr, 0, nullptr, &size);
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(size, 12u);
    std::free(buf);
    void *whole = geom_get_info(dir.c_str(), 10, nullptr);
    ASSERT_NE(whole, nullptr);
    bytes expected = le32(GEOM_MAGIC);
    expected.resize(12, 0);
    EXPECT_EQ(bytes(static_cast<uint8_t *>(whole), static_cast<uint8_t *>(whole) + 12), expected);
    std::free(whole);
}

// A record that cannot be written as it stands leaves the file untouched
// and reports 0, like a failed write.
TEST_F(GeomFiles, WriteInfoRefusesRecordsItCannotWrite) {
    const bytes before = geometry_file(100);
    write_bytes(data("geom0011.dba"), before);
    uint8_t entry[76] = {};
    geom_info negative{GEOM_MAGIC, -1, 0, entry};
    geom_info no_entries{GEOM_MAGIC, 3, 0, nullptr};
    EXPECT_EQ(geom_write_info(dir.c_str(), 11, nullptr, &negative), 0);
    EXPECT_EQ(geom_write_info(dir.c_str(), 11, nullptr, &no_entries), 0);
    EXPECT_EQ(geom_write_info(dir.c_str(), 11, nullptr, nullptr), 0);
    EXPECT_EQ(read_bytes(data("geom0011.dba")), before);
}

#if !defined(_WIN32)
// A file-size limit makes the entries' write fail part way: that is lost
// data, and geom_write_info says so with 0 although the close succeeds.
TEST_F(GeomFiles, WriteInfoReportsAFailedWrite) {
    write_bytes(data("geom0012.dba"), geometry_file(4));
    static uint8_t entries[10 * 76];
    geom_info info{GEOM_MAGIC, 10, 0, entries};

    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 100;
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int32_t result = geom_write_info(dir.c_str(), 12, nullptr, &info);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(fs::file_size(data("geom0012.dba")), 100u);
}
#endif

}  // namespace
