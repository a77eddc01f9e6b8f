// SPDX-License-Identifier: MIT
// The colours a mesh file gives its faces, as the materials of its plates.
#pragma once

#include <cstdint>
#include <vector>

#include "import_wire.h"

namespace render {

// Each face's colour: the mean of its vertices' colours where the file has
// them, else its material's colour, else none (the model's ramp).  Colours
// are kept to five bits a channel, so that a file whose vertex colours vary
// smoothly (a scan, say) gives at most 32768 materials, not one a face.
struct FaceColours {
    std::vector<uint32_t> colours;  // the distinct colours, 0x00RRGGBB
    std::vector<int32_t> values;    // per triangle, then per line: an index
                                    // into colours, or -1 for none
};
FaceColours face_colours(const ImportedMesh &mesh);

// A mesh of points only (no faces, no lines): each point's colour, values
// one per vertex.
FaceColours point_colours(const ImportedMesh &mesh);

}  // namespace render
