// SPDX-License-Identifier: MIT
#include "stats_report.h"

#include <cstdio>

namespace render {
namespace {

template <typename... Args>
std::string line(const char *format, Args... args) {
    char text[1024];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

}  // namespace

std::string stats_text(const InputStats &s) {
    const char *name = s.input.c_str();
    std::string text = line("%s: %d points, %d objects, read in %.2f ms\n", name, s.points,
                            s.objects, s.read_ms);
    for (size_t f = 0; f < s.frames.size(); ++f) {
        const FrameStats &st = s.frames[f];
        text += line("%s frame %zu: %d points, %d plates, %d plates drawn, %d vectors drawn, "
                     "%lld pixels written; before_paint %.2f ms, transform %.2f ms, "
                     "depth %.2f ms, shade %.2f ms, clip+draw %.2f ms, frame %.2f ms, "
                     "png %.2f ms\n",
                     name, f, st.points, st.plates, st.plates_drawn, st.vectors_drawn,
                     static_cast<long long>(st.pixels), st.before_paint, st.transform, st.depth,
                     st.shade, st.draw, st.total, f < s.png_ms.size() ? s.png_ms[f] : 0.0);
    }
    if (s.palette_frames > 0)
        text += line("%s gif: palette from %d of %zu frames in %.2f ms\n", name, s.palette_frames,
                     s.frames.size(), s.palette_ms);
    return text;
}

}  // namespace render
