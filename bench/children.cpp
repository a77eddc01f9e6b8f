// SPDX-License-Identifier: MIT
#include "children.h"

#include <unistd.h>

#include <filesystem>

namespace bench {
namespace {

// Supplies the path of the running binary and one temporary folder per process, named by process
// id. The folder is made on the first request for it and removed with its contents when static
// objects are destroyed at normal exit.
struct ScratchDir {
    std::string path = (std::filesystem::temp_directory_path() /
                        ("vv_bench." + std::to_string(::getpid())))
                           .string();
    ScratchDir() { std::filesystem::create_directories(path); }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

std::string self_path() {
    std::error_code ec;
    // On failure the fallback is a bare name without a folder.
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("vv_bench") : p.string();
}

const std::string &scratch_dir() {
    static ScratchDir dir;
    return dir.path;
}

}  // namespace bench
