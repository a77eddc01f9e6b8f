// SPDX-License-Identifier: MIT
#include "webp_output.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <new>
#include <stdexcept>
#include <string>

namespace render {

WebpStream::WebpStream(OutputFile &file, int32_t w, int32_t h, int delay_ms, int window)
    : file_(file), delay_(delay_ms), encoder_(nullptr),
      order_(window, [this](Picture &picture) { add(picture); }) {
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options)) throw std::runtime_error("WebP: version mismatch");
    options.anim_params.loop_count = 0;  // forever
    encoder_ = WebPAnimEncoderNew(w, h, &options);
    if (!encoder_) throw std::bad_alloc();
}

WebpStream::~WebpStream() { WebPAnimEncoderDelete(encoder_); }

void WebpStream::add(Picture &picture) {
    WebPConfig config;
    if (!WebPConfigInit(&config)) throw std::runtime_error("WebP: version mismatch");
    // Lossless at the quickest effort: flat-shaded frames are runs of few
    // colours, which it packs well without searching further.
    config.lossless = 1;
    config.method = 0;
    config.quality = 25;
    WebPPicture frame;
    if (!WebPPictureInit(&frame)) throw std::runtime_error("WebP: version mismatch");
    frame.use_argb = 1;
    frame.width = picture.width;
    frame.height = picture.height;
    // The picture's pixels are 0xAARRGGBB words, the encoder's own layout.
    frame.argb = picture.argb.data();
    frame.argb_stride = picture.width;
    const bool added = WebPAnimEncoderAdd(encoder_, &frame, frames_ * delay_, &config) != 0;
    WebPPictureFree(&frame);  // frees nothing of ours: the encoder allocated none here
    if (!added)
        throw std::runtime_error(std::string("WebP encoding failed: ") +
                                 WebPAnimEncoderGetError(encoder_));
    ++frames_;
    picture.argb = {};  // the encoder keeps its own copy
}

void WebpStream::finish() {
    if (!WebPAnimEncoderAdd(encoder_, nullptr, frames_ * delay_, nullptr))
        throw std::runtime_error(std::string("WebP encoding failed: ") +
                                 WebPAnimEncoderGetError(encoder_));
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAssemble(encoder_, &data))
        throw std::runtime_error(std::string("WebP encoding failed: ") +
                                 WebPAnimEncoderGetError(encoder_));
    try {
        file_.store(data.bytes, data.size);
    } catch (...) {
        WebPDataClear(&data);
        throw;
    }
    WebPDataClear(&data);
}

}  // namespace render
