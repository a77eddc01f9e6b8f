// SPDX-License-Identifier: MIT
#include "stats_report.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace render {
namespace {

// Turns collected measurements into a readable report for one input, or into one JSON document for
// a list of them. Both forms walk the frames by index and look up the PNG time under the same
// index in png_ms, which may be shorter than frames. Palette figures appear only when
// palette_frames is above 0.
template <typename... Args>
std::string line(const char *format, Args... args) {
    // Text beyond 1023 characters is cut, still terminated. The arguments reach snprintf as they
    // are, so strings must come as char pointers and each type must match its format.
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
        // The line keeps its shape for every frame: one without a PNG time prints 0.00, where the
        // JSON leaves the key out. The cast gives %lld exactly the type it reads.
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

std::string stats_json(const std::vector<InputStats> &inputs) {
    using nlohmann::json;
    json all = json::array();
    for (const InputStats &s : inputs) {
        json in = {{"input", s.input}};
        // A failed input yields just its name and the error, so a reader of the JSON must look for
        // "error" before expecting points, bounds or frames.
        if (!s.error.empty()) {
            in["error"] = s.error;
            all.push_back(in);
            continue;
        }
        in["points"] = s.points;
        in["plates"] = s.plates;
        in["vectors"] = s.vectors;
        // Declared as arrays so that they stay lists of three numbers, one per axis. An axis from
        // -1 to 3 gets size 4.
        json low = json::array(), high = json::array(), size = json::array();
        for (int k = 0; k < 3; ++k) {
            low.push_back(s.low[k]);
            high.push_back(s.high[k]);
            size.push_back(s.high[k] - s.low[k]);
        }
        in["bounds"] = {{"min", low}, {"max", high}, {"size", size}};
        in["read_ms"] = s.read_ms;
        json frames = json::array();
        for (size_t f = 0; f < s.frames.size(); ++f) {
            const FrameStats &st = s.frames[f];
            // Braced pairs led by a string become a JSON object. Its keys are written in sorted
            // order, so the order here does not show in the output.
            json frame = {{"frame", f},
                          {"plates_drawn", st.plates_drawn},
                          {"vectors_drawn", st.vectors_drawn},
                          {"pixels_covered", st.pixels},
                          {"ms",
                           {{"before_paint", st.before_paint},
                            {"transform", st.transform},
                            {"depth", st.depth},
                            {"shade", st.shade},
                            {"draw", st.draw},
                            {"frame", st.total}}}};
            if (f < s.png_ms.size()) frame["ms"]["png"] = s.png_ms[f];
            frames.push_back(frame);
        }
        in["frames"] = frames;
        if (s.palette_frames > 0)
            in["gif_palette"] = {{"frames", s.palette_frames}, {"ms", s.palette_ms}};
        all.push_back(in);
    }
    return json{{"inputs", all}}.dump(1) + "\n";
}

}  // namespace render
