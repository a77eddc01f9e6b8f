// SPDX-License-Identifier: MIT
// A turntable as one animated WebP (libwebp's animation encoder).
#pragma once

#include <cstdint>

#include "atomic_file.h"
#include "frame_order.h"
#include "picture.h"

struct WebPAnimEncoder;

namespace render {

// Frames (all w x h) taken in any order from the threads that drew them and
// handed to the encoder in order (FrameOrder), at most `window` at a time;
// the encoder keeps each frame compressed (lossless, so the frames are the
// PNG frames exactly, alpha included), and finish() writes the file, which
// loops forever with delay_ms a frame.  Throws std::bad_alloc,
// std::runtime_error, or input_error when the write fails.
class WebpStream {
public:
    WebpStream(OutputFile &file, int32_t w, int32_t h, int delay_ms, int window);
    ~WebpStream();
    WebpStream(const WebpStream &) = delete;
    WebpStream &operator=(const WebpStream &) = delete;

    void reserve(int frame) { order_.reserve(frame); }
    void put(int frame, Picture picture) { order_.put(frame, std::move(picture)); }
    void abandon() { order_.abandon(); }
    void finish();  // after the last frame

private:
    void add(Picture &picture);

    OutputFile &file_;
    int delay_;
    int frames_ = 0;
    WebPAnimEncoder *encoder_;
    FrameOrder<Picture> order_;
};

}  // namespace render
