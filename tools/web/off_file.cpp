// SPDX-License-Identifier: MIT
// OFF: "OFF" (or COFF, NOFF: colours and normals after the coordinates are
// passed over), the vertex, face and edge counts, a vertex a line, then a
// face a line as its corner count and 0-based indices.  '#' starts a
// comment.
#include "mesh_formats.h"
#include "text_scan.h"

namespace meshfile {
namespace {

// The next line with a word on it, comments taken off; false at the end.
bool next_content(TextScan &scan, std::string_view &rest, int &line) {
    while (!scan.done()) {
        line = scan.line;
        rest = scan.next_line();
        rest = rest.substr(0, rest.find('#'));
        std::string_view probe = rest;
        if (!next_word(probe).empty()) return true;
    }
    return false;
}

}  // namespace

std::string read_off(const uint8_t *bytes, size_t size, Mesh &out) {
    if (std::string e = check_text(bytes, size, "OFF"); !e.empty()) return e;
    TextScan scan(bytes, size);
    std::string_view rest;
    int line = 1;
    if (!next_content(scan, rest, line)) return "not an OFF file: it has no \"OFF\" line";
    const std::string_view key = next_word(rest);
    if (key != "OFF" && key != "COFF" && key != "NOFF")
        return "not an OFF file: it starts with " + quoted(key) + ", not \"OFF\"";
    // The counts may stand on the "OFF" line itself.
    std::string_view probe = rest;
    if (next_word(probe).empty() && !next_content(scan, rest, line))
        return "the OFF file ends before its counts";
    int64_t vertices, faces;
    if (!parse_int(next_word(rest), vertices) || !parse_int(next_word(rest), faces) ||
        vertices < 0 || faces < 0)
        return at_line(line) + "the counts of vertices and faces are not two numbers";
    // Each vertex and face takes a line of at least two bytes: a count
    // beyond that is a lie, refused before anything is reserved.
    const int64_t room = int64_t(scan.end - scan.at) / 2 + 1;
    if (vertices > room || faces > room || vertices + faces > room)
        return at_line(line) + "the file is too short for " + std::to_string(vertices) +
               " vertices and " + std::to_string(faces) + " faces";
    out.positions.reserve(size_t(vertices) * 3);
    for (int64_t v = 0; v < vertices; ++v) {
        if (!next_content(scan, rest, line))
            return "the OFF file ends after " + std::to_string(v) + " of its " +
                   std::to_string(vertices) + " vertices";
        if (std::string e = read_point(rest, out.positions); !e.empty()) return at_line(line) + e;
    }
    std::vector<uint32_t> corners;
    for (int64_t f = 0; f < faces; ++f) {
        if (!next_content(scan, rest, line))
            return "the OFF file ends after " + std::to_string(f) + " of its " +
                   std::to_string(faces) + " faces";
        int64_t n;
        if (!parse_int(next_word(rest), n) || n < 2 || n > int64_t(rest.size()))
            return at_line(line) + "a face has no corner count of 2 or more that the line holds";
        corners.clear();
        for (int64_t k = 0; k < n; ++k) {
            int64_t index;
            std::string_view word = next_word(rest);
            if (!parse_int(word, index) || index < 0 || index >= vertices)
                return at_line(line) + quoted(word) + " is not a vertex index below " +
                       std::to_string(vertices);
            corners.push_back(uint32_t(index));
        }
        add_face(out, corners.data(), corners.size());
    }
    return "";
}

}  // namespace meshfile
