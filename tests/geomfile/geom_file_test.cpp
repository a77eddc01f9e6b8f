// SPDX-License-Identifier: MIT
// Opening geometry files by their magic, reading them whole or by their
// first 64 bytes, and writing the information record at their start.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "geom_fixture.h"
#include "platform/files.h"
#include "support/test_support.h"

#if !defined(_WIN32)
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

using namespace geom_test;

bytes bytes_at(const void *p, size_t n) {
    return bytes(static_cast<const uint8_t *>(p), static_cast<const uint8_t *>(p) + n);
}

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

// Only geom_get_file creates a missing file (and keeps it empty), as its
// block says, and geom_write_info, which opens through it, with a record it
// can write; the reads and a refused record leave the folder as it was.
TEST_F(GeomFiles, OnlyTheOpenerCreatesAMissingFile) {
    uint8_t entry[76] = {};
    geom_info valid{GEOM_MAGIC, 0, 0, nullptr};
    geom_info negative{GEOM_MAGIC, -1, 0, entry};
    geom_info no_entries{GEOM_MAGIC, 2, 0, nullptr};
    struct { const char *call; std::function<bool(const char *)> refused; bool leaves_file; } cases[] = {
        {"geom_get_file",               [](const char *d) { return geom_get_file(d, 1, nullptr) == VV_INVALID_FILE; }, true},
        {"geom_get_file_ptr",           [](const char *d) { return !geom_get_file_ptr(d, 2, nullptr, 0, nullptr, nullptr); }, false},
        {"geom_get_file_ptr, header",   [](const char *d) { uint32_t n = 0; return !geom_get_file_ptr(d, 3, nullptr, 1, nullptr, &n); }, false},
        {"geom_get_info",               [](const char *d) { return !geom_get_info(d, 4, nullptr); }, false},
        {"geom_write_info",             [&](const char *d) { return geom_write_info(d, 5, nullptr, &valid) == -1; }, true},
        {"geom_write_info, null",       [](const char *d) { return geom_write_info(d, 6, nullptr, nullptr) == 0; }, false},
        {"geom_write_info, count -1",   [&](const char *d) { return geom_write_info(d, 7, nullptr, &negative) == 0; }, false},
        {"geom_write_info, no entries", [&](const char *d) { return geom_write_info(d, 8, nullptr, &no_entries) == 0; }, false},
    };
    int number = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.call);
        const fs::path file = data("geom000" + std::to_string(number++) + ".dba");
        EXPECT_TRUE(c.refused(dir.c_str()));
        EXPECT_EQ(fs::exists(file), c.leaves_file);
        if (c.leaves_file) {
            EXPECT_EQ(fs::file_size(file), 0u);
        }
    }
    // A directory that does not exist cannot be opened at all.
    EXPECT_EQ(geom_get_file((root.generic_string() + "/none/").c_str(), 3, nullptr),
              VV_INVALID_FILE);
}

TEST_F(GeomFiles, ReadsTheWholeFileOrItsFirst64Bytes) {
    const bytes file = geometry_file(1000);
    write_bytes(data("geom0001.dba"), file);
    const bytes head(file.begin(), file.begin() + 64);

    uint32_t size = 0;
    void *whole = geom_get_file_ptr(dir.c_str(), 1, nullptr, 0, nullptr, &size);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(size, 1000u);
    EXPECT_EQ(bytes_at(whole, 1000), file);
    std::free(whole);

    void *info = geom_get_info(dir.c_str(), 1, nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(bytes_at(info, 1000), file);
    std::free(info);

    // Any nonzero header_only reads the first 64 bytes.
    size = 0;
    void *buf = geom_get_file_ptr(dir.c_str(), 1, nullptr, 7, nullptr, &size);
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(size, 64u);
    EXPECT_EQ(bytes_at(buf, 64), head);
    std::free(buf);
}

// What becomes of a buffer handed in, by where it came from, the size the
// caller gives for it and the amount read from a 500-byte file (64 bytes
// for the header, 500 for the whole file).  A block is reused only by a size
// the caller gives, and a buffer of the library's own only when it was also
// allocated for the amount; every other block is freed and a new one of
// exactly the amount returned, the size (when given) set to the amount.  A
// block handed in without a size is never written: a 64-byte block with no
// size and the whole file to read was once written 500 bytes into.
TEST_F(GeomFiles, HandedInBufferIsReusedOnlyByASizeTheCallerGives) {
    const bytes file = geometry_file(500);
    write_bytes(data("geom0002.dba"), file);
    enum from { none, host, library };
    enum outcome { reused, replaced };
    constexpr int64_t no_size = -1;
    struct {
        from origin; uint32_t block; int64_t size; bool whole; outcome result;
    } cases[] = {
        // origin   block  size given  read    result
        {none,      0,     no_size,    false,  replaced},
        {none,      0,     0,          true,   replaced},
        {host,      100,   100,        false,  reused},
        {host,      100,   no_size,    false,  replaced},
        {host,      64,    no_size,    true,   replaced},
        {host,      32,    32,         false,  replaced},
        {host,      32,    no_size,    false,  replaced},
        {host,      500,   500,        true,   reused},
        {host,      500,   400,        true,   replaced},
        {host,      500,   no_size,    true,   replaced},
        {library,   64,    64,         false,  reused},
        {library,   64,    4096,       true,   replaced},
        {library,   64,    no_size,    false,  replaced},
        {library,   500,   500,        false,  reused},
        {library,   500,   no_size,    true,   replaced},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "origin " << c.origin << ", block " << c.block
                                        << ", size " << c.size << ", whole " << c.whole);
        const uint32_t amount = c.whole ? 500 : 64;
        void *in = nullptr;
        if (c.origin == host) in = vv_test::dirty_malloc(c.block);
        if (c.origin == library) in = geom_get_file_ptr(dir.c_str(), 2, nullptr, c.block == 64, nullptr, nullptr);
        uint32_t size = c.size == no_size ? 0 : uint32_t(c.size);
        uint32_t *size_ref = c.size == no_size ? nullptr : &size;

        void *got = geom_get_file_ptr(dir.c_str(), 2, nullptr, !c.whole, in, size_ref);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(bytes_at(got, amount), bytes(file.begin(), file.begin() + amount));
        // A replaced block is freed first, so the new one may lie at the same
        // address: only a reuse is told by the address.
        if (c.result == reused) {
            EXPECT_EQ(got, in);
            EXPECT_EQ(size, uint32_t(c.size));
        } else if (size_ref) {
            EXPECT_EQ(size, amount);
        }
        std::free(got);
    }
}

// A host of another C runtime hands in blocks of vv_malloc, which the
// library may free, and releases what the library returns with vv_free.
TEST_F(GeomFiles, BuffersOfTheLibrarysHeapGoBothWays) {
    write_bytes(data("geom0005.dba"), geometry_file(200));
    void *in = vv_malloc(16);
    uint32_t size = 16;
    void *got = geom_get_file_ptr(dir.c_str(), 5, nullptr, 0, in, &size);  // frees `in`
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(size, 200u);
    EXPECT_EQ(geom_get_file_ptr(dir.c_str(), 5, nullptr, 1, got, &size), got);
    vv_free(got);
    void *info = geom_get_info(dir.c_str(), 5, nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(bytes_at(info, 200), geometry_file(200));
    vv_free(info);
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
    // The entries slot holds 0, never the writer's address.
    for (int k = 0; k < 4; ++k) expected.push_back(0);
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
// and reports 0, like a failed write (and opens no file at all).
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
