// SPDX-License-Identifier: MIT
// OBJ: "v x y z" vertices, "f" faces and "l" lines of 1-based vertex
// indices (negative ones count back from the last vertex read), each index
// possibly followed by /texture/normal.  Groups and objects ("g", "o")
// order the faces; everything else (texture coordinates, normals,
// materials) is passed over.
#include "mesh_formats.h"
#include "text_scan.h"

namespace meshfile {

std::string read_obj(const uint8_t *bytes, size_t size, Mesh &out) {
    if (std::string e = check_text(bytes, size, "OBJ"); !e.empty()) return e;
    TextScan scan(bytes, size);
    // Indices are checked once every vertex is read: a face may name one
    // that a later line defines.
    struct Pending {
        int line;
        int64_t index;
    };
    std::vector<Pending> pending;
    std::vector<uint32_t> corners;
    // Where each group's faces start in out.faces.
    std::vector<size_t> groups{0};
    while (!scan.done()) {
        const int line = scan.line;
        std::string_view rest = scan.next_line();
        std::string_view key = next_word(rest);
        if (key == "v") {
            if (std::string e = read_point(rest, out.positions); !e.empty()) return at_line(line) + e;
        } else if (key == "g" || key == "o") {
            if (groups.back() != out.faces.size()) groups.push_back(out.faces.size());
        } else if (key == "f" || key == "l") {
            corners.clear();
            const int64_t defined = int64_t(out.positions.size() / 3);
            for (std::string_view word = next_word(rest); !word.empty(); word = next_word(rest)) {
                int64_t index;
                if (!parse_int(word.substr(0, word.find('/')), index) || index == 0)
                    return at_line(line) + quoted(word) + " is not a vertex index";
                if (index < 0) index += defined;  // -1 is the last vertex read
                else --index;
                if (index < 0) return at_line(line) + quoted(word) + " names no vertex";
                if (index >= int64_t(no_index)) return at_line(line) + quoted(word) + " is too large";
                pending.push_back({line, index});
                corners.push_back(uint32_t(index));
            }
            if (corners.size() < 2)
                return at_line(line) + "a face or line needs at least two vertices";
            if (key == "l")
                for (size_t k = 1; k < corners.size(); ++k) add_face(out, &corners[k - 1], 2);
            else
                add_face(out, corners.data(), corners.size());
        }
    }
    const int64_t count = int64_t(out.positions.size() / 3);
    for (const Pending &p : pending)
        if (p.index >= count)
            return at_line(p.line) + "vertex " + std::to_string(p.index + 1) +
                   " is named, the file has " + std::to_string(count);
    // The render tool's import makes each group a node of its own under the
    // file's root and visits the nodes last first: the groups go in reverse,
    // each keeping the order of its faces, so that where two plates lie at
    // the same depth both draw the same one.
    if (groups.size() > 1) {
        std::vector<uint32_t> ordered;
        ordered.reserve(out.faces.size());
        groups.push_back(out.faces.size());
        for (size_t g = groups.size() - 1; g-- > 0;)
            ordered.insert(ordered.end(), out.faces.begin() + groups[g], out.faces.begin() + groups[g + 1]);
        out.faces.swap(ordered);
    }
    return "";
}

}  // namespace meshfile
