// SPDX-License-Identifier: MIT
// PLY: a text header of elements and their properties up to "end_header",
// then the records in ASCII or in binary of either byte order.  The
// "vertex" element gives x, y and z, the "face" element its list of
// "vertex_indices" (or "vertex_index"); every other element and property is
// read past.
#include <algorithm>
#include <cmath>

#include "mesh_formats.h"
#include "text_scan.h"

namespace meshfile {
namespace {

// Turns a PLY file into positions, fanned faces and optional colours in two stages: the header is
// scanned into a list of elements with their properties, then the records are walked in that same
// order with one cursor. Nothing marks where a record starts, so unwanted properties are decoded
// too, just to reach the next one. Element and property names are views into the caller's bytes,
// which must outlive them. Values travel as doubles, which hold whole numbers of up to 32 bits
// exactly. A failure returns its message at once and can leave out partly filled.
enum class Encoding { ascii, little, big };

struct Type {
    int bytes;   // 0: not a type
    bool is_signed, is_float;
};

// The old names and the sized ones give the same layout. An unknown name gives 0 bytes, which
// read_header tests for, so that no record is decoded with it.
Type type_named(std::string_view n) {
    if (n == "char" || n == "int8") return {1, true, false};
    if (n == "uchar" || n == "uint8") return {1, false, false};
    if (n == "short" || n == "int16") return {2, true, false};
    if (n == "ushort" || n == "uint16") return {2, false, false};
    if (n == "int" || n == "int32") return {4, true, false};
    if (n == "uint" || n == "uint32") return {4, false, false};
    if (n == "float" || n == "float32") return {4, true, true};
    if (n == "double" || n == "float64") return {8, true, true};
    return {0, false, false};
}

struct Property {
    std::string_view name;
    Type type;
    bool list = false;
    // Set for lists alone; it is the type of the length that precedes the list's values.
    Type count_type{};
};

struct Element {
    std::string_view name;
    int64_t count;
    // In header order, which is the order of the values within a record.
    std::vector<Property> properties;
};

// The values of the records, one after the other, never past the end.
struct Records {
    Encoding encoding;
    // The binary cursor; ASCII records move text instead, and only the one that fits encoding
    // advances.
    const uint8_t *at, *end;
    std::string_view text;  // ascii

