// SPDX-License-Identifier: MIT
// A mesh file read with Assimp into the arrays of the import stream; only
// the import helper (import_main.cpp) runs it, in a process of its own.
#pragma once

#include <stdexcept>
#include <string>

#include "import_wire.h"

namespace render {

// Why a file gave no mesh: the stream's kind and its one-line reason.
struct import_failure : std::runtime_error {
    import_failure(WireKind kind, const std::string &reason)
        : std::runtime_error(reason), kind(kind) {}
    WireKind kind;
};

// Every mesh of the file, placed by the file's node tree; polygons as fans
// of triangles, lines as lines, single points left out.  Throws
// import_failure.
ImportedMesh read_mesh_file(const std::string &path);

}  // namespace render
