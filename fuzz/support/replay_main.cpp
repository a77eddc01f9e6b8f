// SPDX-License-Identifier: MIT
// Replays committed fuzz inputs through a target's entry point, outside
// libFuzzer: the normal test suite runs every regression input and every
// seed this way (under AddressSanitizer in the native-asan preset).
//
// Arguments are files or folders; a folder stands for the files in it, in
// name order.  A missing folder counts as empty, so a target without
// regressions yet needs no placeholder.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace fs = std::filesystem;

namespace {

bool replay(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty vector has no storage; hand over a valid address all the same.
    static const uint8_t none = 0;
    LLVMFuzzerTestOneInput(bytes.empty() ? &none : bytes.data(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    size_t count = 0;
    bool ok = true;
    for (int a = 1; a < argc; ++a) {
        fs::path arg = argv[a];
        std::vector<fs::path> files;
        if (fs::is_directory(arg)) {
            for (const fs::directory_entry &e : fs::directory_iterator(arg))
                if (e.is_regular_file()) files.push_back(e.path());
            std::sort(files.begin(), files.end());
        } else if (fs::exists(arg)) {
            files.push_back(arg);
        }
        for (const fs::path &f : files) {
            std::printf("replaying %s\n", f.c_str());
            std::fflush(stdout);
            ok = replay(f) && ok;
            ++count;
        }
    }
    std::printf("%zu inputs replayed\n", count);
    return ok ? 0 : 1;
}
