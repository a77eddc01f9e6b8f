// SPDX-License-Identifier: MIT
#include "stdin_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "errors.h"

namespace render {

// Copies a descriptor's bytes into a file in a fresh temporary folder, and rewrites messages that
// mention the copy. The constructor makes the folder, then the file, fills it in chunks and
// appends the tail. The path stays valid until the destructor removes both. as_named then swaps
// that path for the name the user gave.
InputCopy::InputCopy(const std::string &shown, const std::string &name, int source,
                     int64_t limit, const std::string &tail) {
    const std::string failed = shown == "-" ? "cannot copy standard input: " : "cannot copy: ";
    const char *tmp = std::getenv("TMPDIR");
    std::string folder(tmp && *tmp ? tmp : "/tmp");
    folder.append("/vivavoru61-render-XXXXXX");
    if (!mkdtemp(folder.data())) throw input_error(shown, failed + std::strerror(errno));
    folder_ = folder;
    path_ = folder_ + "/" + name;
    const int out = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        rmdir(folder_.c_str());
        throw input_error(shown, failed + std::strerror(errno));
    }
    std::vector<char> chunk(1 << 16);
    int error = 0;
    // Loops because write may take only part of the bytes; once error is set, later calls write
    // nothing.
    auto put = [&](const char *bytes, size_t n) {
        for (size_t done = 0; done < n && !error;) {
            const ssize_t w = write(out, bytes + done, n - done);
            if (w < 0 && errno != EINTR) error = errno;
            if (w > 0) done += size_t(w);
        }
    };
    // A negative limit never reaches 0, so only end of input or an error stops it. With limit
    // 100000, a full first read of 65536 leaves 34464 to ask for.
    for (int64_t left = limit; left != 0 && !error;) {
        const size_t want = left < 0 ? chunk.size() : size_t(std::min<int64_t>(left, chunk.size()));
        const ssize_t n = read(source, chunk.data(), want);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0) error = errno;
            break;
        }
        put(chunk.data(), size_t(n));
        if (left > 0) left -= n;
    }
    put(tail.data(), tail.size());
    if (close(out) != 0 && !error) error = errno;
    // A throwing constructor gets no destructor call, so file and folder are removed here.
    if (error) {
        unlink(path_.c_str());
        rmdir(folder_.c_str());
        throw input_error(shown, failed + std::strerror(error));
    }
}

InputCopy::~InputCopy() {
    unlink(path_.c_str());
    rmdir(folder_.c_str());
}

StdinCopy::StdinCopy(const std::string &format)
    : InputCopy("-", "stdin." + format, STDIN_FILENO, -1, "") {}

std::string as_named(const std::string &message, const std::string &copy_path,
                     const std::string &shown) {
    // An empty path would match at every position and the loop would never end.
    if (copy_path.empty()) return message;
    std::string out;
    size_t from = 0;
    for (auto at = message.find(copy_path); at != std::string::npos;
         at = message.find(copy_path, from)) {
        out.append(message, from, at - from).append(shown);
        // Resumes after the match, so a path inside the inserted name is not replaced again.
        from = at + copy_path.size();
    }
    return out.append(message, from, std::string::npos);
}

}  // namespace render
