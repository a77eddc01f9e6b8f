// SPDX-License-Identifier: MIT
#include "mesh_file.h"

#include <algorithm>
#include <cstring>

#include "mesh_formats.h"

namespace meshfile {
namespace {

// Reads a mesh from bytes in memory, with the format chosen by the file name's extension. The
// matching reader fills the mesh, which is then stripped of unused vertices and reordered so that
// triangles precede lines. Faces are triples of indices into positions, which hold three floats a
// vertex; a triple whose third index is no_index is a line. Errors are returned as text, an empty
// string meaning success, and a failed read leaves the mesh empty.
bool ends_with(std::string_view name, std::string_view ext) {
    if (name.size() <= ext.size()) return false;
    for (size_t i = 0; i < ext.size(); ++i) {
        char c = name[name.size() - ext.size() + i];
        // Only the name is folded to lower case, so ext must be given in lower case.
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != ext[i]) return false;
    }
    return true;
}

// Keeps the vertices that faces use, in file order, and renumbers the
// faces to match.
void drop_unused_vertices(Mesh &m) {
    const size_t count = m.positions.size() / 3;
    // An entry is no_index while its vertex is unused, 0 once a face refers to it, and its new
    // index after the second loop. With four vertices and one triangle 0 2 3, it ends as 0,
    // no_index, 1, 2 and the face becomes 0 1 2. Indices other than no_index must be below count,
    // as they are not checked here.
    std::vector<uint32_t> renumber(count, no_index);
    for (uint32_t i : m.faces)
        if (i != no_index) renumber[i] = 0;
    std::vector<float> kept;
    std::vector<uint32_t> colours;
    kept.reserve(m.positions.size());
    // Colours are carried over only when there is one for each vertex; otherwise the list ends up
    // empty.
    const bool coloured = m.vertex_colours.size() == count;
    uint32_t next = 0;
    for (size_t v = 0; v < count; ++v) {
        if (renumber[v] == no_index) continue;
        renumber[v] = next++;
        kept.insert(kept.end(), m.positions.begin() + 3 * v, m.positions.begin() + 3 * v + 3);
        if (coloured) colours.push_back(m.vertex_colours[v]);
    }
    m.vertex_colours.swap(colours);
    for (uint32_t &i : m.faces)
        if (i != no_index) i = renumber[i];
    m.positions.swap(kept);
}

// The triangles, then the lines, each in the file's order: the order in
// which the render tool hands them to vvf_mesh_load.
void triangles_first(Mesh &m) {
    std::vector<uint32_t> lines;
    size_t kept = 0;
    for (size_t f = 0; f + 2 < m.faces.size(); f += 3) {
        if (m.faces[f + 2] == no_index) {
            lines.insert(lines.end(), m.faces.begin() + f, m.faces.begin() + f + 3);
            continue;
        }
        // Triangles move down in place: kept never passes f, so no unread triple is overwritten.
        // The order T1 L1 T2 becomes T1 T2, and the saved L1 is copied in at index 6.
        for (int k = 0; k < 3; ++k) m.faces[kept + k] = m.faces[f + k];
        kept += 3;
    }
    std::copy(lines.begin(), lines.end(), m.faces.begin() + kept);
}

}  // namespace

Format format_of(std::string_view name) {
    if (ends_with(name, ".stl")) return Format::stl;
    if (ends_with(name, ".obj")) return Format::obj;
    if (ends_with(name, ".ply")) return Format::ply;
    if (ends_with(name, ".off")) return Format::off;
    return Format::unknown;
}

// Matches the extensions that choose_up in the render tool takes as z up, including two that
// format_of does not recognise.
bool z_up_by_name(std::string_view name) {
    return ends_with(name, ".stl") || ends_with(name, ".3mf") || ends_with(name, ".amf");
}

std::string check_text(const uint8_t *bytes, size_t size, const char *format) {
    const void *nul = std::memchr(bytes, 0, size);
    if (!nul) return "";
    return std::string("not an ") + format + " file: it holds binary data (a zero byte at offset " +
           std::to_string(static_cast<const uint8_t *>(nul) - bytes) + ")";
}

std::string read_mesh(const uint8_t *bytes, size_t size, Format format, Mesh &out) {
    // Cleared before the checks, so that an early return does not leave an earlier mesh in out.
    out.positions.clear();
    out.faces.clear();
    out.vertex_colours.clear();
    if (format == Format::unknown)
        return "not a mesh file that can be read here (STL, OBJ, PLY or OFF, by its name)";
    if (size == 0) return "the file is empty";
    if (size > max_file_bytes)
        return "the file is " + std::to_string(size >> 20) + " MiB, more than the " +
               std::to_string(max_file_bytes >> 20) + " MiB that can be read";
    std::string error;
    switch (format) {
        case Format::stl: error = read_stl(bytes, size, out); break;
        case Format::obj: error = read_obj(bytes, size, out); break;
        case Format::ply: error = read_ply(bytes, size, out); break;
        case Format::off: error = read_off(bytes, size, out); break;
        case Format::unknown: break;
    }
    // Vertices alone do not make a mesh: a reader may succeed and the file still be refused here.
    if (error.empty() && out.faces.empty()) error = "the file has no faces or lines to draw";
    // A reader may have stored part of the mesh before it failed, so that part is dropped.
    if (!error.empty()) {
        out.positions.clear();
        out.faces.clear();
        out.vertex_colours.clear();
        return error;
    }
    drop_unused_vertices(out);
    triangles_first(out);
    return "";
}

}  // namespace meshfile
