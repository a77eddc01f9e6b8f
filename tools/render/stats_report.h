// SPDX-License-Identifier: MIT
// What --stats reports of each input: its scene, then every frame in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame.h"

namespace render {

struct InputStats {
    std::string input;                // as named; "built-in scene" for none
    std::string error;                // why the input failed; empty when drawn
    int32_t points = 0, objects = 0;  // of the scene drawn
    int32_t plates = 0, vectors = 0;  // of the objects
    double low[3] = {0, 0, 0}, high[3] = {0, 0, 0};  // bounds in file units, z up
    double read_ms = 0;               // import or load, and the scene built
    std::vector<FrameStats> frames;   // in frame order, whichever thread drew them
    std::vector<double> png_ms;       // per frame; empty for an animation
    int palette_frames = 0;           // a GIF's: frames drawn to choose its palette
    double palette_ms = 0;            // and the time they took
};

// Lines naming the input: "NAME: ... read in", "NAME frame F: ...", "NAME gif: ...".
std::string stats_text(const InputStats &s);

// One JSON document of the run: {"inputs": [...]}, each input with its
// counts, bounds, stage times and frames, or its error.
std::string stats_json(const std::vector<InputStats> &inputs);

}  // namespace render
