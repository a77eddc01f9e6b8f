// SPDX-License-Identifier: MIT
// The library exports exactly its public functions, spelled as declared.
// The list of names has one source, src/vivavoru61.def (plus, on POSIX,
// src/platform/posix/exports.txt); this test holds it against the
// declarations of the public headers and against the built library.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "symbol_table.h"
#include "vivavoru61.h"

extern "C" int header_c_record_sizes(void);

namespace {

std::string read_text(const char *path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The names of a module-definition file's EXPORTS section, or of a plain list
// of names, one a line; comments start with ';' or '#'.
std::set<std::string> listed_names(const char *path) {
    std::set<std::string> names;
    std::istringstream lines(read_text(path));
    const std::regex name_line(R"(^\s*([A-Za-z_][A-Za-z0-9_]*)\s*$)");
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_match(line, m, name_line) && m[1] != "EXPORTS") names.insert(m[1]);
    }
    return names;
}

// Every function a header declares: the name after the calling-convention macro.
std::set<std::string> declared_names(const char *path) {
    std::set<std::string> names;
    const std::string text = read_text(path);
    const std::regex declaration(R"(VV_CALL\s+([A-Za-z_][A-Za-z0-9_]*)\s*\()");
    for (std::sregex_iterator it(text.begin(), text.end(), declaration), end; it != end; ++it)
        names.insert((*it)[1]);
    return names;
}

const std::set<std::string> def_names = listed_names(VV_DEF_FILE);

#if defined(_WIN32)
const std::set<std::string> platform_names = {};
#else
const std::set<std::string> platform_names = listed_names(VV_POSIX_EXPORTS_FILE);
#endif

// The main header's 79 operations and its two functions of the library's
// heap, and the functions of the frame header that the library defines so
// far (every one it lists is declared).
TEST(Exports, TheListHoldsTheSeventyNineOperationsAndTheFrameFunctions) {
    const std::set<std::string> operations = declared_names(VV_INCLUDE_DIR "/vivavoru61.h");
    const std::set<std::string> frame = declared_names(VV_INCLUDE_DIR "/vivavoru61_frame.h");
    EXPECT_EQ(operations.size(), 79u + 2u);
    EXPECT_TRUE(operations.count("vv_malloc") && operations.count("vv_free"));
    for (const std::string &name : operations) EXPECT_TRUE(def_names.count(name)) << name;
    for (const std::string &name : def_names)
        EXPECT_TRUE(operations.count(name) || frame.count(name)) << name << " is declared nowhere";
    for (const char *name : {"vvf_version", "vvf_frame_create", "vvf_frame_destroy",
                             "vvf_frame_draw", "vvf_frame_draw_dc", "vvf_frame_error",
                             "vvf_frame_get_stats"})
        EXPECT_TRUE(def_names.count(name)) << name;
#if !defined(_WIN32)
    EXPECT_EQ(platform_names, declared_names(VV_INCLUDE_DIR "/vivavoru61_platform.h"));
#endif
}

TEST(Exports, TheLibraryExportsExactlyTheList) {
    std::set<std::string> expected = def_names;
    expected.insert(platform_names.begin(), platform_names.end());
    const std::set<std::string> exported = exported_names();
    for (const std::string &name : exported)
        EXPECT_TRUE(expected.count(name)) << "unexpected export " << name;
    for (const std::string &name : expected)
        EXPECT_TRUE(exported.count(name)) << "missing export " << name;
}

TEST(Exports, TheVersionStringSpellsTheVersionNumbers) {
    EXPECT_EQ(VIVAVORU61_VERSION_STRING, std::to_string(VIVAVORU61_VERSION_MAJOR) + "." +
                                             std::to_string(VIVAVORU61_VERSION_MINOR) + "." +
                                             std::to_string(VIVAVORU61_VERSION_PATCH));
#if !defined(_WIN32)
    // The shared object the build made carries the header's version.
    const std::string file = VV_LIBRARY_FILE;
    EXPECT_EQ(file.substr(file.size() - std::string(VIVAVORU61_VERSION_STRING).size()),
              VIVAVORU61_VERSION_STRING);
#endif
}

TEST(Exports, HeaderCompilesAsC) {
    EXPECT_EQ(header_c_record_sizes(), 52 + 24 + 8);
}

}  // namespace
