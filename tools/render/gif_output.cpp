// SPDX-License-Identifier: MIT
#include "gif_output.h"

#include <gif_lib.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace render {
namespace {

// giflib's write callback: UserData is the vector encode_gif handed to EGifOpen, so the file grows
// in memory. Returning the full size reports the whole block as written.
int append(GifFileType *gif, const GifByteType *data, int size) {
    auto *out = static_cast<std::vector<uint8_t> *>(gif->UserData);
    out->insert(out->end(), data, data + size);
    return size;
}

// The shift binds before the comparison: alpha 127 is see-through, 128 is opaque.
bool see_through(uint32_t argb) { return argb >> 24 < 128; }

// The distinct colours of all frames, or nothing when there are more than
// `most`.
std::vector<uint32_t> own_colours(const std::vector<Picture> &frames, bool transparent,
                                  size_t most) {
    // An empty result has two causes, too many colours or no opaque pixel at all; encode_gif sends
    // both to cut_colours, which handles each.
    std::vector<uint32_t> colours;
    std::unordered_map<uint32_t, bool> seen;
    for (const Picture &f : frames)
        for (uint32_t p : f.argb) {
            if (transparent && see_through(p)) continue;
            // Alpha is masked off, so pixels that differ only in alpha count as one colour.
            if (seen.emplace(p & 0xffffff, true).second) {
                colours.push_back(p & 0xffffff);
                // Gives up at the first colour too many, for example the 257th when most is 256,
                // without scanning the remaining pixels.
                if (colours.size() > most) return {};
            }
        }
    // Sorted, so the palette depends on which colours occur and not on where they first appear.
    std::sort(colours.begin(), colours.end());
    return colours;
}

// Median cut over a sample of the frames.
std::vector<uint32_t> cut_colours(const std::vector<Picture> &frames, bool transparent,
                                  int most) {
    std::vector<GifByteType> r, g, b;
    const size_t samples = std::min<size_t>(8, frames.size());
    for (size_t s = 0; s < samples; ++s) {
        // Spreads the samples evenly: 36 frames with 8 samples take frames 0, 4, 9, 13, 18, 22, 27
        // and 31. With 8 frames or fewer each one is taken once.
        const Picture &f = frames[s * frames.size() / samples];
        for (uint32_t p : f.argb) {
            if (transparent && see_through(p)) continue;
            r.push_back(GifByteType(p >> 16)), g.push_back(GifByteType(p >> 8)),
                b.push_back(GifByteType(p));
        }
    }
    // Every sampled pixel was see-through. One black entry keeps the palette non-empty, so the
    // transparent index becomes 1.
    if (r.empty()) return {0};
    std::vector<GifColorType> map(256);
    std::vector<GifByteType> indices(r.size());
    // Passed by address: it goes in as the number of colours wanted and comes back as the number
    // made, which bounds the loop below.
    int size = most;
    if (GifQuantizeBuffer(static_cast<unsigned>(r.size()), 1, &size, r.data(), g.data(), b.data(),
                          indices.data(), map.data()) != GIF_OK)
        throw std::bad_alloc();
    std::vector<uint32_t> colours;
    for (int i = 0; i < size; ++i)
        colours.push_back(uint32_t(map[i].Red) << 16 | uint32_t(map[i].Green) << 8 | map[i].Blue);
    // The cut works on five bits a channel, so its colours lie up to 7 off
    // what they stand for: each becomes the mean of the sampled colours
    // nearest to it (one step of Lloyd's refinement).
    std::unordered_map<uint32_t, uint64_t> histogram;
    // Counting equal colours first means the search for the nearest entry runs once per distinct
    // colour, not once per pixel.
    for (size_t k = 0; k < r.size(); ++k) ++histogram[uint32_t(r[k]) << 16 | uint32_t(g[k]) << 8 | b[k]];
    // Four slots per palette entry: the sums of red, green and blue, then the number of pixels.
    std::vector<uint64_t> sums(colours.size() * 4, 0);
    for (const auto &[rgb, count] : histogram) {
        int64_t best = INT64_MAX, at = 0;
        for (size_t i = 0; i < colours.size(); ++i) {
            int64_t dr = int64_t(rgb >> 16) - (colours[i] >> 16);
            int64_t dg = int64_t(rgb >> 8 & 0xff) - (colours[i] >> 8 & 0xff);
            int64_t db = int64_t(rgb & 0xff) - (colours[i] & 0xff);
            int64_t d = dr * dr + dg * dg + db * db;
            if (d < best) best = d, at = int64_t(i);
        }
        uint64_t *s = &sums[size_t(at) * 4];
        s[0] += (rgb >> 16) * count, s[1] += (rgb >> 8 & 0xff) * count, s[2] += (rgb & 0xff) * count;
        s[3] += count;
    }
    for (size_t i = 0; i < colours.size(); ++i) {
        const uint64_t *s = &sums[i * 4];
        // No sampled colour was nearest to this entry, so it keeps the value from the cut, which
        // also avoids a division by zero.
        if (s[3] == 0) continue;
        // Adding half the count rounds to nearest: a sum of 7 over 2 pixels gives (7 + 1) / 2 = 4.
        auto mean = [&](int c) { return uint32_t((s[c] + s[3] / 2) / s[3]); };
        colours[i] = mean(0) << 16 | mean(1) << 8 | mean(2);
    }
    return colours;
}

// The index of the nearest palette colour, remembered per colour.
class Mapper {
public:
    explicit Mapper(const std::vector<uint32_t> &palette) : palette_(palette) {}
    GifByteType operator()(uint32_t rgb) {
        rgb &= 0xffffff;
        // One lookup both finds a known colour and reserves the slot for a new one; the search
        // below then fills that slot through the iterator.
        auto [at, added] = known_.try_emplace(rgb, 0);
        if (!added) return at->second;
        int64_t best = INT64_MAX;
        for (size_t i = 0; i < palette_.size(); ++i) {
            int64_t dr = int64_t(rgb >> 16) - (palette_[i] >> 16);
            int64_t dg = int64_t(rgb >> 8 & 0xff) - (palette_[i] >> 8 & 0xff);
            int64_t db = int64_t(rgb & 0xff) - (palette_[i] & 0xff);
            int64_t d = dr * dr + dg * dg + db * db;
            // The strict comparison gives ties to the lowest index. A colour that is itself in the
            // palette has distance 0 and so maps to itself.
            if (d < best) best = d, at->second = GifByteType(i);
        }
        return at->second;
    }

private:
    // A reference, not a copy: the palette must outlive the mapper, and encode_gif shortens it
    // after construction. Answers already remembered would not follow a later change.
    const std::vector<uint32_t> &palette_;
    std::unordered_map<uint32_t, GifByteType> known_;
};

void check(int status, GifFileType *gif) {
    if (status != GIF_OK)
        throw std::runtime_error(std::string("GIF encoding failed: ") + GifErrorString(gif->Error));
}

}  // namespace

