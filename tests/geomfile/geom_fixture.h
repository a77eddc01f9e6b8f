// SPDX-License-Identifier: MIT
// A scratch folder per test in the suite's working directory, removed
// afterwards, and small byte-level file helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "vivavoru61.h"

namespace geom_test {

using bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

inline bytes read_bytes(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_bytes(const fs::path &path, const bytes &content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(content.data()), std::streamsize(content.size()));
}

// 15 99 02 00, then `size` - 4 bytes of a counting pattern.
inline bytes geometry_file(size_t size) {
    bytes b(size);
    for (size_t i = 0; i < size; ++i) b[i] = uint8_t(i * 7 + 3);
    const uint8_t magic[4] = {0x15, 0x99, 0x02, 0x00};
    for (size_t i = 0; i < 4 && i < size; ++i) b[i] = magic[i];
    return b;
}

class GeomFiles : public testing::Test {
protected:
    fs::path root;
    std::string dir;  // "<root>/data/", the directory text handed to the library

    void SetUp() override {
        const auto *info = testing::UnitTest::GetInstance()->current_test_info();
        root = fs::path("geom_") += info->name();
        fs::remove_all(root);
        fs::create_directories(root / "data");
        dir = root.generic_string() + "/data/";
        geom_set_prefix(nullptr);
    }
    void TearDown() override {
        geom_set_prefix(nullptr);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path data(const std::string &name) const { return root / "data" / name; }
};

}  // namespace geom_test
