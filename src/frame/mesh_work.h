// SPDX-License-Identifier: MIT
// Work arrays of the mesh operations: the frame engine's buffers with their
// length, released with their scope; a failed allocation is a value the
// caller turns into its refusal (the library is built without exceptions, so
// no container may throw).
#pragma once

#include <cstddef>

#include "frame/frame_buffer.h"

namespace vv {

template <typename T>
class work_array {
public:
    // Room for n elements (uncleared); false when memory is short.
    bool allocate(size_t n) {
        if (!buffer_.reserve(n ? n : 1)) return false;
        size_ = n;
        return true;
    }
    T &operator[](size_t i) { return buffer_[i]; }
    const T &operator[](size_t i) const { return buffer_[i]; }
    T *data() { return buffer_.data(); }
    const T *data() const { return buffer_.data(); }
    size_t size() const { return size_; }

private:
    frame_buffer<T> buffer_;
    size_t size_ = 0;
};

}  // namespace vv
