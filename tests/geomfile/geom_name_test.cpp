// SPDX-License-Identifier: MIT
// Names of geometry files: the stored prefix, numbered and explicit names,
// and names that do not fit the 260-character buffer.
#include <string>

#include "geom_fixture.h"
#include "platform/files.h"

namespace {

using namespace geom_test;

TEST(GeomPrefix, StoresAtMostFourCharacters) {
    struct { const char *arg, *stored; } cases[] = {
        {"scan", "scan"}, {"terrain", "terr"}, {"ab", "ab"}, {nullptr, "geom"}, {"", ""},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.arg ? c.arg : "(null)");
        EXPECT_STREQ(geom_set_prefix(c.arg), c.stored);
    }
    geom_set_prefix(nullptr);
}

TEST(GeomPrefix, LeavesTheCallersTextAlone) {
    char text[] = "terrain";
    geom_set_prefix(text);
    EXPECT_STREQ(text, "terrain");
    geom_set_prefix(nullptr);
}

// A missing file is created empty before its magic is found missing, so the
// name the library composed is the file that appears.
TEST_F(GeomFiles, ComposesTheNameItOpens) {
    struct { const char *prefix; int32_t number; const char *name; const char *file; } cases[] = {
        {nullptr,   7,     nullptr, "geom0007.dba"},
        {nullptr,   12345, nullptr, "geom12345.dba"},
        {nullptr,   0,     nullptr, "geom0000.dba"},
        {nullptr,   -7,    nullptr, "geom-007.dba"},
        {"scan",    7,     nullptr, "scan0007.dba"},
        {"terrain", 7,     nullptr, "terr0007.dba"},
        {"",        8,     nullptr, "geom0008.dba"},
        {"scan",    7,     "x.bin", "x.bin"},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.file);
        geom_set_prefix(c.prefix);
        EXPECT_EQ(geom_get_file(dir.c_str(), c.number, c.name), VV_INVALID_FILE);
        EXPECT_TRUE(fs::exists(data(c.file)));
        EXPECT_EQ(fs::file_size(data(c.file)), 0u);
    }
    // The empty prefix was put back to "geom" when the name was composed.
    geom_set_prefix("");
    geom_get_file(dir.c_str(), 9, nullptr);
    EXPECT_STREQ(geom_set_prefix("scan"), "scan");
}

// The directory text "./" repeated pads a name to any length while naming the
// same file.  259 characters fit the buffer with their zero; 261 do not, and
// are refused rather than cut short, which would open another file.
TEST_F(GeomFiles, RefusesNamesLongerThanTheBuffer) {
    write_bytes(data("geom0007.dba"), geometry_file(100));
    write_bytes(data("xy.bin"), geometry_file(100));
    // An odd total needs an odd base; a doubled slash adds one character.
    std::string base = dir.size() % 2 ? dir : dir + "/";
    auto padded = [&](size_t pairs) {
        std::string d;
        for (size_t i = 0; i < pairs; ++i) d += "./";
        return d + base;
    };
    // Lengths: padding + base + "geom0007.dba" (12) or "xy.bin" (6).
    size_t base_numbered = base.size() + 12, base_named = base.size() + 6;
    std::string numbered_fits = padded((259 - base_numbered) / 2);
    std::string numbered_long = padded((261 - base_numbered) / 2);
    std::string named_fits = padded((259 - base_named) / 2);
    std::string named_long = padded((261 - base_named) / 2);
    ASSERT_EQ(numbered_fits.size() + 12, 259u);
    ASSERT_EQ(named_long.size() + 6, 261u);

    vv_file f = geom_get_file(numbered_fits.c_str(), 7, nullptr);
    EXPECT_NE(f, VV_INVALID_FILE);
    if (f != VV_INVALID_FILE) vv::platform::file_close(f);
    f = geom_get_file(named_fits.c_str(), 0, "xy.bin");
    EXPECT_NE(f, VV_INVALID_FILE);
    if (f != VV_INVALID_FILE) vv::platform::file_close(f);

    EXPECT_EQ(geom_get_file(numbered_long.c_str(), 7, nullptr), VV_INVALID_FILE);
    EXPECT_EQ(geom_get_file(named_long.c_str(), 0, "xy.bin"), VV_INVALID_FILE);
    EXPECT_EQ(geom_get_info(numbered_long.c_str(), 7, nullptr), nullptr);
    geom_info info{GEOM_MAGIC, 0, 0, nullptr};
    EXPECT_EQ(geom_write_info(named_long.c_str(), 0, "xy.bin", &info), -1);
    EXPECT_EQ(read_bytes(data("xy.bin")), geometry_file(100));

    // A directory and prefix that fit, and a number that pushes the name over:
    // 7 digits make 258 characters, 10 digits 261.
    std::string dir_fits = padded((259 - base_numbered) / 2 - 2);
    EXPECT_EQ(geom_get_file(dir_fits.c_str(), 1234567, nullptr), VV_INVALID_FILE);
    EXPECT_TRUE(fs::exists(data("geom1234567.dba")));
    EXPECT_EQ(geom_get_file(dir_fits.c_str(), 1234567890, nullptr), VV_INVALID_FILE);
    EXPECT_FALSE(fs::exists(data("geom1234567890.dba")));
}

}  // namespace
