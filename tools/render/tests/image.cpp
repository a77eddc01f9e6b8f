#include "image.h"

#include <png.h>

#include <cmath>
#include <cstring>

Image read_png(const std::string &path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    Image out;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return out;
    out.width = static_cast<int32_t>(image.width);
    out.height = static_cast<int32_t>(image.height);
    out.pixels.resize(size_t(out.width) * out.height);
    for (size_t i = 0; i < out.pixels.size(); ++i)
        out.pixels[i] = uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
    return out;
}

int64_t differing_pixels(const Image &a, const Image &b) {
    if (a.width != b.width || a.height != b.height) return -1;
    int64_t n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
    return n;
}

std::vector<bool> interior(const Image &image, uint32_t background, int32_t margin) {
    const int32_t w = image.width, h = image.height;
    std::vector<bool> inside(size_t(w) * h, false);
    for (int32_t y = margin; y + margin < h; ++y) {
        for (int32_t x = margin; x + margin < w; ++x) {
            bool clear = true;
            for (int32_t dy = -margin; dy <= margin && clear; ++dy)
                for (int32_t dx = -margin; dx <= margin && clear; ++dx)
                    clear = image.at(x + dx, y + dy) != background;
            inside[size_t(y) * w + x] = clear;
        }
    }
    return inside;
}

double mean_neighbour_step(const Image &image, uint32_t background) {
    const std::vector<bool> inside = interior(image, background);
    auto grey = [](uint32_t p) { return ((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) / 3.0; };
    double sum = 0;
    int64_t pairs = 0;
    for (int32_t y = 0; y + 1 < image.height; ++y) {
        for (int32_t x = 0; x + 1 < image.width; ++x) {
            if (!inside[size_t(y) * image.width + x]) continue;
            const double g = grey(image.at(x, y));
            if (inside[size_t(y) * image.width + x + 1]) {
                sum += std::fabs(g - grey(image.at(x + 1, y)));
                ++pairs;
            }
            if (inside[size_t(y + 1) * image.width + x]) {
                sum += std::fabs(g - grey(image.at(x, y + 1)));
                ++pairs;
            }
        }
    }
    return pairs ? sum / double(pairs) : 0.0;
}
