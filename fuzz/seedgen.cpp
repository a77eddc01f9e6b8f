// SPDX-License-Identifier: MIT
// Writes the seed corpora of the fuzz targets: small valid inputs in the
// order each target reads them, and scenes and geometry files written by the
// library itself.  Run by `scripts/fuzz.sh --seeds`, which replaces the
// folders fuzz/corpus/<target>/ with its output.
//
// Usage: vv_fuzz_seedgen OUTPUT_FOLDER
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/fuzz_input.h"
#include "vivavoru61.h"

namespace fs = std::filesystem;
using vv_fuzz::Output;

namespace {

// Set once by main before it calls the seed functions. write_seed builds its paths from it, so a
// call before that would write relative to the current folder.
fs::path out_root;

// Puts one input in the target's folder, creating the folder on first use. A file of the same name
// is truncated and replaced, while other files in the folder stay as they are.
void write_seed(const std::string &target, const std::string &name, const std::vector<uint8_t> &bytes) {
    fs::path dir = out_root / target;
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct XY {
    int32_t x, y;
};

// Fields must go out in exactly the order the target reads them, because the input carries no
// tags: one field too many or too few shifts everything after it.
void point_in_polygon_seeds() {
    struct Case {
        const char *name;
        std::vector<XY> poly;
        XY p;
        // What the boundary tests may return besides 0 and 1. With 7 or 9 an edge hit shows up as
        // a value of its own; with 0 or 1 it looks like a plain outside or inside.
        int32_t edge_result;
        // Square-root argument, mostly chosen next to a rounding step. 110 is the last value that
        // rounds to 10, since 4 * 110 = 440 is just below 21 * 21 = 441. 4294901761 is 65535 *
        // 65536 + 1, the first value that rounds to 65536, the largest root the target accepts.
        uint32_t root;
    };
    // The points sit on or near places where the answer changes. In wide_triangle the right edge
    // passes x = 2.5 at y = 5, so (2, 5) is inside by half a unit. In bow_tie the edges cross at
    // (10, 10), and (10, 5) lies in the open notch below the crossing.
    const std::vector<Case> cases = {
        {"square_inside", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {5, 5}, 7, 110},
        {"square_on_left_edge", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {0, 5}, 7, 65535},
        {"triangle_on_slope", {{0, 0}, {10, 0}, {0, 10}}, {5, 5}, 0, 4294901761u},
        {"wide_triangle", {{0, 0}, {5, 10}, {-5, 10}}, {2, 5}, 7, 2147483648u},
        {"bow_tie", {{0, 0}, {20, 20}, {20, 0}, {0, 20}}, {10, 5}, 1, 3},
        {"one_vertex", {{4, 4}}, {4, 4}, 9, 0},
        {"large_coordinates", {{-30000, -30000}, {30000, -30000}, {0, 30000}}, {1, 1}, 0, 4294967295u},
    };
    for (const Case &c : cases) {
        Output o;
        // The limits repeat those the target passes to Input::range for the same field. Change
        // them on both sides together.
        o.range(0, 64, static_cast<int32_t>(c.poly.size()));
        o.u16(1);  // PtInPoly sees the count 65536 + n, which counts as n
        // Bit 0 is clear, so the boundary tests get n itself and not -1 - n, for which the target
        // expects 0 every time.
        o.u8(0);
        o.i32(c.p.x);
        o.i32(c.p.y);
        o.i32(c.edge_result);
        for (XY v : c.poly) {
            o.i32(v.x);
            o.i32(v.y);
        }
        o.u8(0);  // float polygon from the integer one
        o.u32(c.root);
        // 3, -4, 12 gives exact roots in both hypotenuse checks: 9 + 16 = 25 gives 5, and adding
        // 144 gives 169, so 13. The minus sign also takes a negative side through the squaring.
        o.i32(3);
        o.i32(-4);
        o.i32(12);
        write_seed("point_in_polygon", c.name, o.data());
    }
}

struct V3 {
    int32_t x, y, depth;
};

// Writes one operation record. The target reads the count, both colours and the switch for every
// operation, so resets must write them too, with an empty vertex list. At most 20 vertices fit the
// count's range.
void raster_op(Output &o, int op, uint32_t colour, uint32_t second, bool flag, const std::vector<V3> &verts) {
    o.u8(static_cast<uint8_t>(op));
    o.range(0, 20, static_cast<int32_t>(verts.size()));
    o.u32(colour);
    o.u32(second);
    o.flag(flag);
    for (const V3 &v : verts) {
        o.coord(v.x);
        o.coord(v.y);
        o.coord(v.depth);
    }
}

void rasteriser_seeds() {
    const std::vector<V3> square = {{1, 1, 10}, {6, 1, 10}, {6, 5, 10}, {1, 5, 10}};
    const std::vector<V3> triangle = {{2, 0, 0}, {8, 6, 60}, {0, 6, 30}};
    const std::vector<V3> two = {{1, 0, 10}, {5, 4, 10}};
    // Depth rises by 10 per unit of x, from 0 at x = -3 to 70 at x = 4, so the value where the
    // shape enters the surface at x = 0 is 30, not the 0 of its left vertices.
    const std::vector<V3> off_left = {{-3, 0, 0}, {4, 0, 70}, {4, 3, 70}, {-3, 3, 0}};
    // This line moves mostly in x, and the next one mostly in y (2 across, 5 down), so both
    // directions of stepping are used. Depth changes by 10 per step along the longer axis in each.
    const std::vector<V3> segment = {{0, 0, 0}, {9, 3, 90}};
    const std::vector<V3> steep = {{0, 0, 0}, {2, 5, 50}};
    std::vector<V3> star;
    // Odd vertices swing to the right and even ones to the left while y goes down one row at a
    // time: k = 15 gives (23, 15) and k = 16 gives (0, 16). All of them fit the 24 x 20 surface of
    // the seed that uses them.
    for (int k = 0; k < 17; ++k) star.push_back({k % 2 ? 8 + k : 8 - k / 2, k, 100 * k});
    // The first two x values are 4000000000 apart, more than a 32-bit signed integer holds, and so
    // are the depths of the last two vertices.
    const std::vector<V3> huge = {{-2000000000, -5, 0}, {2000000000, 3, 2000000000}, {7, 2000000000, -2000000000}};

    struct Seed {
        const char *name;
        int32_t width, height;
        // Pairs of operation number, as the target's switch numbers them, and vertices.
        std::vector<std::pair<int, std::vector<V3>>> ops;
    };
    // Operation 4 opens every seed but the last because the target fills the planes with
    // sentinels, not with a cleared surface. The last seed resets the two planes separately, with
    // 5 and 6.
    const std::vector<Seed> seeds = {
        {"square_fill_and_border", 16, 12, {{4, {}}, {0, square}, {1, square}}},
        {"triangle_all_modes", 16, 12, {{4, {}}, {0, triangle}, {1, triangle}, {2, triangle}, {3, triangle}}},
        {"two_vertices", 8, 8, {{4, {}}, {0, two}, {1, two}}},
        {"span_off_the_left", 8, 4, {{4, {}}, {0, off_left}, {2, off_left}}},
        {"polylines", 12, 8, {{4, {}}, {3, segment}, {3, steep}, {3, triangle}}},
        {"seventeen_vertices", 24, 20, {{4, {}}, {0, star}, {1, star}, {3, star}}},
        {"huge_coordinates", 16, 12, {{4, {}}, {0, huge}, {1, huge}, {3, huge}}},
        {"resets", 10, 5, {{5, {}}, {6, {}}, {0, square}}},
    };
    for (const Seed &seed : seeds) {
        Output o;
        const int32_t cells = seed.width * seed.height;
        o.range(0, 16384, cells);
        // Mode 0 means a fitted size, planes without added bytes, and both planes present.
        o.u8(0);
        o.range(0, cells, seed.width);
        // The target derives this upper limit from the cell count and the width it has just read.
        // For 16 x 12 that is 192 / 16 = 12 rows, so the seed uses the planes in full.
        o.range(0, cells / seed.width, seed.height);
        o.u32(0);
        // The last value written before the vertices turns on the border for operation 2 and
        // closes the polyline for operation 3. The 9 is the border colour for operation 1 and the
        // mask for operation 2.
        for (const auto &[op, verts] : seed.ops) raster_op(o, op, 7, 9, op == 2 || op == 3, verts);
        write_seed("rasteriser", seed.name, o.data());
    }
}

struct P3 {
    int32_t x, y, z;
};

// A 640 x 480 window, view size 25000, lens 100, the default near limits and
// depth constants, no pan, the eye at the origin, identity angles.
void clipper_view(Output &o, uint8_t flags) {
    o.u8(static_cast<uint8_t>(flags | 16));
    // The values follow the order of the comment above. The five zeros cover the pan and the eye
    // together, and the two zeros after the loop are the angles.
    for (int32_t v : {640, 480, 25000, 100, 20, -20000, 1000, 50, 0, 0, 0, 0, 0}) o.i32(v);
    o.i32(0);
    o.i32(0);
}

void clipper_points(Output &o, const std::vector<P3> &points) {
    o.range(0, 100, static_cast<int32_t>(points.size()));
    for (const P3 &p : points) {
        o.coord(p.x);
        o.coord(p.y);
        o.coord(p.z);
    }
    // One byte per point, in a block after all the coordinates rather than beside each point.
    for (size_t i = 0; i < points.size(); ++i) o.u8(0);
}

void clipper_call(Output &o, int op, bool closed, const std::vector<int32_t> &indices) {
    o.u8(static_cast<uint8_t>(op));
    o.range(0, 110, static_cast<int32_t>(indices.size()));
    o.flag(closed);
    for (int32_t i : indices) o.coord(i);
}

void clipper_seeds() {
    const std::vector<int32_t> all3 = {0, 1, 2};
    {
        Output o;  // a plate cut at the right plane, every operation
        clipper_view(o, 2);
        clipper_points(o, {{0, 0, 0}, {30000, 0, 0}, {0, 0, 5000}});
        for (int op = 0; op < 4; ++op) clipper_call(o, op, true, all3);
        clipper_call(o, 4, false, {0, 1});
        clipper_call(o, 5, false, {0, 1});
        clipper_call(o, 0x82, true, all3);
        write_seed("clipper", "parallel_plate_cut", o.data());
    }
    {
        // The square around the whole view, parallel and perspective.
        const std::vector<P3> square = {{-20000, 10000, 20000}, {20000, 10000, 20000}, {20000, 10000, -20000}, {-20000, 10000, -20000}};
        for (uint8_t flags : {0, 1}) {
            Output v;
            clipper_view(v, flags);
            clipper_points(v, square);
            clipper_call(v, 0, true, {0, 1, 2, 3});
            clipper_call(v, 3, true, {0, 1, 2, 3});
            write_seed("clipper", flags ? "perspective_square_around_view" : "parallel_square_around_view", v.data());
        }
    }
    {
        Output o;  // a vector through the near plane
        clipper_view(o, 3);
        // The first vector runs from y = 1000 to y = 10, which is short of the near limit of 20
        // written by clipper_view. The last two points are one unit apart, the shortest edge that
        // whole coordinates allow along x.
        clipper_points(o, {{0, 1000, 500}, {0, 10, 0}, {110, 75, 0}, {111, 75, 0}});
        clipper_call(o, 4, false, {0, 1});
        clipper_call(o, 5, false, {0, 1});
        clipper_call(o, 1, false, {2, 3});
        write_seed("clipper", "perspective_vectors", o.data());
    }
    {
        Output o;  // a plate of more vertices than the plate tables hold
        clipper_view(o, 0);
        std::vector<P3> points;
        std::vector<int32_t> ring;
        for (int32_t k = 0; k < 100; ++k) {
            // A 10 x 10 grid in the plane y = 0, with x and z from -20000 to 16000: k = 37 gives x
            // = 8000 and z = -8000. The ring visits it row by row, so its outline jumps back
            // across the grid after every tenth point.
            points.push_back({(k % 10) * 4000 - 20000, 0, (k / 10) * 4000 - 20000});
            ring.push_back(k);
        }
        clipper_points(o, points);
        clipper_call(o, 2, true, ring);
        clipper_call(o, 3, true, ring);
        clipper_call(o, 0, true, ring);
        write_seed("clipper", "hundred_vertex_plate", o.data());
    }
}

void records_seeds() {
    // Bit 3 (8) is set in all four, so the target reads the light as the two integers that follow
    // and not as four floats. The added 1, 2 and 4 switch on perspective, depth output and the
    // z-buffer one at a time.
    for (uint8_t flags : {8, 9, 10, 12}) {
        Output o;
        o.u8(flags);
        o.i32(30);
        o.i32(60);
        // Four points of a square facing the viewer, and one behind.
        const int32_t pts[5][3] = {{10, 100, 10}, {10, 100, 0}, {0, 100, 0}, {0, 100, 10}, {3, -4, 12}};
        o.range(0, 64, 5);
        for (const auto &p : pts) {
            o.coord(p[0]);
            o.coord(p[1]);
            o.coord(p[2]);
            o.i32(0);
            o.i32(0);
        }
        o.range(0, 160, 44);
        o.range(0, 16, 5);
        // The first two plates have the same corners in opposite order, so they face opposite
        // ways. The third has only two vertices and spans no area.
        const std::vector<std::vector<int32_t>> plates = {{0, 1, 2, 3}, {3, 2, 1, 0}, {0, 1}};
        for (const auto &plate : plates) {
            // An even form byte selects the structured form. The byte after it is a position in
            // the target's table of kinds, not the kind's own value.
            o.u8(0);
            o.u8(0);  // plate
            o.range(-2, 40, static_cast<int32_t>(plate.size()));
            for (int32_t i : plate) o.coord(i);
        }
        o.u8(0);
        o.u8(1);  // vector
        o.coord(0);
        o.coord(4);
        o.u8(0);
        o.u8(2);  // text
        o.coord(4);
        o.coord(0);
        o.i32(32);
        o.i32(16);
        // Selection: get, clear one, get, tags, distribute, reset.
        const uint8_t ops[][3] = {{1, 5, 22}, {0, 5, 3}, {1, 5, 10}, {2, 5, 0}, {4, 5, 8}, {5, 0, 5}};
        for (const auto &op : ops) {
            o.u8(op[0]);
            o.range(0, 5, op[1]);
            o.u8(op[2]);
            o.u16(OBJ_PLATE);
            o.u16(0);
            for (int k = 0; k < 6; ++k) o.u8(static_cast<uint8_t>(k));
            o.i32(7);
        }
        write_seed("records", "plates_vector_text_" + std::to_string(flags), o.data());
    }
}

// Names are written as positions in this string, so its order is part of the input format: "x.bin"
// becomes 23, 38, 1, 8, 13. A character that is not listed has no position to write.
const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789_-.%";

void geom_string(Output &o, const std::string &text, bool stretch = false) {
    o.range(0, 24, static_cast<int32_t>(text.size()));
    o.flag(stretch);
    for (char c : text) o.u8(static_cast<uint8_t>(std::string(kAlphabet).find(c)));
}
void geom_named(Output &o, const std::string &name, bool stretch = false) {
    o.u8(0);
    geom_string(o, name, stretch);
}
void geom_numbered(Output &o, int32_t number) {
    o.u8(1);
    o.i32(number);
}
void geom_file(Output &o, const std::vector<uint8_t> &bytes) {
    o.flag(false);  // the bytes carry their own first word
    o.range(0, 200, static_cast<int32_t>(bytes.size()));
    o.bytes(bytes.data(), bytes.size());
}

// A geometry file as the library writes it: the magic, then geom_write_info
// with `entries` entries over a file of `length` bytes.
std::vector<uint8_t> library_geom_file(int entries, size_t length) {
    const fs::path dir = fs::temp_directory_path() / "vv-seedgen-geom";
    fs::create_directories(dir);
    const fs::path file = dir / "seed.dba";
    // The filler makes bytes that geom_write_info leaves alone recognisable in the result. The
    // length must be at least 4, because the magic is copied over the start.
    std::vector<uint8_t> start(length, 0x5A);
    const uint32_t magic = GEOM_MAGIC;
    std::memcpy(start.data(), &magic, 4);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char *>(start.data()), static_cast<std::streamsize>(start.size()));
    // An entry takes 76 bytes, so two entries and the 12-byte header make the 164 bytes expected
    // below. The pattern wraps at 256: byte 37 is 259 - 256 = 3.
    std::vector<uint8_t> table(static_cast<size_t>(entries) * 76);
    for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(i * 7);
    geom_info info{GEOM_MAGIC, static_cast<int16_t>(entries), 0, table.data()};
    const std::string folder = dir.string() + "/";
    if (geom_write_info(folder.c_str(), 0, "seed.dba", &info) != 1) std::fprintf(stderr, "geom_write_info failed\n");
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove_all(dir);
    return bytes;
}

void geom_files_seeds() {
    const std::vector<uint8_t> two = library_geom_file(2, 4);    // 164 bytes, header and entries
    const std::vector<uint8_t> none = library_geom_file(0, 100);  // header, then older bytes
    const std::vector<uint8_t> bare = library_geom_file(0, 4);    // exactly the 12-byte header
    {
        Output o;  // a numbered file read every way, then rewritten
        // The number of files comes first, then a name and contents for each, and only then the
        // operations.
        o.range(0, 4, 1);
        geom_numbered(o, 7);
        geom_file(o, two);
        o.u8(1);
        geom_numbered(o, 7);
        o.u8(2);
        geom_numbered(o, 7);
        o.u8(1);  // header only, no buffer
        o.u32(0);
        o.u8(2);
        geom_numbered(o, 7);
        o.u8(6);  // the whole file into the buffer, with a size
        o.u32(64);
        o.u8(2);
        geom_numbered(o, 7);
        o.u8(6);  // again: the buffer now holds it
        // The full length of the file, 12 + 2 * 76; the size of 64 given before is shorter than
        // the file.
        o.u32(164);
        o.u8(3);
        geom_numbered(o, 7);
        o.u8(4);
        geom_numbered(o, 7);
        o.u8(0);
        o.u16(1);
        o.u16(0);
        o.u32(GEOM_MAGIC);
        // One entry's worth of bytes, to match the entry count of 1 written above. Where the other
        // seeds write a count of 0, no entry bytes follow.
        for (int k = 0; k < 76; ++k) o.u8(static_cast<uint8_t>(k));
        o.u8(3);
        geom_numbered(o, 7);
        write_seed("geom_files", "numbered_read_and_write", o.data());
    }
    {
        Output o;  // named files and prefixes
        o.range(0, 4, 2);
        geom_named(o, "x.bin");
        geom_file(o, none);
        geom_numbered(o, 12345);
        geom_file(o, bare);
        o.u8(0);
        o.u8(0);
        geom_string(o, "terrain");
        o.u8(1);
        geom_numbered(o, 12345);
        o.u8(0);
        o.u8(1);  // null prefix: "geom" again
        geom_string(o, "");
        o.u8(3);
        geom_numbered(o, 12345);
        o.u8(3);
        geom_named(o, "x.bin");
        o.u8(0);
        o.u8(0);
        geom_string(o, "");
        o.u8(1);
        geom_numbered(o, -7);
        write_seed("geom_files", "names_and_prefixes", o.data());
    }
    {
        Output o;  // a header-only read of a short file frees the buffer
        o.range(0, 4, 1);
        geom_named(o, "short");
        geom_file(o, bare);
        o.u8(3);
        geom_named(o, "short");
        o.u8(2);
        geom_named(o, "short");
        o.u8(4);
        o.u32(100);
        o.u8(2);
        geom_named(o, "short");
        o.u8(7);
        o.u32(100);
        write_seed("geom_files", "short_header_read", o.data());
    }
    {
        Output o;  // names past the library's limit, and files without the magic
        o.range(0, 4, 2);
        geom_named(o, "abcdefghij", true);
        geom_file(o, two);
        geom_named(o, "plain");
        geom_file(o, {1, 2, 3, 4, 5, 6});
        o.u8(1);
        geom_named(o, "abcdefghij", true);
        o.u8(4);
        geom_named(o, "abcdefghij", true);
        o.u8(0);
        o.u16(0);
        o.u16(0);
        o.u32(GEOM_MAGIC);
        o.u8(2);
        geom_named(o, "plain");
        o.u8(0);
        o.u32(0);
        o.u8(4);
        // Neither of the two files set up at the start has this name.
        geom_named(o, "missing");
        o.u8(0);
        o.u16(0);
        o.u16(0);
        o.u32(GEOM_MAGIC);
        write_seed("geom_files", "long_names_and_no_magic", o.data());
    }
}

// The bytes displist_save writes for the display list.
std::vector<uint8_t> saved_scene(const displist *dl) {
    const fs::path file = fs::temp_directory_path() / "vv-seedgen-scene";
    std::FILE *f = std::fopen(file.c_str(), "w+b");
    // The library writes straight to the descriptor, past the stream's own buffer. Nothing else is
    // written through the stream, so the two cannot get out of order.
    displist_save(dl, fileno(f));
    std::fclose(f);
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(file);
    return bytes;
}

// `points` and `objects` are the sizes of the tables, not their fill: the add and generate calls
// advance the counts, and a caller must not add more than it asked for here. The caller also
// destroys the list.
displist *scene_base(uint32_t flags, uint16_t object_size, int32_t points, int32_t objects) {
    displist *dl = displist_create(nullptr);
    // The same 64 x 48 as the screen in the scene-file target, so the saved window fits its
    // z-buffer.
    displist_set_size(dl, 64, 48);
    displist_set_angles(dl, 30, 20);
    dl->flags |= flags;
    dl->object_size = object_size;
    point_init(&dl->points, points);
    object_init(&dl->objects, objects, object_size);
    // New tables are not cleared; the fields no generation writes would
    // carry whatever the allocator left into the seeds.
    if (dl->points) std::memset(dl->points, 0, sizeof(point_rec) * static_cast<size_t>(points));
    if (dl->objects) std::memset(dl->objects, 0, static_cast<size_t>(object_size) * static_cast<size_t>(objects));
    return dl;
}

// A cube of edge 2e around the origin: 8 points, 6 plates facing outward.
void add_cube(displist *dl, int32_t e, int32_t first_point) {
    // The bits of k choose the signs of x, y and z: corner 5 is binary 101, so it lies at (e, -e,
    // e). The points are appended, so first_point must equal point_count at the time of the call.
    for (int32_t k = 0; k < 8; ++k)
        point_add(dl->points, &dl->point_count, k & 1 ? e : -e, k & 2 ? e : -e, k & 4 ? e : -e);
    // Opposite faces come in pairs, along z, then y, then x. All six run the same way round,
    // clockwise seen from outside in right-handed axes; reversing one row would turn that plate
    // inside out for the back-face test.
    const int32_t faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto &face : faces) {
        int32_t idx[4];
        for (int k = 0; k < 4; ++k) idx[k] = first_point + face[k];
        object_gen_plate(dl->objects, &dl->object_count, dl->object_size, 0, idx, 4, 0, OBJ_PLATE, 1);
    }
}

