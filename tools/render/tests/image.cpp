// SPDX-License-Identifier: MIT
#include "image.h"

#include <jpeglib.h>
#include <webp/demux.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include <png.h>

#include <cmath>
#include <cstring>

// Reads PNG, JPEG and WebP files into one pixel layout, writes PNGs, and measures images for the
// tests. The readers pack colour as 0x00RRGGBB and give every pixel an alpha value, so that images
// from different formats can be compared directly. For PNG, whether the file has alpha is noted
// before the format is set to RGBA for decoding, which would otherwise hide it. The shading
// measure builds on the mask of interior pixels, so an object's outline does not count.
Image read_png(const std::string &path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    Image out;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    out.has_alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return Image{};
    out.width = static_cast<int32_t>(image.width);
    out.height = static_cast<int32_t>(image.height);
    out.pixels.resize(size_t(out.width) * out.height);
    out.alpha.resize(out.pixels.size());
    for (size_t i = 0; i < out.pixels.size(); ++i) {
        const uint8_t *p = &rgba[4 * i];
        out.pixels[i] = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
        out.alpha[i] = p[3];
    }
    return out;
}

bool write_png(const std::string &path, const Image &image) {
    std::vector<uint8_t> rgba(image.pixels.size() * 4);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        rgba[4 * i] = uint8_t(image.pixels[i] >> 16);
        rgba[4 * i + 1] = uint8_t(image.pixels[i] >> 8);
        rgba[4 * i + 2] = uint8_t(image.pixels[i]);
        // An image built without alpha values is written as opaque.
        rgba[4 * i + 3] = image.alpha.empty() ? 255 : image.alpha[i];
    }
    png_image out;
    std::memset(&out, 0, sizeof out);
    out.version = PNG_IMAGE_VERSION;
    out.width = uint32_t(image.width);
    out.height = uint32_t(image.height);
    out.format = image.has_alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // Packs four bytes per pixel down to three in place. Pixel 1 moves from bytes 4-6 to 3-5,
    // which overlap, hence memmove; going upwards, no pixel is overwritten before it has moved.
    if (!image.has_alpha) {
        for (size_t i = 0; i < image.pixels.size(); ++i)
            std::memmove(&rgba[3 * i], &rgba[4 * i], 3);
    }
    // A row stride of 0 tells libpng that the rows follow each other without padding, as they do
    // here.
    return png_image_write_to_file(&out, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

int64_t differing_pixels(const Image &a, const Image &b) {
    // Two failed reads are both 0 by 0 and so count as equal; a caller must check the width to
    // tell.
    if (a.width != b.width || a.height != b.height) return -1;
    int64_t n = 0;
    // Both images need an alpha value per pixel, as the readers supply. A pixel that differs in
    // colour and alpha counts once.
    for (size_t i = 0; i < a.pixels.size(); ++i)
        n += a.pixels[i] != b.pixels[i] || a.alpha[i] != b.alpha[i];
    return n;
}

std::vector<bool> interior(const Image &image, uint32_t background, int32_t margin) {
    const int32_t w = image.width, h = image.height;
    std::vector<bool> inside(size_t(w) * h, false);
    // Keeps the whole block inside the image, so pixels within margin of the edge are never
    // interior: with margin 1, a 5 x 5 image can have at most the middle 3 x 3.
    for (int32_t y = margin; y + margin < h; ++y) {
        for (int32_t x = margin; x + margin < w; ++x) {
            bool clear = true;
            // Both loops stop at the first background pixel; the match is exact and ignores alpha.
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
    // The plain mean of the channels: 0x102030 gives (16 + 32 + 48) / 3 = 32.
    auto grey = [](uint32_t p) { return ((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) / 3.0; };
    double sum = 0;
    int64_t pairs = 0;
    // Each pixel is compared only with its right and lower neighbours, so a pair counts once.
    // Leaving out the last row and column keeps those neighbours in range and loses nothing, as
    // the default margin of 1 has no interior pixels there.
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
    // Without any interior pair the result is 0, the same as for a perfectly flat surface.
    return pairs ? sum / double(pairs) : 0.0;
}

Image read_jpeg(const std::string &path) {
    Image image;
    FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) return image;
    jpeg_decompress_struct jpeg{};
    jpeg_error_mgr errors{};
    jpeg.err = jpeg_std_error(&errors);  // a broken file ends the test run, which is fine here
    jpeg_create_decompress(&jpeg);
    jpeg_stdio_src(&jpeg, file);
    jpeg_read_header(&jpeg, TRUE);
    // Must come after the header is read, which sets the defaults, and before decompression
    // starts. It makes each row three bytes per pixel, as the buffer below expects.
    jpeg.out_color_space = JCS_RGB;
    jpeg_start_decompress(&jpeg);
    // The output size is settled only once decompression has started.
    image.width = int32_t(jpeg.output_width);
    image.height = int32_t(jpeg.output_height);
    std::vector<unsigned char> row(size_t(image.width) * 3);
    // Each read advances output_scanline, which ends the loop; libjpeg wants every row read before
    // it is finished.
    while (jpeg.output_scanline < jpeg.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&jpeg, rows, 1);
        for (int32_t x = 0; x < image.width; ++x)
            image.pixels.push_back(uint32_t(row[3 * x]) << 16 | uint32_t(row[3 * x + 1]) << 8 |
                                   row[3 * x + 2]);
    }
    jpeg_finish_decompress(&jpeg);
    jpeg_destroy_decompress(&jpeg);
    std::fclose(file);
    // JPEG has no alpha, so every pixel is opaque and has_alpha stays false.
    image.alpha.assign(image.pixels.size(), 255);
    return image;
}

Animation read_webp(const std::string &path) {
    Animation a;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only points into bytes, which must therefore outlive the decoder.
    WebPData data{reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size()};
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return a;
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder *decoder = WebPAnimDecoderNew(&data, &options);
    // Data that is no WebP leaves the animation without frames and with its default loop count.
    if (!decoder) return a;
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    a.loops = info.loop_count;
    uint8_t *rgba;
    int time;
    // The decoder owns the pixel buffer and reuses it, so each frame is copied out before the next
    // call. Frames come composed on the full canvas, and the time is when the frame ends: two
    // frames of 100 ms give 100 and 200. A frame that fails to decode ends the loop with the
    // earlier ones kept.
    while (WebPAnimDecoderHasMoreFrames(decoder) && WebPAnimDecoderGetNext(decoder, &rgba, &time)) {
        Image f;
        f.width = int32_t(info.canvas_width);
        f.height = int32_t(info.canvas_height);
        f.has_alpha = true;
        for (size_t i = 0; i < size_t(f.width) * f.height; ++i) {
            const uint8_t *p = rgba + 4 * i;
            f.pixels.push_back(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
            f.alpha.push_back(p[3]);
        }
        a.frames.push_back(std::move(f));
        a.times.push_back(time);
    }
    WebPAnimDecoderDelete(decoder);
    return a;
}
