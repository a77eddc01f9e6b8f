// SPDX-License-Identifier: MIT
// A reader over the bytes of one fuzz input.
//
// Every target takes its choices from the front of the input in a fixed
// order, so a seed written by seedgen.cpp in the same order is a valid,
// meaningful input.  Reads past the end yield zeros: a short input is a
// legitimate input with all later choices 0, never a reason to stop early.
// Multi-byte values are little-endian, like every stored form of the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vv_fuzz {

class Input {
public:
    Input(const uint8_t *data, size_t size) : data_(data), size_(size) {}

    size_t remaining() const { return size_ - pos_; }

    uint8_t u8() { return pos_ < size_ ? data_[pos_++] : 0; }
    uint16_t u16() {
        uint16_t lo = u8();
        return static_cast<uint16_t>(lo | (u8() << 8));
    }
    uint32_t u32() {
        uint32_t lo = u16();
        return lo | (static_cast<uint32_t>(u16()) << 16);
    }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    float f32() {
        uint32_t bits = u32();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    bool flag() { return (u8() & 1) != 0; }

    // A value in lo..hi (inclusive), from as few bytes as the span needs, so
    // that small choices cost the fuzzer one byte.
    int32_t range(int32_t lo, int32_t hi) {
        uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(hi) - lo);
        uint32_t raw = span < 0x100 ? u8() : span < 0x10000 ? u16() : u32();
        uint32_t off = span == 0xFFFFFFFFu ? raw : raw % (span + 1);
        return static_cast<int32_t>(static_cast<int64_t>(lo) + off);
    }

    // A coordinate or depth: small values most of the time, the whole 32-bit
    // range when the tag byte asks for it.  Tag bits 0-1: 0 and 1 an 8-bit
    // value, 2 a 16-bit value, 3 a 32-bit value.
    int32_t coord() {
        switch (u8() & 3) {
            case 2: return static_cast<int16_t>(u16());
            case 3: return i32();
            default: return static_cast<int8_t>(u8());
        }
    }

    // Copies up to n bytes into out and zero-fills the rest.
    void bytes(void *out, size_t n) {
        if (n == 0) return;
        size_t got = n < remaining() ? n : remaining();
        std::memcpy(out, data_ + pos_, got);
        std::memset(static_cast<unsigned char *>(out) + got, 0, n - got);
        pos_ += got;
    }

    // The unread rest of the input, consumed.
    const uint8_t *rest(size_t *n) {
        const uint8_t *p = data_ + pos_;
        *n = size_ - pos_;
        pos_ = size_;
        return p;
    }

private:
    const uint8_t *data_;
    size_t size_;
    size_t pos_ = 0;
};

// Writes values in the order and form that Input reads them; the seed
// generator builds its inputs with it.
class Output {
public:
    void u8(uint8_t v) { buf_.push_back(v); }
    void u16(uint16_t v) {
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void f32(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        u32(bits);
    }
    void flag(bool b) { u8(b ? 1 : 0); }
    // The raw form that Input::range(lo, hi) maps back to v.
    void range(int32_t lo, int32_t hi, int32_t v) {
        uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(hi) - lo);
        uint32_t off = static_cast<uint32_t>(static_cast<int64_t>(v) - lo);
        if (span < 0x100)
            u8(static_cast<uint8_t>(off));
        else if (span < 0x10000)
            u16(static_cast<uint16_t>(off));
        else
            u32(off);
    }
    // The form that Input::coord() reads back as v.
    void coord(int32_t v) {
        if (v >= -128 && v <= 127) {
            u8(0);
            u8(static_cast<uint8_t>(v));
        } else if (v >= -32768 && v <= 32767) {
            u8(2);
            u16(static_cast<uint16_t>(v));
        } else {
            u8(3);
            i32(v);
        }
    }
    void bytes(const void *p, size_t n) {
        const uint8_t *b = static_cast<const uint8_t *>(p);
        buf_.insert(buf_.end(), b, b + n);
    }

    const std::vector<uint8_t> &data() const { return buf_; }

private:
    std::vector<uint8_t> buf_;
};

}  // namespace vv_fuzz
