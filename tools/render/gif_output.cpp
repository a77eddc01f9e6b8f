// SPDX-License-Identifier: MIT
#include "gif_output.h"

#include <gif_lib.h>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace render {
namespace {

// The shift binds before the comparison: alpha 127 is see-through, 128 is opaque.
bool see_through(uint32_t argb) { return argb >> 24 < 128; }

// The index of the palette colour nearest to rgb.
size_t nearest(const std::vector<uint32_t> &palette, uint32_t rgb) {
    int64_t best = INT64_MAX;
    size_t at = 0;
    for (size_t i = 0; i < palette.size(); ++i) {
        int64_t dr = int64_t(rgb >> 16 & 0xff) - (palette[i] >> 16);
        int64_t dg = int64_t(rgb >> 8 & 0xff) - (palette[i] >> 8 & 0xff);
        int64_t db = int64_t(rgb & 0xff) - (palette[i] & 0xff);
        int64_t d = dr * dr + dg * dg + db * db;
        if (d < best) best = d, at = i;
    }
    return at;
}

// The median cut of the sampled colours, weighted by their pixels.  giflib
// cuts a list of pixels: each colour enters it as often as its share of at
// most four million pixels, and at least once.
std::vector<uint32_t> cut_colours(const std::unordered_map<uint32_t, uint64_t> &histogram,
                                  int most) {
    uint64_t total = 0;
    for (const auto &entry : histogram) total += entry.second;
    const uint64_t per = std::max<uint64_t>(1, total / (uint64_t{1} << 22));
    std::vector<GifByteType> r, g, b;
    for (const auto &[rgb, count] : histogram) {
        for (uint64_t k = std::max<uint64_t>(1, count / per); k > 0; --k)
            r.push_back(GifByteType(rgb >> 16)), g.push_back(GifByteType(rgb >> 8)),
                b.push_back(GifByteType(rgb));
    }
    std::vector<GifColorType> map(256);
    std::vector<GifByteType> indices(r.size());
    int size = most;
    if (GifQuantizeBuffer(static_cast<unsigned>(r.size()), 1, &size, r.data(), g.data(), b.data(),
                          indices.data(), map.data()) != GIF_OK)
        throw std::bad_alloc();
    std::vector<uint32_t> colours;
    for (int i = 0; i < size; ++i)
        colours.push_back(uint32_t(map[i].Red) << 16 | uint32_t(map[i].Green) << 8 | map[i].Blue);
    // The cut works on five bits a channel, so its colours lie up to 7 off
    // what they stand for, and its boxes split by count, not by error: each
    // colour becomes the mean of the sampled colours nearest to it, eight
    // times over (Lloyd's refinement).  Measured on eight 1024 x 768 frames
    // of three scenes, the mean squared error per channel fell from 0.162,
    // 2.19, 0.652 after one step to 0.085, 1.43, 0.251 after eight, for 7 to
    // 14 ms more; sixteen gained under 10 % more.
    for (int step = 0; step < 8; ++step) {
        std::vector<uint64_t> sums(colours.size() * 4, 0);
        for (const auto &[rgb, count] : histogram) {
            uint64_t *s = &sums[nearest(colours, rgb) * 4];
            s[0] += (rgb >> 16) * count, s[1] += (rgb >> 8 & 0xff) * count,
                s[2] += (rgb & 0xff) * count;
            s[3] += count;
        }
        for (size_t i = 0; i < colours.size(); ++i) {
            const uint64_t *s = &sums[i * 4];
            if (s[3] == 0) continue;
            auto mean = [&](int c) { return uint32_t((s[c] + s[3] / 2) / s[3]); };
            colours[i] = mean(0) << 16 | mean(1) << 8 | mean(2);
        }
    }
    return colours;
}

void check(int status, GifFileType *gif) {
    if (status != GIF_OK)
        throw std::runtime_error(std::string("GIF encoding failed: ") + GifErrorString(gif->Error));
}

}  // namespace

void GifPalette::add(const Picture &frame) {
    std::unordered_map<uint32_t, uint64_t> counted;
    uint32_t last = 0xffffffff;
    uint64_t *count = nullptr;
    for (uint32_t p : frame.argb) {
        if (transparent_ && see_through(p)) continue;
        if ((p & 0xffffff) != last || !count) last = p & 0xffffff, count = &counted[last];
        ++*count;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto &[rgb, n] : counted) histogram_[rgb] += n;
}

std::vector<uint32_t> GifPalette::choose() const {
    const size_t most = transparent_ ? 255 : 256;
    if (histogram_.empty()) return {0};
    if (histogram_.size() > most) return cut_colours(histogram_, int(most));
    std::vector<uint32_t> own;
    for (const auto &entry : histogram_) own.push_back(entry.first);
    std::sort(own.begin(), own.end());
    return own;
}

