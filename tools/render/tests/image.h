// SPDX-License-Identifier: MIT
// PNG, JPEG and WebP images read back for the renderer's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Image {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, row after row
    std::vector<uint8_t> alpha;    // per pixel, 255 for an RGB file
    bool has_alpha = false;        // the file is RGBA
    uint32_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * width + x]; }
    uint8_t alpha_at(int32_t x, int32_t y) const { return alpha[size_t(y) * width + x]; }
};

// The image, or an empty one (width 0) when the file is no readable PNG.
Image read_png(const std::string &path);

// The image of a JPEG file, or an empty one.
Image read_jpeg(const std::string &path);

// Every frame of an animated WebP file (empty when it is none), with the
// file's loop count and each frame's time in milliseconds.
struct Animation {
    std::vector<Image> frames;
    std::vector<int> times;
    uint32_t loops = 1;
};
Animation read_webp(const std::string &path);

// Writes the image as a PNG (RGBA when it has alpha); false on failure.
bool write_png(const std::string &path, const Image &image);

// How many pixels (colour or alpha) differ between two images of the same
// size; -1 for different sizes.
int64_t differing_pixels(const Image &a, const Image &b);

// Pixels inside the picture of an object: not `background`, nor within
// `margin` pixels of it (the block of 2 margin + 1 pixels square around the
// pixel holds no background), so that the outline's rounding stays out.
std::vector<bool> interior(const Image &image, uint32_t background, int32_t margin = 1);

// The mean absolute difference in grey level (the mean of red, green and
// blue) between horizontally and vertically neighbouring interior pixels:
// how smoothly a surface is shaded.
double mean_neighbour_step(const Image &image, uint32_t background);
