#include "png_output.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "atomic_file.h"
#include "errors.h"

namespace render {

void write_png(const std::string &path, const uint32_t *pixels, int32_t width,
               int32_t height, int32_t stride) {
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

    AtomicFile file(path);
    FILE *stream = fdopen(dup(file.fd()), "wb");
    if (!stream) throw input_error(path, std::string("cannot write: ") + std::strerror(errno));
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    bool written = png_image_write_to_stdio(&image, stream, 0, rgb.data(), 0, nullptr) != 0;
    std::string why = written ? "" : image.message;
    png_image_free(&image);
    if (std::fclose(stream) != 0 && written) {
        why = std::strerror(errno);
        written = false;
    }
    if (!written) throw input_error(path, "cannot write: " + why);
    file.commit();
}

}  // namespace render
