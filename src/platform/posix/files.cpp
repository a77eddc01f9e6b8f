// SPDX-License-Identifier: MIT
#include "platform/files.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vv::platform {

// read() and write() may transfer less than asked (pipes, signals, large
// requests); one request is kept below SSIZE_MAX.
constexpr size_t max_transfer = size_t(1) << 30;

// End of input and a read error both end the loop with a short count, so only a result equal to n
// means the buffer is full.
size_t file_read(vv_file file, void *buffer, size_t n) {
    auto *p = static_cast<unsigned char *>(buffer);
    size_t done = 0;
    while (done < n) {
        size_t want = n - done < max_transfer ? n - done : max_transfer;
        ssize_t got = ::read(file, p + done, want);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}

// On false, part of the data may already be written and the file position moved on.
bool file_write(vv_file file, const void *buffer, size_t n) {
    auto *p = static_cast<const unsigned char *>(buffer);
    size_t done = 0;
    while (done < n) {
        size_t want = n - done < max_transfer ? n - done : max_transfer;
        ssize_t put = ::write(file, p + done, want);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

// Only a regular file has a size that bounds what is left to read; others give -1. At offset 100
// of 300 bytes the result is 200, past the end 0.
int64_t file_remaining(vv_file file) {
    struct stat st;
    if (::fstat(file, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    off_t at = ::lseek(file, 0, SEEK_CUR);
    if (at < 0) return -1;
    return st.st_size > at ? int64_t(st.st_size - at) : 0;
}

// Creates a missing file but keeps existing contents, as O_TRUNC is not given; the umask narrows
// 0666.
vv_file file_open_shared(const char *name) {
    int fd;
    do {
        fd = ::open(name, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? VV_INVALID_FILE : fd;
}

vv_file file_open_existing(const char *name) {
    int fd;
    do {
        fd = ::open(name, O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? VV_INVALID_FILE : fd;
}

void file_rewind(vv_file file) { ::lseek(file, 0, SEEK_SET); }

// A failed fstat gives 0, just as an empty file does.
uint32_t file_size(vv_file file) {
    struct stat st;
    if (::fstat(file, &st) != 0) return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(st.st_size));
}

// Not repeated on EINTR, unlike open: Linux has released the descriptor by then, and another
// thread may already have reused its number.
bool file_close(vv_file file) { return ::close(file) == 0; }

}  // namespace vv::platform
