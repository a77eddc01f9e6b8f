// SPDX-License-Identifier: MIT
// The command line of vivavoru61-render.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vivavoru61_frame.h"

namespace render {

constexpr uint32_t default_background = VVF_DEFAULT_BACKGROUND;

// --stats: lines on standard output, or one JSON document on standard error.
enum class StatsFormat { none, text, json };

// Every view option is optional: a scene file keeps its stored setting where
// the command line gives none, a mesh or the built-in scene takes the
// renderer's default.
struct Options {
    std::vector<std::string> inputs;   // mesh or scene files; none: built-in scene
    std::string output;                // empty: render.png, {name}.png for a batch
    std::string save;                  // scene file to write, empty: none

    std::optional<int> width, height;  // 16..8192 pixels
    std::optional<int> rotate;         // degrees about the vertical axis
    std::optional<int> elevate;        // degrees above the horizon
    std::string view;                  // --view, which set the two above; empty: none
    // --camera-position, --look-at: in the file's units and axes (world
    // units for a scene file or the built-in scene); absent: none, the centre.
    std::optional<std::array<double, 3>> camera_position, look_at;
    std::optional<bool> perspective;   // --perspective / --parallel
    std::optional<int> lens;           // perspective factor, 100 shows 90 degrees
    std::optional<double> distance;    // eye distance in scene radii (perspective)
    std::optional<int> view_size;      // world units across the shorter side (parallel)
    std::optional<std::pair<int, int>> pan;    // world units, x and z (parallel)
    std::optional<std::pair<int, int>> light;  // azimuth, elevation in degrees
    std::optional<bool> device_context;        // --dc / --zbuffer
    std::optional<bool> fit;           // --fit / --no-fit; default: meshes fit
    std::optional<uint32_t> up;        // --up, a WireUp; default: by format or as stated

    std::optional<uint32_t> background;  // 0x00RRGGBB; absent: as stored, else the default
    std::vector<uint32_t> ramp;        // colour stops, dark to light; empty: default
    std::optional<uint32_t> colour;    // --color: one colour for the mesh, not the file's
    bool cull = false;                 // z-buffer path: skip back faces too
    bool merge = false;                // --merge: all inputs in one scene
    std::string format;                // of standard input ("-"): stl, obj, ply, off
    int64_t max_memory = 0;            // bytes the importer may take; 0: the default
    int import_timeout = 30;           // seconds the importer may take per mesh
    bool transparent = false;          // RGBA, alpha 0 where nothing was drawn
    std::optional<int> aa;             // supersampling factor per axis, 1..8
    int point_size = 3;                // pixels across a point of a point cloud
    bool edges = false;                // outline the feature edges
    uint32_t edge_colour = 0x101418;   // in this colour
    int frames = 1;                    // turntable images, 1..3600
    std::optional<int> delay;          // GIF frame delay in milliseconds; default 40
    int png_level = 1;                 // zlib level of the PNG files, 0..9
    int jpeg_quality = 90;             // of the JPEG files, 1..100
    int jobs = 0;                      // pictures drawn at once; 0: one per core
    int threads = 0;                   // threads on one picture; 0: the cores left per job
    bool flat = false;                 // flat, one-sided shading (the look before smooth)
    int crease = 30;                   // degrees: sharper creases shade apart and are outlined
    std::optional<int> thumbnail;      // square thumbnail of this size
    StatsFormat stats = StatsFormat::none;

    std::optional<std::string> help;   // the group asked for ("" the first)
    bool version = false;
};

// Reads argv[1..argc-1] with CLI11; throws usage_error with a one-line reason.
Options parse_options(int argc, const char *const *argv);

// The text printed by --help[=GROUP]; null for an unknown group.
const char *usage_text(const std::string &group);

// The long names of every option, for checking the help.
std::vector<std::string> option_names();

// The names of the help groups, in order, the first one being "".
std::vector<std::string> help_groups();

// The file name of frame `index` of `frames`: the output itself for a single
// frame, otherwise the output with a four-digit number before its extension.
std::string frame_file(const std::string &output, int index, int frames);

// The format of an image file by its name's extension (any case): .jpg or
// .jpeg JPEG, .gif an animated GIF, .webp an animated WebP, any other name
// PNG.
enum class ImageFormat { png, jpeg, gif, webp };
ImageFormat image_format(const std::string &path);

// The extension a file of the name must have: its own for JPEG (.jpg or
// .jpeg), else the format's.
const char *required_extension(const std::string &path);

// True for a GIF or WebP name: a turntable in one file.
bool is_animation(const std::string &path);

}  // namespace render
