// SPDX-License-Identifier: MIT
// The readers of each mesh format, for read_mesh.  Each fills the raw
// vertex table and faces of `out` (indices checked against the vertices it
// read) and returns "" or its message.
#pragma once

#include <cstdint>
#include <string>

#include "mesh_file.h"

namespace meshfile {

constexpr uint32_t no_index = 0xffffffffu;

std::string read_stl(const uint8_t *bytes, size_t size, Mesh &out);
std::string read_obj(const uint8_t *bytes, size_t size, Mesh &out);
std::string read_ply(const uint8_t *bytes, size_t size, Mesh &out);
std::string read_off(const uint8_t *bytes, size_t size, Mesh &out);

// A face of n checked corners: a line for 2, a fan from the first corner
// for 3 or more (the triangulation of convex polygons that importers share).
inline void add_face(Mesh &out, const uint32_t *corner, size_t n) {
    if (n == 2) {
        out.faces.insert(out.faces.end(), {corner[0], corner[1], no_index});
        return;
    }
    for (size_t k = 2; k < n; ++k)
        out.faces.insert(out.faces.end(), {corner[0], corner[k - 1], corner[k]});
}

// Text formats hold no NUL byte; a file that does is binary, and is not the
// format its name says.  Returns "" or the message.
std::string check_text(const uint8_t *bytes, size_t size, const char *format);

}  // namespace meshfile
