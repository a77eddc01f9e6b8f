// SPDX-License-Identifier: MIT
#include "stdin_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "errors.h"

namespace render {

StdinCopy::StdinCopy(const std::string &format) {
    const char *tmp = std::getenv("TMPDIR");
    std::string folder(tmp && *tmp ? tmp : "/tmp");
    folder.append("/vivavoru61-render-XXXXXX");
    if (!mkdtemp(folder.data()))
        throw input_error("-", std::string("cannot copy standard input: ") + std::strerror(errno));
    folder_ = folder;
    path_ = folder_;
    path_.append("/stdin.").append(format);
    const int out = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        rmdir(folder_.c_str());
        throw input_error("-", std::string("cannot copy standard input: ") + std::strerror(errno));
    }
    std::vector<char> chunk(1 << 16);
    int error = 0;
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0) error = errno;
            break;
        }
        for (ssize_t done = 0; done < n && !error;) {
            const ssize_t w = write(out, chunk.data() + done, size_t(n - done));
            if (w < 0 && errno != EINTR) error = errno;
            if (w > 0) done += w;
        }
        if (error) break;
    }
    if (close(out) != 0 && !error) error = errno;
    if (error) {
        unlink(path_.c_str());
        rmdir(folder_.c_str());
        throw input_error("-", std::string("cannot copy standard input: ") + std::strerror(error));
    }
}

StdinCopy::~StdinCopy() {
    unlink(path_.c_str());
    rmdir(folder_.c_str());
}

std::string as_named(const std::string &message, const std::string &copy_path) {
    if (copy_path.empty()) return message;
    std::string out;
    size_t from = 0;
    for (auto at = message.find(copy_path); at != std::string::npos;
         at = message.find(copy_path, from)) {
        out.append(message, from, at - from).push_back('-');
        from = at + copy_path.size();
    }
    return out.append(message, from, std::string::npos);
}

}  // namespace render
