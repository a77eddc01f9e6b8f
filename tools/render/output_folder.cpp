// SPDX-License-Identifier: MIT
#include "output_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "errors.h"

namespace render {

// Makes the missing last folder of an output path and remembers it, so that the destructor can
// take it back unless keep() emptied the list first. A missing parent returns quietly; a failing
// mkdir throws.
void OutputFolders::make_for(const std::string &path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return;
    const std::string folder = path.substr(0, slash);
    struct stat st;
    if (stat(folder.c_str(), &st) == 0 || errno != ENOENT) return;  // the write reports the rest
    auto up = folder.find_last_of('/');
    const std::string parent = up == std::string::npos ? "." : up == 0 ? "/" : folder.substr(0, up);
    if (stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    if (mkdir(folder.c_str(), 0777) == 0)
        made_.push_back(folder);
    else if (errno != EEXIST)
        throw input_error(folder + "/", std::string("cannot make the folder: ") + std::strerror(errno));
}

OutputFolders::~OutputFolders() {
    // Newest first: with "a" made for a/x and then "a/b" for a/b/y, "a" is empty only once "a/b"
    // is gone.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) rmdir(it->c_str());
}

}  // namespace render
