// SPDX-License-Identifier: MIT
#include "support/build_round.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace fs = std::filesystem;

namespace vv_test {

// Shares stored files between builds of the test suite through one folder: own_exchange_file()
// gives the path this build writes, and other_exchange_files() takes the same naming apart to find
// what other builds left.
const char *build_name() { return VV_BUILD_NAME; }

fs::path exchange_dir() {
    const char *dir = std::getenv("VV_EXCHANGE_DIR");
    if (!dir || !*dir) return {};
    fs::create_directories(dir);
    return fs::path(dir);
}

fs::path own_exchange_file(const std::string &stem, const std::string &ext) {
    // Without an exchange folder this is a bare file name relative to the working directory, so
    // exchange_dir() has to be checked first.
    return exchange_dir() / (stem + "-" + build_name() + ext);
}

std::map<std::string, fs::path> other_exchange_files(const std::string &stem,
                                                     const std::string &ext) {
    std::map<std::string, fs::path> found;
    const fs::path dir = exchange_dir();
    if (dir.empty()) return found;
    const std::string own = build_name();
    for (const fs::directory_entry &e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // The size test leaves at least one character for the build name, so the length below
        // cannot wrap: stem scene, extension .bin and scene-win64.bin give substr(6, 5), win64.
        if (name.size() <= stem.size() + 1 + ext.size() || name.rfind(stem + "-", 0) != 0 ||
            name.compare(name.size() - ext.size(), ext.size(), ext) != 0)
            continue;
        std::string build = name.substr(stem.size() + 1, name.size() - stem.size() - 1 - ext.size());
        if (build != own) found[build] = e.path();
    }
    if (const char *wanted = std::getenv("VV_EXCHANGE_BUILDS")) {
        std::istringstream names(wanted);
        for (std::string b; names >> b;) {
            if (b == own) continue;
            EXPECT_TRUE(found.count(b)) << stem << ext << " of " << b << " is missing";
        }
    }
    return found;
}

}  // namespace vv_test
