// SPDX-License-Identifier: MIT
// Mesh files read from memory, for hosts without a mesh importer (the page
// of web/ in the browser): binary and ASCII STL, OBJ, PLY (ASCII and both
// binary byte orders) and OFF, turned into the float vertex and index arrays
// that vvf_mesh_load takes.
//
// The reader trusts nothing in a file: every count is checked against the
// bytes that remain before anything is reserved, every index against the
// vertices read, and nothing is read past the end of the buffer.  A broken
// file gives a message that says what is wrong and where.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace meshfile {

// The largest file read, so that a mesh and its display list fit the 2 GiB
// of a WebAssembly module with room to spare (a binary STL of 64 MiB holds
// 1.3 million triangles).
constexpr size_t max_file_bytes = size_t(64) << 20;

enum class Format { unknown, stl, obj, ply, off };

// By the file name's extension, case ignored; STL, 3MF and AMF files have z
// up, the others y (the render tool's rule, so that both draw a file alike).
Format format_of(std::string_view name);
bool z_up_by_name(std::string_view name);

struct Mesh {
    std::vector<float> positions;   // x, y, z of each vertex, file units
    // Three indices a face, in the file's winding: the triangles, then the
    // lines, whose third index is 0xffffffff (VVF_NO_INDEX).  Polygons are
    // fanned from their first corner, polylines cut into segments.
    std::vector<uint32_t> faces;
    // One colour a vertex, 0x00RRGGBB, where the file gives them (PLY's
    // red, green and blue), else empty.
    std::vector<uint32_t> vertex_colours;
};

// Reads the file of `size` bytes at `bytes` into `out` (emptied first) and
// returns "" or the message of what is wrong.  Only vertices that a face
// uses are kept (in the order of the file), so that the framing is that of
// what is drawn.
std::string read_mesh(const uint8_t *bytes, size_t size, Format format, Mesh &out);

}  // namespace meshfile