// The encoder, and the first failure of a write it asked for: giflib is C
// and must not be unwound through, so the write reports a short count and
// the failure is thrown once giflib has returned.
struct GifStream::Gif {
    GifFileType *file = nullptr;
    OutputFile *out = nullptr;
    std::exception_ptr failed;

    static int write(GifFileType *gif, const GifByteType *data, int size) {
        auto *self = static_cast<Gif *>(gif->UserData);
        if (self->failed) return 0;
        try {
            self->out->write(data, size_t(size));
        } catch (...) {
            self->failed = std::current_exception();
            return 0;
        }
        return size;
    }
    void check(int status) {
        if (failed) std::rethrow_exception(failed);
        render::check(status, file);
    }
};

GifStream::GifStream(OutputFile &file, int32_t w, int32_t h, const std::vector<uint32_t> &palette,
                     int delay_ms, bool transparent, int window)
    : file_(file), width_(w), height_(h), palette_(palette), transparent_(transparent),
      gif_(std::make_unique<Gif>()),
      order_(window, [this](std::vector<uint8_t> &indices) { write_frame(indices); }) {
    std::vector<GifColorType> colours(256, GifColorType{0, 0, 0});
    for (size_t i = 0; i < palette_.size() && i < 256; ++i)
        colours[i] = {GifByteType(palette_[i] >> 16), GifByteType(palette_[i] >> 8),
                      GifByteType(palette_[i])};
    gif_->out = &file_;
    file_.begin();
    int error = 0;
    gif_->file = EGifOpen(gif_.get(), Gif::write, &error);
    if (!gif_->file) throw std::bad_alloc();
    ColorMapObject *map = GifMakeMapObject(256, colours.data());
    try {
        if (!map) throw std::bad_alloc();
        EGifSetGifVersion(gif_->file, true);
        gif_->check(EGifPutScreenDesc(gif_->file, w, h, 8, 0, map));
        // Loop forever.
        gif_->check(EGifPutExtensionLeader(gif_->file, APPLICATION_EXT_FUNC_CODE));
        gif_->check(EGifPutExtensionBlock(gif_->file, 11, "NETSCAPE2.0"));
        const GifByteType loop[3] = {1, 0, 0};
        gif_->check(EGifPutExtensionBlock(gif_->file, 3, loop));
        gif_->check(EGifPutExtensionTrailer(gif_->file));
    } catch (...) {
        GifFreeMapObject(map);
        EGifCloseFile(gif_->file, &error);
        throw;
    }
    GifFreeMapObject(map);
    delay_ = delay_ms / 10;
}

GifStream::~GifStream() {
    int error = 0;
    if (gif_->file) EGifCloseFile(gif_->file, &error);
}

std::vector<uint8_t> GifStream::quantise(const Picture &frame) const {
    std::vector<uint8_t> indices(frame.argb.size());
    std::unordered_map<uint32_t, uint8_t> known;
    const uint8_t clear = uint8_t(palette_.size());  // the transparent index
    uint32_t last = 0xffffffff;
    uint8_t last_index = 0;
    for (size_t i = 0; i < frame.argb.size(); ++i) {
        const uint32_t p = frame.argb[i];
        if (transparent_ && see_through(p)) {
            indices[i] = clear;
            continue;
        }
        const uint32_t rgb = p & 0xffffff;
        if (rgb != last) {
            auto [at, added] = known.try_emplace(rgb, 0);
            if (added) at->second = uint8_t(nearest(palette_, rgb));
            last = rgb, last_index = at->second;
        }
        indices[i] = last_index;
    }
    return indices;
}

void GifStream::write_frame(const std::vector<uint8_t> &indices) {
    GraphicsControlBlock control{};
    control.DisposalMode = transparent_ ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delay_;
    control.TransparentColor = transparent_ ? int(palette_.size()) : NO_TRANSPARENT_COLOR;
    GifByteType block[4];
    const size_t block_size = EGifGCBToExtension(&control, block);
    gif_->check(EGifPutExtension(gif_->file, GRAPHICS_EXT_FUNC_CODE, int(block_size), block));
    gif_->check(EGifPutImageDesc(gif_->file, 0, 0, width_, height_, false, nullptr));
    for (int32_t y = 0; y < height_; ++y)
        gif_->check(EGifPutLine(gif_->file, const_cast<GifPixelType *>(indices.data()) +
                                                 size_t(y) * size_t(width_),
                                width_));
}

void GifStream::finish() {
    int error = 0;
    const int status = EGifCloseFile(gif_->file, &error);
    gif_->file = nullptr;
    if (gif_->failed) std::rethrow_exception(gif_->failed);
    if (status != GIF_OK)
        throw std::runtime_error(std::string("GIF encoding failed: ") + GifErrorString(error));
    file_.finish();
}

}  // namespace render
