// SPDX-License-Identifier: MIT
#include "file_colours.h"

#include <unordered_map>

namespace render {
namespace {

// The colour with five bits a channel, each in the middle of its step.
uint32_t kept(uint32_t rgb) { return (rgb & 0xf8f8f8) | 0x040404; }

}  // namespace

// Returns empty lists unless there is exactly one colour per vertex, so callers must check values
// before indexing it by vertex.
FaceColours point_colours(const ImportedMesh &mesh) {
    FaceColours out;
    if (mesh.vertex_colours.size() != mesh.vertex_count()) return out;
    std::unordered_map<uint32_t, int32_t> index;
    out.values.reserve(mesh.vertex_count());
    for (uint32_t c : mesh.vertex_colours) {
        if (c == no_colour) {
            out.values.push_back(-1);
            continue;
        }
        // The size is read before the push below, so a new colour's index is the place it is about
        // to take. Colours that agree after rounding share one entry: 0x123456 and 0x103050 both
        // become 0x143454.
        auto [at, added] = index.try_emplace(kept(c), int32_t(out.colours.size()));
        if (added) out.colours.push_back(kept(c));
        out.values.push_back(at->second);
    }
    return out;
}

FaceColours face_colours(const ImportedMesh &mesh) {
    FaceColours out;
    std::unordered_map<uint32_t, int32_t> index;
    auto value_of = [&](uint32_t rgb) -> int32_t {
        // Tested before rounding, which would turn the marker into an ordinary colour.
        if (rgb == no_colour) return -1;
        auto [at, added] = index.try_emplace(kept(rgb), int32_t(out.colours.size()));
        if (added) out.colours.push_back(kept(rgb));
        return at->second;
    };
    // The mean of the corners that have a colour; none when none has.
    auto mean_of = [&](const uint32_t *corners, int n) -> uint32_t {
        uint32_t sum[3] = {0, 0, 0}, count = 0;
        for (int k = 0; k < n; ++k) {
            const uint32_t c = mesh.vertex_colours[corners[k]];
            if (c == no_colour) continue;
            sum[0] += c >> 16 & 0xff, sum[1] += c >> 8 & 0xff, sum[2] += c & 0xff;
            ++count;
        }
        if (count == 0) return no_colour;
        // Adding half the count rounds each channel to nearest: reds of 10, 20 and 20 sum to 50,
        // and (50 + 1) / 3 gives 17.
        return (sum[0] + count / 2) / count << 16 | (sum[1] + count / 2) / count << 8 |
               (sum[2] + count / 2) / count;
    };
    const size_t triangles = mesh.triangles.size() / 3, lines = mesh.lines.size() / 2;
    // The stream's reader checked these sizes; they are checked again here,
    // where the arrays are indexed by them.
    const bool by_vertex = !mesh.vertex_colours.empty() &&
                           mesh.vertex_colours.size() == mesh.vertex_count();
    // Triangle and line colours must both match their counts, because either array may be indexed
    // below.
    const bool by_material = mesh.triangle_colours.size() == triangles && triangles > 0 &&
                             mesh.line_colours.size() == lines;
    if (!by_vertex && !by_material) return out;
    out.values.reserve(triangles + lines);
    for (size_t t = 0; t < triangles; ++t) {
        // The material is only a fallback: one coloured corner is enough for the vertex colours to
        // win.
        uint32_t c = by_vertex ? mean_of(&mesh.triangles[3 * t], 3) : no_colour;
        if (c == no_colour && by_material) c = mesh.triangle_colours[t];
        out.values.push_back(value_of(c));
    }
    // Lines follow all the triangles, so line l has its value at triangles + l.
    for (size_t l = 0; l < lines; ++l) {
        uint32_t c = by_vertex ? mean_of(&mesh.lines[2 * l], 2) : no_colour;
        if (c == no_colour && by_material) c = mesh.line_colours[l];
        out.values.push_back(value_of(c));
    }
    return out;
}

}  // namespace render
