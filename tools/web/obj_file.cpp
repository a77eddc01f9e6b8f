// SPDX-License-Identifier: MIT
// OBJ: "v x y z" vertices, "f" faces and "l" lines of 1-based vertex
// indices (negative ones count back from the last vertex read), each index
// possibly followed by /texture/normal.  Everything else (texture
// coordinates, normals, groups, materials) is passed over.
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
    while (!scan.done()) {
        const int line = scan.line;
        std::string_view rest = scan.next_line();
        std::string_view key = next_word(rest);
        if (key == "v") {
            for (int k = 0; k < 3; ++k) {
                float v;
                std::string_view number = next_word(rest);
                if (!parse_float(number, v))
                    return at_line(line) + "a vertex has " + quoted(number) + " for a coordinate";
                out.positions.push_back(v);
            }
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
    return "";
}

}  // namespace meshfile