std::vector<uint8_t> encode_gif(const std::vector<Picture> &frames, int delay_ms,
                                bool transparent) {
    if (frames.empty()) return {};
    const int32_t w = frames[0].width, h = frames[0].height;
    // Transparency needs one of the 256 indices for itself, which leaves 255 for colours.
    const int most = transparent ? 255 : 256;
    std::vector<uint32_t> palette = own_colours(frames, transparent, size_t(most));
    if (palette.empty()) palette = cut_colours(frames, transparent, most);
    // The first index after the real colours: with 10 colours it is 10. In the transparent case it
    // is at most 255 and fits a byte.
    const int clear = static_cast<int>(palette.size());  // the transparent index
    // The colour table is written with a fixed 256 entries, so the unused ones are filled with
    // black.
    palette.resize(256, 0);

    std::vector<GifColorType> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[i] = {GifByteType(palette[i] >> 16), GifByteType(palette[i] >> 8),
                      GifByteType(palette[i])};
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType *gif = EGifOpen(&out, append, &error);
    if (!gif) throw std::bad_alloc();
    ColorMapObject *map = GifMakeMapObject(256, colours.data());
    try {
        if (!map) throw std::bad_alloc();
        // Selects GIF89a, which the extensions below belong to. It has to precede the screen
        // descriptor, because the header is written with that.
        EGifSetGifVersion(gif, true);
        check(EGifPutScreenDesc(gif, w, h, 8, 0, map), gif);
        // Loop forever.
        check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE), gif);
        check(EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0"), gif);
        // The sub-block id 1, then the loop count as two bytes, low byte first; a count of 0 means
        // without end.
        const GifByteType loop[3] = {1, 0, 0};
        check(EGifPutExtensionBlock(gif, 3, loop), gif);
        check(EGifPutExtensionTrailer(gif), gif);

        GraphicsControlBlock control{};
        // Clearing to the background keeps the previous frame from showing through the transparent
        // pixels of the next. Opaque frames cover the whole canvas and need no clearing.
        control.DisposalMode = transparent ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
        control.UserInputFlag = false;
        // Integer division: 45 ms becomes 4 hundredths.
        control.DelayTime = delay_ms / 10;
        control.TransparentColor = transparent ? clear : NO_TRANSPARENT_COLOR;
        GifByteType block[4];
        const size_t block_size = EGifGCBToExtension(&control, block);

        Mapper nearest(palette);
        // Were the black padding left in, a dark pixel could match it, and its first entry is the
        // transparent index. The mapper sees the shorter vector through its reference.
        palette.resize(size_t(clear));  // the mapper looks at real colours only
        std::vector<GifPixelType> line(w);
        for (const Picture &f : frames) {
            // A graphics control block applies only to the image that follows it, so it is
            // repeated before each frame.
            check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(block_size), block), gif);
            check(EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr), gif);
            for (int32_t y = 0; y < h; ++y) {
                const uint32_t *row = f.argb.data() + size_t(y) * w;
                for (int32_t x = 0; x < w; ++x)
                    line[x] = transparent && see_through(row[x]) ? GifPixelType(clear)
                                                                 : nearest(row[x]);
                check(EGifPutLine(gif, line.data(), w), gif);
            }
        }
    } catch (...) {
        // The close result is ignored here so that the exception already under way is the one the
        // caller sees.
        GifFreeMapObject(map);
        EGifCloseFile(gif, &error);
        throw;
    }
    GifFreeMapObject(map);
    // Closing releases gif even on failure, so the reason is read from error and not through
    // check, which would look into gif.
    if (EGifCloseFile(gif, &error) != GIF_OK)
        throw std::runtime_error(std::string("GIF encoding failed: ") + GifErrorString(error));
    return out;
}

}  // namespace render
