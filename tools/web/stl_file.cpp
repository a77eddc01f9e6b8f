// SPDX-License-Identifier: MIT
// STL: binary (an 80-byte header, a triangle count, 50 bytes a triangle) or
// ASCII ("solid", facets of three vertices, "endsolid").  A file is binary
// exactly when its size is that of its count; any other file must start
// with "solid".
#include <cstring>

#include "mesh_formats.h"
#include "text_scan.h"

namespace meshfile {
namespace {

// Reads an STL file's bytes into a Mesh and returns an empty string, or a message saying what is
// wrong. read_stl picks the reader: read_binary steps through fixed-size records, decoding numbers
// with le32 and le_float, while read_ascii consumes words from a shrinking view of the text. Both
// append three new vertices for a triangle, sharing none, and then hand their indices to add_face.
// A refusal can leave vertices already appended in the Mesh.
uint32_t le32(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

float le_float(const uint8_t *p) {
    const uint32_t bits = le32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Does no bounds checks: the caller must have matched count to the file's size. Indices start at
// 0, so out must come in empty.
void read_binary(const uint8_t *bytes, uint32_t count, Mesh &out) {
    out.positions.reserve(size_t(count) * 9);
    out.faces.reserve(size_t(count) * 3);
    for (uint32_t t = 0; t < count; ++t) {
        // A record is 12 bytes of normal, 36 of corners and 2 more; triangle 1 has its corners at
        // 84 + 50 + 12 = 146.
        const uint8_t *tri = bytes + 84 + size_t(t) * 50 + 12;  // past the normal
        for (int k = 0; k < 9; ++k) out.positions.push_back(le_float(tri + 4 * k));
        const uint32_t corner[3] = {3 * t, 3 * t + 1, 3 * t + 2};
        add_face(out, corner, 3);
    }
}

int line_of(const uint8_t *bytes, const char *at) {
    int line = 1;
    for (const char *p = reinterpret_cast<const char *>(bytes); p < at; ++p) line += *p == '\n';
    return line;
}

std::string read_ascii(const uint8_t *bytes, size_t size, Mesh &out) {
    if (std::string e = check_text(bytes, size, "STL"); !e.empty()) return e;
    std::string_view text(reinterpret_cast<const char *>(bytes), size);
    // text starts just after the last word taken, so the message gets that word's line, or at the
    // end of the file the line after the last newline.
    auto fail = [&](const std::string &what) {
        return at_line(line_of(bytes, text.data())) + what;
    };
    auto skip_line = [&] {
        size_t nl = text.find('\n');
        text.remove_prefix(nl == text.npos ? text.size() : nl + 1);
    };
    // The name after "solid" and "endsolid" is free text up to the line's end.
    for (std::string_view word = next_word(text); !word.empty(); word = next_word(text)) {
        if (word == "solid" || word == "endsolid") {
            skip_line();
            continue;
        }
        if (word != "facet") return fail("expected \"facet\", found " + quoted(word));
        // The normal is passed over: the library forms its own.
        if (next_word(text) != "normal") return fail("a facet has no \"normal\"");
        for (int k = 0; k < 3; ++k) next_word(text);
        if (next_word(text) != "outer" || next_word(text) != "loop")
            return fail("a facet has no \"outer loop\"");
        // Taken before read_point appends, so it is the index of this facet's first vertex: 3 for
        // the second facet.
        const uint32_t first = uint32_t(out.positions.size() / 3);
        size_t corners = 0;
        for (word = next_word(text); word == "vertex"; word = next_word(text)) {
            if (std::string e = read_point(text, out.positions); !e.empty()) return fail(e);
            ++corners;
        }
        if (word != "endloop") return fail("expected \"endloop\", found " + quoted(word));
        if (next_word(text) != "endfacet") return fail("a facet has no \"endfacet\"");
        if (corners != 3)
            return fail("a facet has " + std::to_string(corners) + " vertices, not 3");
        const uint32_t corner[3] = {first, first + 1, first + 2};
        add_face(out, corner, 3);
    }
    return "";
}

}  // namespace

std::string read_stl(const uint8_t *bytes, size_t size, Mesh &out) {
    // Binary is tried first, since an 80-byte header may itself begin with "solid".
    if (size >= 84) {
        const uint32_t count = le32(bytes + 80);
        if (84 + uint64_t(count) * 50 == size) {
            if (count == 0) return "the STL file has no triangles";
            read_binary(bytes, count, out);
            return "";
        }
    }
    std::string_view start(reinterpret_cast<const char *>(bytes), size);
    if (next_word(start) == "solid") return read_ascii(bytes, size, out);
    // Below 84 bytes there is no whole count to quote, and le32 at offset 80 would read past the
    // end.
    if (size < 84)
        return "not an STL file: " + std::to_string(size) +
               " bytes are too few for a binary STL and it does not start with \"solid\"";
    return "not an STL file: a binary STL of " + std::to_string(le32(bytes + 80)) +
           " triangles has " + std::to_string(84 + uint64_t(le32(bytes + 80)) * 50) +
           " bytes, this file " + std::to_string(size) + ", and it does not start with \"solid\"";
}

}  // namespace meshfile