void scene_file_seeds() {
    {
        displist *dl = scene_base(0, 44, 0, 0);
        write_seed("scene_file", "empty", saved_scene(dl));
        displist_destroy(&dl);
    }
    {
        displist *dl = scene_base(0, 44, 8, 6);
        add_cube(dl, 5000, 0);
        write_seed("scene_file", "parallel_cube", saved_scene(dl));
        displist_destroy(&dl);
    }
    {
        displist *dl = scene_base(DL_PERSPECTIVE | DL_DEPTH_OUT, 44, 10, 9);
        dl->eye_y = -12000;
        // The cube has to come first: it takes points 0 to 7, so the two points added next get the
        // indices 8 and 9 that the vector and the text use.
        add_cube(dl, 3000, 0);
        point_add(dl->points, &dl->point_count, 0, -20000, 0);
        point_add(dl->points, &dl->point_count, 0, 4000, 6000);
        object_gen_vector(dl->objects, &dl->object_count, 44, 0, 8, 9, 0, OBJ_VECTOR);
        // Corners 0 and 7 are opposite ends of the cube, so this vector runs through its inside.
        object_gen_vector(dl->objects, &dl->object_count, 44, 0, 0, 7, 0, OBJ_VECTOR);
        object_gen_text(dl->objects, &dl->object_count, 44, 0, 9, "north", 0, OBJ_TEXT);
        write_seed("scene_file", "perspective_cube_vectors_text", saved_scene(dl));
        displist_destroy(&dl);
    }
    {
        // Records of 412 bytes: a twelve-sided plate through the near plane.
        displist *dl = scene_base(DL_PERSPECTIVE, 412, 12, 1);
        // Twelve indices alone take 48 bytes, more than a whole 44-byte record, hence the larger
        // object size. The ring has a radius of 4000 with a corner every 30 degrees, and 3464 is
        // 4000 times the cosine of 30 degrees.
        int32_t idx[12];
        const int32_t ring[12][2] = {{0, 4000}, {2000, 3464}, {3464, 2000}, {4000, 0}, {3464, -2000}, {2000, -3464},
                                     {0, -4000}, {-2000, -3464}, {-3464, -2000}, {-4000, 0}, {-3464, 2000}, {-2000, 3464}};
        for (int k = 0; k < 12; ++k) idx[k] = point_add(dl->points, &dl->point_count, ring[k][0], ring[k][1], 500);
        object_gen_plate(dl->objects, &dl->object_count, 412, 0, idx, 12, 0, OBJ_PLATE, 2);
        write_seed("scene_file", "twelve_vertex_plate_412", saved_scene(dl));
        displist_destroy(&dl);
    }
    {
        // A large cube around the view, cut on every side.
        displist *dl = scene_base(DL_DEPTH_OUT, 44, 8, 6);
        add_cube(dl, 30000, 0);
        write_seed("scene_file", "cube_around_the_view", saved_scene(dl));
        displist_destroy(&dl);
    }
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    // Must come before the seed functions, which all write below it. They share nothing else, so
    // their order does not matter.
    out_root = argv[1];
    point_in_polygon_seeds();
    scene_file_seeds();
    geom_files_seeds();
    rasteriser_seeds();
    clipper_seeds();
    records_seeds();
    return 0;
}
