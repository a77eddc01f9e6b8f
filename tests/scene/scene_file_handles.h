// SPDX-License-Identifier: MIT
// Host-side file handles for the scene-file tests: scratch files in the
// suite's working directory (opened read-write or read-only), pipes fed by a
// writer thread, and on POSIX the full device.  The library only ever reads
// and writes at a handle's position; everything else a host does with its
// handles happens here.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "vivavoru61.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace scene_test {

using bytes = std::vector<uint8_t>;

inline void close_handle(vv_file f) {
#if defined(_WIN32)
    CloseHandle(static_cast<HANDLE>(f));
#else
    ::close(f);
#endif
}

inline void rewind_handle(vv_file f) {
#if defined(_WIN32)
    SetFilePointer(static_cast<HANDLE>(f), 0, nullptr, FILE_BEGIN);
#else
    ::lseek(f, 0, SEEK_SET);
#endif
}

// Writes bytes through the handle, as a host would before or after a scene.
inline bool host_write(vv_file f, const bytes &b) {
#if defined(_WIN32)
    DWORD put = 0;
    return b.empty() ||
           (WriteFile(static_cast<HANDLE>(f), b.data(), DWORD(b.size()), &put, nullptr) &&
            put == b.size());
#else
    return b.empty() || ::write(f, b.data(), b.size()) == ssize_t(b.size());
#endif
}

// Reads up to n bytes through the handle; returns how many arrived.
inline size_t host_read(vv_file f, void *buffer, size_t n) {
    auto *p = static_cast<uint8_t *>(buffer);
    size_t done = 0;
    while (done < n) {
#if defined(_WIN32)
        DWORD got = 0;
        if (!ReadFile(static_cast<HANDLE>(f), p + done, DWORD(n - done), &got, nullptr) || got == 0)
            break;
#else
        ssize_t got = ::read(f, p + done, n - done);
        if (got <= 0) break;
#endif
        done += size_t(got);
    }
    return done;
}

inline bytes read_path(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_path(const std::filesystem::path &path, const bytes &content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(content.data()), std::streamsize(content.size()));
}

// Created empty (or truncated), for reading and writing.
inline vv_file create_file(const std::filesystem::path &path) {
#if defined(_WIN32)
    HANDLE h = CreateFileA(path.string().c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    return h == INVALID_HANDLE_VALUE ? VV_INVALID_FILE : static_cast<vv_file>(h);
#else
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    return fd < 0 ? VV_INVALID_FILE : fd;
#endif
}

// An existing file, for reading only: every write through it fails.
inline vv_file open_file_read_only(const std::filesystem::path &path) {
#if defined(_WIN32)
    HANDLE h = CreateFileA(path.string().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return h == INVALID_HANDLE_VALUE ? VV_INVALID_FILE : static_cast<vv_file>(h);
#else
    int fd = ::open(path.c_str(), O_RDONLY);
    return fd < 0 ? VV_INVALID_FILE : fd;
#endif
}

// A file named after the running test, removed when the test ends.
class ScratchFile {
public:
    explicit ScratchFile(const std::string &tag = "") {
        const auto *info = testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::string("scene_") + info->test_suite_name() + "_" + info->name() + tag + ".bin";
        std::filesystem::remove(path_);
    }
    ~ScratchFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;

    const std::filesystem::path &path() const { return path_; }
    bytes contents() const { return read_path(path_); }
    void fill(const bytes &content) const { write_path(path_, content); }

    vv_file create() const { return create_file(path_); }
    vv_file open_read_only() const { return open_file_read_only(path_); }

private:
    std::filesystem::path path_;
};

// A pipe whose read end the library reads while a thread writes content
// into the other end and closes it.  A pipe cannot tell how much is left, so
// the loader takes its chunked path.
class FedPipe {
public:
    explicit FedPipe(bytes content) : content_(std::move(content)) {
#if defined(_WIN32)
        HANDLE r, w;
        if (!CreatePipe(&r, &w, nullptr, 0)) return;
        read_ = static_cast<vv_file>(r);
        vv_file write_end = static_cast<vv_file>(w);
#else
        std::signal(SIGPIPE, SIG_IGN);  // the reader may stop early
        int fds[2];
        if (::pipe(fds) != 0) return;
        read_ = fds[0];
        vv_file write_end = fds[1];
#endif
#if defined(__EMSCRIPTEN__)
        // No threads there, and its pipes hold whatever is written: the
        // whole content goes in before the reader starts.
        host_write(write_end, content_);
        close_handle(write_end);
#else
        writer_ = std::thread([this, write_end] {
            host_write(write_end, content_);
            close_handle(write_end);
        });
#endif
    }
    ~FedPipe() {
        // Closing the read end first ends a writer still blocked on it.
        if (read_ != VV_INVALID_FILE) close_handle(read_);
        if (writer_.joinable()) writer_.join();
    }
    FedPipe(const FedPipe &) = delete;
    FedPipe &operator=(const FedPipe &) = delete;

    vv_file read_end() const { return read_; }

private:
    bytes content_;
    vv_file read_ = VV_INVALID_FILE;
    std::thread writer_;
};

}  // namespace scene_test
