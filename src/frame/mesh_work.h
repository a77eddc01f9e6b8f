// SPDX-License-Identifier: MIT
// Work arrays of the mesh operations: malloc'ed, released with their scope,
// and a failed allocation is a value the caller turns into its refusal
// (the library is built without exceptions, so no container may throw).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace vv {

template <typename T>
class work_array {
public:
    work_array() = default;
    work_array(const work_array &) = delete;
    work_array &operator=(const work_array &) = delete;
    ~work_array() { std::free(data_); }

    // Room for n elements (uncleared); false when n x sizeof(T) does not fit
    // the address space or memory is short.  An older block is released.
    bool allocate(size_t n) {
        std::free(data_);
        data_ = nullptr;
        size_ = 0;
        if (n > SIZE_MAX / sizeof(T)) return false;
        data_ = static_cast<T *>(std::malloc(n ? n * sizeof(T) : 1));
        if (!data_) return false;
        size_ = n;
        return true;
    }
    T &operator[](size_t i) { return data_[i]; }
    const T &operator[](size_t i) const { return data_[i]; }
    T *data() { return data_; }
    const T *data() const { return data_; }
    size_t size() const { return size_; }

private:
    T *data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace vv
