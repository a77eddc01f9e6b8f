#include "png_output.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "errors.h"

namespace render {

void write_png(OutputFile &file, const uint32_t *pixels, int32_t width, int32_t height,
               int32_t stride) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    uint8_t *out = rgb.data();
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t *row = pixels + static_cast<size_t>(y) * stride;
        for (int32_t x = 0; x < width; ++x) {
            *out++ = static_cast<uint8_t>(row[x] >> 16);
            *out++ = static_cast<uint8_t>(row[x] >> 8);
            *out++ = static_cast<uint8_t>(row[x]);
        }
    }

    // The image is encoded in memory and written by the output itself, so a
    // failed write reports the system's reason (a full disk, say).
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    std::vector<uint8_t> encoded;
    bool done = png_image_write_get_memory_size(image, size, 0, rgb.data(), 0, nullptr) != 0;
    if (done) {
        encoded.resize(size);
        done = png_image_write_to_memory(&image, encoded.data(), &size, 0, rgb.data(), 0,
                                         nullptr) != 0;
    }
    std::string why = done ? "" : image.message;
    png_image_free(&image);
    if (!done) file.fail(why);
    file.store(encoded.data(), size);
}

}  // namespace render
