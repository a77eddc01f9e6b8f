// SPDX-License-Identifier: MIT
#include "jpeg_output.h"

#include <cstdio>
#include <csetjmp>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <jpeglib.h>

namespace render {
namespace {

// libjpeg reports a failure through error_exit, which must not return: it
// jumps back to encode(), whose frame holds no object with a destructor.
struct Failure {
    // Must stay the first member: libjpeg hands back a pointer to this base, and give_up() casts
    // it to the whole Failure.
    jpeg_error_mgr base;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

void give_up(j_common_ptr jpeg) {
    auto *failure = reinterpret_cast<Failure *>(jpeg->err);
    (*jpeg->err->format_message)(jpeg, failure->message);
    std::longjmp(failure->back, 1);
}

// Drops libjpeg's warnings and trace messages, which would otherwise reach standard error.
void quiet(j_common_ptr, int) {}

bool encode(jpeg_compress_struct &jpeg, Failure &failure, const Picture &picture, int quality,
            unsigned char **bytes, unsigned long *size, unsigned char *row) {
    // Set before the first libjpeg call, since creating the compressor can already fail; a jump
    // from give_up() lands here with a nonzero value.
    if (setjmp(failure.back)) return false;
    jpeg_create_compress(&jpeg);
    jpeg_mem_dest(&jpeg, bytes, size);
    jpeg.image_width = JDIMENSION(picture.width);
    jpeg.image_height = JDIMENSION(picture.height);
    jpeg.input_components = 3;
    jpeg.in_color_space = JCS_RGB;
    // Reads in_color_space, so that is set first; it also resets the quantisation tables, so the
    // quality comes after.
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, quality, TRUE);
    jpeg_start_compress(&jpeg, TRUE);
    while (jpeg.next_scanline < jpeg.image_height) {
        // jpeg_write_scanlines advances next_scanline, which ends the loop. The size_t cast keeps
        // the row offset from overflowing 32 bits.
        const uint32_t *p = picture.argb.data() + size_t(jpeg.next_scanline) * picture.width;
        for (int32_t x = 0; x < picture.width; ++x) {
            // Each cast keeps the low 8 bits: 0xffd89868 gives d8, 98, 68, and the alpha is
            // dropped.
            row[3 * x] = static_cast<unsigned char>(p[x] >> 16);
            row[3 * x + 1] = static_cast<unsigned char>(p[x] >> 8);
            row[3 * x + 2] = static_cast<unsigned char>(p[x]);
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&jpeg, rows, 1);
    }
    jpeg_finish_compress(&jpeg);
    return true;
}

}  // namespace

std::vector<uint8_t> encode_jpeg(const Picture &picture, int quality) {
    std::vector<unsigned char> row(size_t(picture.width) * 3);
    jpeg_compress_struct jpeg{};
    Failure failure{};
    // Fills in every handler, so the two replacements below must follow it.
    jpeg.err = jpeg_std_error(&failure.base);
    failure.base.error_exit = give_up;
    failure.base.emit_message = quiet;
    unsigned char *bytes = nullptr;
    unsigned long size = 0;
    const bool done = encode(jpeg, failure, picture, quality, &bytes, &size, row.data());
    jpeg_destroy_compress(&jpeg);
    std::vector<uint8_t> out;
    if (done) out.assign(bytes, bytes + size);
    std::free(bytes);
    if (!done) throw std::runtime_error(std::string("JPEG encoding failed: ") + failure.message);
    return out;
}

}  // namespace render
