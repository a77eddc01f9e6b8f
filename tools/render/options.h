// The command line of vivavoru61-render.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace render {

constexpr uint32_t default_background = 0x1c2026;

// Every view option is optional: a scene file keeps its stored setting where
// the command line gives none, a mesh or the built-in scene takes the
// renderer's default.
struct Options {
    std::string input;                 // mesh or scene file; empty: built-in scene
    std::string output = "render.png"; // with frames > 1 numbered: render_0000.png ...
    std::string save;                  // scene file to write, empty: none

    std::optional<int> width, height;  // 16..8192 pixels
    std::optional<int> rotate;         // degrees about the vertical axis
    std::optional<int> elevate;        // degrees above the horizon
    std::optional<bool> perspective;   // --perspective / --parallel
    std::optional<int> lens;           // perspective factor, 100 shows 90 degrees
    std::optional<double> distance;    // eye distance in scene radii (perspective)
    std::optional<int> view_size;      // world units across the shorter side (parallel)
    std::optional<std::pair<int, int>> pan;    // world units, x and z (parallel)
    std::optional<std::pair<int, int>> light;  // azimuth, elevation in degrees
    std::optional<bool> device_context;        // --dc / --zbuffer

    std::optional<uint32_t> background;  // 0x00RRGGBB; absent: as stored, else the default
    std::vector<uint32_t> ramp;        // colour stops, dark to light; empty: default
    bool cull = false;                 // z-buffer path: skip back faces too
    int64_t max_memory = 0;            // bytes the importer may take; 0: the default
    bool z_up = false;                 // mesh axes: z up instead of y up
    int frames = 1;                    // turntable images, 1..3600
    bool stats = false;

    bool help = false;
    bool version = false;
};

// Reads argv[1..argc-1]; throws usage_error with a one-line reason.
Options parse_options(int argc, const char *const *argv);

// The text printed by --help.
const char *usage_text();

// The file name of frame `index` of `frames`: the output itself for a single
// frame, otherwise the output with a four-digit number before its extension.
std::string frame_file(const std::string &output, int index, int frames);

}  // namespace render
