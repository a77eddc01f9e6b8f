// SPDX-License-Identifier: MIT
// The library's scene files: a display list with its point and object tables,
// and after the scene the tool's own drawing settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "vivavoru61.h"

namespace render {

// How the tool drew a scene beyond what the display list holds (the drawing
// path and every view setting live in the display list itself).
struct DrawSettings {
    std::vector<uint32_t> ramp;  // the model's colour stops, dark to light
    uint32_t background = 0;     // 0x00RRGGBB
    bool cull = false;           // back faces left out of the z-buffer
    bool smooth = false;         // shade interpolated across each plate
};

// Reads the scene file into dl with displist_open.  The library trusts the
// tables it reads, so the renderer first checks the file's layout (header,
// point block, object block, then nothing or the tool's trailer) and
// afterwards that every object is one the library draws and names existing
// points.  Returns the trailer's settings, if the file has one.  Throws
// input_error naming the file and the problem.
std::optional<DrawSettings> open_scene(displist *dl, const std::string &path);

// Stores dl with displist_save, followed by the trailer, into the output.
// Throws input_error.
void save_scene(const displist *dl, const DrawSettings &settings, OutputFile &file);

}  // namespace render
