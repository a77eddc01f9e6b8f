// SPDX-License-Identifier: MIT
// A turntable as one animated GIF, written frame by frame as the frames are
// drawn, so that it never holds more than a few frames.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "atomic_file.h"
#include "frame_order.h"
#include "picture.h"

namespace render {

// The palette of a GIF, chosen from the colours of sample frames drawn
// before the frames of the file: the colours of a picture depend on the
// light, the materials and the anti-aliased blends, which only drawing
// shows, and one palette for all frames keeps colours from flickering.
// The samples' own colours when they have at most 256 (255 with
// `transparent`), otherwise 256 by giflib's median cut, each then moved to
// the mean of the sampled colours nearest to it.  add() may be called from
// several threads.
class GifPalette {
public:
    explicit GifPalette(bool transparent) : transparent_(transparent) {}
    void add(const Picture &frame);
    std::vector<uint32_t> choose() const;  // 0x00RRGGBB, at most 256 (255)

private:
    bool transparent_;
    std::mutex mutex_;
    std::unordered_map<uint32_t, uint64_t> histogram_;  // colour -> pixels
};

// The frames (all w x h) as a GIF that loops forever, each shown for
// delay_ms (rounded down to the format's hundredths of a second), every
// pixel the nearest colour of the palette.  With `transparent` pixels of
// alpha below 128 get the transparent index and each frame replaces the one
// before.  Frames are quantised on the threads that drew them and written
// in order (FrameOrder) at most `window` at a time.  Throws std::bad_alloc,
// std::runtime_error, or input_error when a write fails.
class GifStream {
public:
    GifStream(OutputFile &file, int32_t w, int32_t h, const std::vector<uint32_t> &palette,
              int delay_ms, bool transparent, int window);
    ~GifStream();
    GifStream(const GifStream &) = delete;
    GifStream &operator=(const GifStream &) = delete;

    void reserve(int frame) { order_.reserve(frame); }
    std::vector<uint8_t> quantise(const Picture &frame) const;
    void put(int frame, std::vector<uint8_t> indices) { order_.put(frame, std::move(indices)); }
    void abandon() { order_.abandon(); }
    void finish();  // after the last frame

private:
    void write_frame(const std::vector<uint8_t> &indices);

    OutputFile &file_;
    int32_t width_, height_;
    std::vector<uint32_t> palette_;  // the real colours, without the transparent one
    bool transparent_;
    int delay_ = 0;  // hundredths of a second
    struct Gif;
    std::unique_ptr<Gif> gif_;
    FrameOrder<std::vector<uint8_t>> order_;
};

}  // namespace render
