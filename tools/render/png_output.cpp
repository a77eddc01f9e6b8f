// SPDX-License-Identifier: MIT
#include "png_output.h"

#include <png.h>

#include <cstring>
#include <csetjmp>
#include <new>

namespace render {
namespace {

void append(png_structp png, png_bytep data, png_size_t size) {
    auto *out = static_cast<std::vector<uint8_t> *>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

void no_flush(png_structp) {}

void quiet(png_structp, png_const_charp) {}

// Encodes into out; false when libpng gave up (it returns here through its
// jump buffer, which this frame set, so no destructor is skipped).
bool encode(png_structp png, png_infop info, const Picture &picture, bool alpha, int level,
            std::vector<uint8_t> &row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, uint32_t(picture.width), uint32_t(picture.height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, level);
    // No row filter: flat-shaded pictures are runs of a few colours, which
    // deflate matches best as they are.  Measured at 1024 x 768, every
    // filter made the files larger and the encoding slower at every level.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    for (int32_t y = 0; y < picture.height; ++y) {
        const uint32_t *p = picture.argb.data() + size_t(y) * picture.width;
        uint8_t *o = row.data();
        for (int32_t x = 0; x < picture.width; ++x) {
            *o++ = static_cast<uint8_t>(p[x] >> 16);
            *o++ = static_cast<uint8_t>(p[x] >> 8);
            *o++ = static_cast<uint8_t>(p[x]);
            if (alpha) *o++ = static_cast<uint8_t>(p[x] >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::vector<uint8_t> encode_png(const Picture &picture, bool alpha, int level) {
    const int channels = alpha ? 4 : 3;
    std::vector<uint8_t> row(size_t(picture.width) * channels);
    std::vector<uint8_t> out;
    out.reserve(size_t(picture.width) * picture.height / 4 + 1024);

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, quiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool done = false;
    if (info) {
        png_set_write_fn(png, &out, append, no_flush);
        done = encode(png, info, picture, alpha, level, row);
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!done) throw std::bad_alloc();  // encoding into memory fails only for want of it
    return out;
}

}  // namespace render
