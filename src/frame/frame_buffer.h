// SPDX-License-Identifier: MIT
// The frame engine's tables: grown when a frame needs more than any before,
// never shrunk, so that frames of one size allocate nothing after the first.
#pragma once

#include <cstddef>
#include <cstdlib>

namespace vv {

template <typename T>
class frame_buffer {
public:
    frame_buffer() = default;
    frame_buffer(const frame_buffer &) = delete;
    frame_buffer &operator=(const frame_buffer &) = delete;
    ~frame_buffer() { std::free(data_); }

    // Room for at least n records (uncleared); false when memory is short,
    // the old records then kept.
    bool reserve(size_t n) {
        if (n <= room_) return true;
        if (n > static_cast<size_t>(-1) / sizeof(T)) return false;
        void *grown = std::malloc(n * sizeof(T));
        if (!grown) return false;
        std::free(data_);
        data_ = static_cast<T *>(grown);
        room_ = n;
        return true;
    }
    T *data() const { return data_; }
    T &operator[](size_t i) const { return data_[i]; }

private:
    T *data_ = nullptr;
    size_t room_ = 0;
};

}  // namespace vv
