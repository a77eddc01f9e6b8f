// SPDX-License-Identifier: MIT
// What the import helper (vivavoru61-import) writes on its standard output:
// one mesh file, read with Assimp in a process of its own, as arrays.
//
// The helper is untrusted in the same way as the file it reads: a reader
// checks every count against the bytes that are there and every index
// against the vertex count, and takes a stream that ends early, runs on or
// breaks a rule below as a failed import.
//
// All numbers are little-endian; u32 is an unsigned 32-bit integer, f32 an
// IEEE 754 single.  Offsets are in bytes from the start of the stream.
//
//   0  u8[8]  magic "vvimport"
//   8  u32    version, 2 (1 carried the stated axis alone in `up`)
//  12  u32    kind: 0 a mesh, 1 a failure with its reason, 2 the import
//             ran out of the memory it was given (--max-memory)
//
// A failure (kind 1 or 2):
//  16  u32    n, at most 4096
//  20  u8[n]  the reason, UTF-8 without a terminating zero, as one line
//             that names no file ("cannot import: ...", "the mesh has no
//             faces or lines to draw"); kind 2 may leave it empty
//
// A mesh (kind 0):
//  16  u32    up: the vertical axis of the file, which the render tool
//             takes without --up: 1 +x, 2 +y, 3 +z, 4 -x, 5 -y, 6 -z
//             (choose_up of up_axis.h: z for STL, 3MF and AMF; else the
//             axis the file states; else +y)
//  20  u32    flags: 1 material colours follow, 2 vertex colours follow;
//             other bits are 0
//  24  u32    V, vertices
//  28  u32    T, triangles
//  32  u32    L, lines
//  36  f32    positions[3 V]: x, y, z of each vertex, in the file's units
//             and axes, placed by the file's node tree (a mesh placed twice
//             has its vertices twice)
//      u32    triangles[3 T]: vertex indices, each below V, in the file's
//             winding (counter-clockwise fronts, as mesh files wind them)
//      u32    lines[2 L]: vertex indices, each below V
//      u32    triangle_colours[T], then line_colours[L], when flags has 1:
//             the colour of the face's material, 0x00RRGGBB, or 0xffffffff
//             where its material has none
//      u32    vertex_colours[V], when flags has 2: 0x00RRGGBB (the file's
//             first colour set, alpha dropped), or 0xffffffff for the
//             vertices of meshes that have none
//      u8[4]  "end."
//
// V, T and L are each below 2^31.  Nothing follows the last field.  Polygons
// come as fans of triangles, single points are left out; everything the
// helper writes it has checked against the file's own tables.
//
// The helper takes `vivavoru61-import [--max-memory BYTES] [--timeout
// SECONDS] FILE` and exits 0 once the stream is complete (a mesh or a
// failure), 2 for a bad command line.  It limits its own address space to
// BYTES and its processor time to SECONDS; a reader still stops it after
// SECONDS of wall time.  Assimp's own messages go to standard error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace render {

constexpr char wire_magic[8] = {'v', 'v', 'i', 'm', 'p', 'o', 'r', 't'};
constexpr char wire_end[4] = {'e', 'n', 'd', '.'};
constexpr uint32_t wire_version = 2;
constexpr uint32_t wire_header_bytes = 16;  // magic, version, kind
constexpr uint32_t wire_mesh_head_bytes = 20;  // up, flags, V, T, L
constexpr uint32_t wire_longest_reason = 4096;
constexpr uint32_t wire_largest_count = 0x7fffffff;

enum WireKind : uint32_t { wire_mesh = 0, wire_failure = 1, wire_out_of_memory = 2 };
enum WireFlags : uint32_t { wire_material_colours = 1, wire_vertex_colours = 2 };
enum WireUp : uint32_t {
    up_unstated = 0, up_plus_x, up_plus_y, up_plus_z, up_minus_x, up_minus_y, up_minus_z
};
constexpr uint32_t no_colour = 0xffffffff;

// Where the stream's bytes go.
using WireSink = void (*)(void *context, const void *bytes, size_t size);

// A mesh as the stream carries it.
struct ImportedMesh {
    uint32_t up = up_plus_y;  // choose_up's; up_unstated only as Assimp read it
    std::vector<float> positions;             // 3 per vertex
    std::vector<uint32_t> triangles;          // 3 per triangle
    std::vector<uint32_t> lines;              // 2 per line
    std::vector<uint32_t> triangle_colours;   // empty, or one per triangle
    std::vector<uint32_t> line_colours;       // empty, or one per line (with the above)
    std::vector<uint32_t> vertex_colours;     // empty, or one per vertex

    size_t vertex_count() const { return positions.size() / 3; }
};

// The outcome of one import, as read back.
struct WireResult {
    WireKind kind = wire_failure;
    std::string reason;  // kinds 1 and 2
    ImportedMesh mesh;   // kind 0
};

// The stream of a mesh, or of a failure.  The mesh goes to the sink in
// pieces, without a copy of its arrays on a little-endian machine.
void encode_mesh(const ImportedMesh &mesh, WireSink sink, void *context);
std::vector<uint8_t> encode_mesh(const ImportedMesh &mesh);
std::vector<uint8_t> encode_failure(WireKind kind, const std::string &reason);

// The length of the whole stream as its first bytes announce it, or 0
// while they do not tell yet; a reader may make room for it (no more than
// it would take anyway), but believes nothing before decode().
size_t announced_size(const uint8_t *bytes, size_t size);

// Reads a whole stream.  False, with why set, when it breaks any rule above.
bool decode(const uint8_t *bytes, size_t size, WireResult &out, std::string &why);

}  // namespace render