    // Decodes one value of type t into v and moves past it; false when the bytes run out or the
    // word does not parse as that type.
    bool next(Type t, double &v) {
        if (encoding == Encoding::ascii) {
            // Each type read as the tool's importer reads it.
            const std::string_view word = next_word(text);
            if (t.is_float && t.bytes == 4) {
                float f;
                if (!parse_real(word, f)) return false;
                v = f;
                return true;
            }
            if (t.is_float) return parse_real(word, v);
            int64_t n;
            if (!parse_int(word, n)) return false;
            v = double(n);
            return true;
        }
        // Tested before any byte is read, so a value cut off by the end of the file is refused
        // whole.
        if (end - at < t.bytes) return false;
        uint64_t bits = 0;
        for (int i = 0; i < t.bytes; ++i) {
            // Places byte i by the file's order, whatever the host's: the ushort bytes 01 02 give
            // 513 as little endian and 258 as big endian.
            const int shift = encoding == Encoding::little ? 8 * i : 8 * (t.bytes - 1 - i);
            bits |= uint64_t(at[i]) << shift;
        }
        at += t.bytes;
        if (t.is_float && t.bytes == 4) {
            float f;
            const uint32_t b32 = uint32_t(bits);
            std::memcpy(&f, &b32, 4);
            v = f;
        } else if (t.is_float) {
            std::memcpy(&v, &bits, 8);
        } else if (t.is_signed) {
            // Extends the sign by moving the value's top bit to bit 63 and shifting back: the
            // short 0xfffe is shifted by 48 each way and comes out as -2.
            const int shift = 64 - 8 * t.bytes;
            v = double(int64_t(bits << shift) >> shift);
        } else {
            v = double(bits);
        }
        return true;
    }
    // What remains, in bytes or characters, for the check of claimed record counts.
    size_t left() const { return encoding == Encoding::ascii ? text.size() : size_t(end - at); }
};

// Leaves scan just after the "end_header" line, where read_ply starts its records.
std::string read_header(TextScan &scan, Encoding &encoding, std::vector<Element> &elements) {
    if (scan.next_line() != "ply") return "not a PLY file: its first line is not \"ply\"";
    bool format = false;
    while (!scan.done()) {
        const int line = scan.line;
        std::string_view rest = scan.next_line();
        const std::string_view key = next_word(rest);
        if (key == "end_header") {
            // Without this the records would be read in the caller's default encoding, a guess.
            if (!format) return "the PLY header has no \"format\" line";
            return "";
        }
        if (key == "comment" || key == "obj_info" || key.empty()) continue;
        if (key == "format") {
            const std::string_view name = next_word(rest);
            if (name == "ascii") encoding = Encoding::ascii;
            else if (name == "binary_little_endian") encoding = Encoding::little;
            else if (name == "binary_big_endian") encoding = Encoding::big;
            else return at_line(line) + "unknown PLY format " + quoted(name);
            format = true;
        } else if (key == "element") {
            Element e;
            e.name = next_word(rest);
            if (e.name.empty() || !parse_int(next_word(rest), e.count) || e.count < 0)
                return at_line(line) + "an element needs a name and a count";
            elements.push_back(e);
        } else if (key == "property") {
            if (elements.empty()) return at_line(line) + "a property before any element";
            Property p;
            std::string_view type = next_word(rest);
            // For "list uchar int vertex_indices" the count type is uchar, the value type int; a
            // plain property has its value type here already.
            if (type == "list") {
                p.list = true;
                p.count_type = type_named(next_word(rest));
                type = next_word(rest);
                if (p.count_type.bytes == 0 || p.count_type.is_float)
                    return at_line(line) + "a list property needs a whole-number count type";
            }
            p.type = type_named(type);
            p.name = next_word(rest);
            if (p.type.bytes == 0 || p.name.empty())
                return at_line(line) + "unknown property type " + quoted(type);
            // A property belongs to the element declared last before it.
            elements.back().properties.push_back(p);
        }
        // Other lines (some writers put free text there) are passed over.
    }
    return "the PLY header has no \"end_header\"";
}

// A colour channel as a level from 0 to 1, as the render tool's importer
// takes it: whole numbers over the largest of their type, reals as they are.
float colour_level(double v, Type t) {
    if (t.is_float) return float(v);
    const double largest = t.bytes == 1 ? 255.0 : t.bytes == 2 ? 65535.0 : 4294967295.0;
    // A uchar of 128 becomes about 0.502, which colour_byte turns back into 128.
    return float(v) / float(largest);
}

// A level as the tool stores it: 0 .. 255, rounded, NaN as 0.
uint32_t colour_byte(float c) {
    // Infinities become 0 as well, since the finite test comes before the clamp. A level of 0.5
    // gives 127.5, rounded to 128.
    return uint32_t(std::lround(std::clamp(std::isfinite(c) ? c : 0.0f, 0.0f, 1.0f) * 255));
}

// The fewest bytes a record of e takes: a claimed count of records beyond
// what the file holds is refused before anything is reserved.
int64_t least_bytes(const Element &e, Encoding encoding) {
    int64_t n = 0;
    // In ASCII a value takes a character and a separator; a binary list may be empty, so only its
    // length counts. Three float coordinates need 12 bytes in binary, 6 in ASCII.
    for (const Property &p : e.properties)
        n += encoding == Encoding::ascii ? 2 : p.list ? p.count_type.bytes : p.type.bytes;
    return n;
}

}  // namespace

std::string read_ply(const uint8_t *bytes, size_t size, Mesh &out) {
    TextScan scan(bytes, size);
    Encoding encoding = Encoding::ascii;
    std::vector<Element> elements;
    if (std::string e = read_header(scan, encoding, elements); !e.empty()) return e;
    Records r{encoding, reinterpret_cast<const uint8_t *>(scan.at), reinterpret_cast<const uint8_t *>(scan.end),
              std::string_view(scan.at, size_t(scan.end - scan.at))};
    // Only the part after the header is tested, and only for ASCII, because binary records may
    // well hold NUL bytes.
    if (encoding == Encoding::ascii)
        if (std::string e = check_text(r.at, r.left(), "ASCII PLY"); !e.empty()) return e;

    // Found before any record is read, since the header may put the faces ahead of the vertices
    // and their indices are checked against this count.
    int64_t vertices = -1;
    for (const Element &e : elements)
        if (e.name == "vertex") vertices = e.count;
    if (vertices < 0) return "the PLY file has no vertex element";

    std::vector<uint32_t> corners;
    for (const Element &e : elements) {
        const bool is_vertex = e.name == "vertex", is_face = e.name == "face";
        // Property positions within the record, -1 while not found, so the file may list axes and
        // channels in any order.
        int axis_of[3] = {-1, -1, -1}, colour_of[3] = {-1, -1, -1};
        int index_list = -1;
        for (size_t k = 0; k < e.properties.size(); ++k) {
            const Property &p = e.properties[k];
            if (is_vertex && !p.list && p.name.size() == 1 && p.name[0] >= 'x' && p.name[0] <= 'z')
                axis_of[p.name[0] - 'x'] = int(k);
            static const std::string_view channels[3] = {"red", "green", "blue"};
            if (is_vertex && !p.list)
                for (int c = 0; c < 3; ++c)
                    if (p.name == channels[c]) colour_of[c] = int(k);
            if (is_face && p.list && (p.name == "vertex_indices" || p.name == "vertex_index"))
                index_list = int(k);
        }
        if (is_vertex && (axis_of[0] < 0 || axis_of[1] < 0 || axis_of[2] < 0))
            return "the PLY vertices have no x, y and z";
        if (is_face && index_list < 0) return "the PLY faces have no vertex_indices list";
        // Such records take no data, so looping over their claimed count would be wasted work.
        if (e.properties.empty()) continue;
        const int64_t least = least_bytes(e, encoding);
        // Dividing avoids the overflow that count times least could meet. The 1 allows for a last
        // ASCII value without a separator: 100 bytes left at 12 a record allow 9 records, and 10
        // are refused.
        if (least > 0 && e.count > int64_t(r.left()) / least + 1)
            return "the PLY file is too short for its " + std::to_string(e.count) + " " +
                   quoted(e.name) + " records";
        // All three channels or none, so that colours stay one a vertex.
        const bool coloured = is_vertex && colour_of[0] >= 0 && colour_of[1] >= 0 && colour_of[2] >= 0;
        if (is_vertex) out.positions.reserve(size_t(e.count) * 3);
        if (coloured) out.vertex_colours.reserve(size_t(e.count));
        for (int64_t i = 0; i < e.count; ++i) {
            float xyz[3] = {0, 0, 0}, rgb[3] = {0, 0, 0};
            for (size_t k = 0; k < e.properties.size(); ++k) {
                const Property &p = e.properties[k];
                double v;
                const std::string where = quoted(e.name) + " record " + std::to_string(i);
                if (!p.list) {
                    if (!r.next(p.type, v)) return "the PLY data ends or breaks in " + where;
                    for (int a = 0; a < 3; ++a) {
                        if (axis_of[a] == int(k)) xyz[a] = float(v);
                        if (colour_of[a] == int(k)) rgb[a] = colour_level(v, p.type);
                    }
                    continue;
                }
                double n;
                // A signed count type can hold -1, which is refused here.
                if (!r.next(p.count_type, n) || n < 0 || n != std::floor(n))
                    return "the PLY data has no list length in " + where;
                corners.clear();
                // Corners are stored only as values are read, so a huge false length reserves
                // nothing up front.
                for (double j = 0; j < n; ++j) {
                    if (!r.next(p.type, v)) return "the PLY data ends or breaks in " + where;
                    // Values of other lists are read only to move the cursor on.
                    if (int(k) != index_list) continue;
                    // Written as a negated range so that NaN fails too, before the cast below.
                    // With 8 vertices, 0 to 7 pass, while 8, -1 and 1.5 do not.
                    if (!(v >= 0 && v < double(vertices)) || v != std::floor(v))
                        return "face " + std::to_string(i) + " names a vertex beyond the " +
                               std::to_string(vertices) + " of the file";
                    corners.push_back(uint32_t(v));
                }
                if (int(k) == index_list) {
                    if (corners.size() < 2)
                        return "face " + std::to_string(i) + " has fewer than two corners";
                    // Four corners a, b, c, d make the triangles a b c and a c d.
                    add_face(out, corners.data(), corners.size());
                }
            }
            // Appended once the whole record is read, so x, y and z go in together whatever their
            // order in the file.
            if (is_vertex) out.positions.insert(out.positions.end(), xyz, xyz + 3);
            // Red 255, green 128 and blue 0 pack to 0xff8000.
            if (coloured) out.vertex_colours.push_back(colour_byte(rgb[0]) << 16 |
                                                       colour_byte(rgb[1]) << 8 | colour_byte(rgb[2]));
        }
    }
    return "";
}

}  // namespace meshfile
