// SPDX-License-Identifier: MIT
// The page's mesh reader: what it makes of small files of each format, and
// a table of broken files with the message each gets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mesh_file.h"

namespace {

using meshfile::Format;
using meshfile::Mesh;

// Runs meshfile::read_mesh on small files built in memory and compares the outcome exactly:
// positions and faces for good files, the whole message for broken ones. Two tables, of Good and
// of Broken cases, are each walked by one loop, with read passing the bytes on. Binary numbers are
// written byte by byte, so the files do not depend on the host's byte order; text goes through
// bytes_of. line_end takes the third place of a line segment in faces, so that a segment fills
// three entries as a triangle does.
constexpr uint32_t line_end = 0xffffffffu;

// A string made from a literal stops at its first zero byte, so binary data that holds zeros has
// to be appended to the vector afterwards.
std::vector<uint8_t> bytes_of(const std::string &s) { return {s.begin(), s.end()}; }

void put32(std::vector<uint8_t> &b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void put_float(std::vector<uint8_t> &b, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    put32(b, bits);
}

// A binary STL of the given triangles (nine floats each).
std::vector<uint8_t> binary_stl(const std::vector<float> &corners) {
    // The header is blank on purpose: next_word skips the spaces, so a file whose size is spoiled
    // is not taken for ASCII by a header that says "solid".
    std::vector<uint8_t> b(80, ' ');
    put32(b, uint32_t(corners.size() / 9));
    for (size_t t = 0; t < corners.size() / 9; ++t) {
        for (int k = 0; k < 3; ++k) put_float(b, 0);
        for (int k = 0; k < 9; ++k) put_float(b, corners[9 * t + k]);
        // Two trailing bytes bring the record to 50; without them the size would not match the
        // count. One triangle gives 80 + 4 + 50 = 134 bytes.
        b.push_back(0), b.push_back(0);
    }
    return b;
}

std::string read(const std::vector<uint8_t> &b, Format f, Mesh &m) {
    return meshfile::read_mesh(b.data(), b.size(), f, m);
}

// One file that must be read: positions holds x, y, z for each vertex in turn, faces three entries
// for each triangle or segment, and what names the case when a check fails.
struct Good {
    const char *what;
    Format format;
    std::vector<uint8_t> file;
    std::vector<float> positions;
    std::vector<uint32_t> faces;
};

TEST(MeshFile, ReadsEachFormat) {
    // A binary PLY, big-endian: two vertices of uchar-indexed faces.
    std::vector<uint8_t> ply_be = bytes_of(
        "ply\nformat binary_big_endian 1.0\nelement vertex 3\nproperty float x\n"
        "property float y\nproperty float z\nelement face 1\n"
        "property list uchar int vertex_indices\nend_header\n");
    for (float f : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f}) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        // High byte first, the reverse of put32: 1.0f goes in as 3f 80 00 00.
        for (int i = 3; i >= 0; --i) ply_be.push_back(uint8_t(bits >> (8 * i)));
    }
    // The list's length is a single uchar, while the indices after it are four-byte ints. They run
    // 2, 1, 0 so that a reader which reordered corners would be noticed.
    ply_be.push_back(3);
    for (uint32_t i : {2u, 1u, 0u})
        for (int s = 3; s >= 0; --s) ply_be.push_back(uint8_t(i >> (8 * s)));

    // Expected indices are those left after unused vertices are dropped. In the quad case "v 9 9
    // 9" goes, so the face 2 3 4 5 becomes 0 1 2 3 and is fanned into 0 1 2 and 0 2 3. "l -1 -2
    // -3" counts back from the fifth vertex, which is now 3, and gives the segments 3 2 and 2 1,
    // each closed by line_end.
    const Good cases[] = {
        {"binary STL", Format::stl, binary_stl({0, 0, 0, 1, 0, 0, 0, 1, 0}),
         {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}},
        {"ASCII STL, two solids", Format::stl,
         bytes_of("solid a\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n"
                  "   vertex 1 0 0\n   vertex 0 1 0\n  endloop\n endfacet\nendsolid a\n"
                  "solid b\nfacet normal 0 0 0 outer loop vertex 1e0 2 3 vertex 4 5 6 "
                  "vertex 7 8 9 endloop endfacet endsolid\n"),
         {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5}},
        {"OBJ quad fanned, negative and slashed indices, a line, unused vertex dropped",
         Format::obj,
         bytes_of("# comment\nv 9 9 9\nv 0 0 0\nv 1 0 0\r\nv 1 1 0\nv 0 1 0\nvn 0 0 1\n"
                  "g side\nusemtl red\nf 2/1/1 3//1 4 5\nl -1 -2 -3\n"),
         {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0},
         {0, 1, 2, 0, 2, 3, 3, 2, line_end, 2, 1, line_end}},
        {"OBJ groups last first, as the render tool's import visits them, lines last", Format::obj,
         bytes_of("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3\ng b\nf 1 3 4\nl 1 2\no c\ng d\nf 4 3 2\n"),
         {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0},
         {3, 2, 1, 0, 2, 3, 0, 1, 2, 0, 1, line_end}},
        {"OBJ face naming a vertex defined after it", Format::obj,
         bytes_of("f 1 2 3\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"), {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}},
        {"ASCII PLY with an extra property and element", Format::ply,
         bytes_of("ply\nformat ascii 1.0\ncomment made by hand\nelement vertex 4\n"
                  "property double x\nproperty double y\nproperty double z\n"
                  "property uchar red\nelement face 1\nproperty list uchar uint vertex_index\n"
                  "element edge 1\nproperty int a\nproperty int b\nend_header\n"
                  "0 0 0 255\n1 0 0 0\n1 1 0 0\n0 1 0 7\n4 0 1 2 3\n0 1\n"),
         {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 1, 2, 0, 2, 3}},
        {"binary big-endian PLY", Format::ply, ply_be, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {2, 1, 0}},
        {"OFF with the counts on its first line and colours after faces", Format::off,
         bytes_of("OFF 4 1 0\n# corners\n0 0 0\n1 0 0\n\n1 1 0\n0 1 0\n4 3 2 1 0 255 0 0\n"),
         {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {3, 2, 1, 3, 1, 0}},
    };
    for (const Good &c : cases) {
        // A new Mesh for each case, because the STL readers append to what they are given.
        Mesh m;
        EXPECT_EQ(read(c.file, c.format, m), "") << c.what;
        EXPECT_EQ(m.positions, c.positions) << c.what;
        EXPECT_EQ(m.faces, c.faces) << c.what;
    }
}

TEST(MeshFile, PlyVertexColoursAsTheToolTakesThem) {
    // Whole numbers over the largest of their type, reals clamped to 0 .. 1,
    // then rounded to bytes; a vertex no face uses takes its colour along.
    const std::vector<uint8_t> file = bytes_of(
        "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\n"
        "property float z\nproperty uchar red\nproperty ushort green\nproperty float blue\n"
        "element face 1\nproperty list uchar int vertex_indices\nend_header\n"
        "0 0 0 255 65535 1.0\n9 9 9 1 1 1\n1 0 0 128 32768 0.5\n0 1 0 0 0 -2\n3 0 2 3\n");
    Mesh m;
    ASSERT_EQ(read(file, Format::ply, m), "");
    // The face uses vertices 0, 2 and 3, so the second vertex's colour must be missing. For the
    // middle one, 128 / 255 gives 128, 32768 / 65535 * 255 is about 127.502 and 0.5 * 255 is
    // 127.5, and both round to 128, or 0x80. The last has blue -2, clamped to 0.
    EXPECT_EQ(m.vertex_colours, (std::vector<uint32_t>{0xffffff, 0x808080, 0x000000}));
}

TEST(MeshFile, FormatAndAxesByName) {
    EXPECT_EQ(meshfile::format_of("a.STL"), Format::stl);
    // The ending after the last dot decides, in either case of letters; a dot in a directory name
    // does not.
    EXPECT_EQ(meshfile::format_of("dir.obj/mesh.Ply"), Format::ply);
    EXPECT_EQ(meshfile::format_of("mesh.off"), Format::off);
    EXPECT_EQ(meshfile::format_of("picture.png"), Format::unknown);
    // A name that is nothing but an ending has no format.
    EXPECT_EQ(meshfile::format_of(".obj"), Format::unknown);
    EXPECT_TRUE(meshfile::z_up_by_name("x.stl"));
    EXPECT_FALSE(meshfile::z_up_by_name("x.obj"));
}

struct Broken {
    const char *what;
    Format format;
    std::vector<uint8_t> file;
    // Compared whole, so a change of wording, number or line in the reader has to be made here
    // too.
    const char *message;
};

TEST(MeshFile, BrokenFilesAreRefusedWithWhatIsWrong) {
    // The first zero byte stands at offset 8, which the OBJ message quotes; the 12 bytes in all
    // are what the STL message quotes.
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13};
    std::vector<uint8_t> short_stl = binary_stl({0, 0, 0, 1, 0, 0, 0, 1, 0});
    short_stl.pop_back();
    std::vector<uint8_t> lying_stl(84, 0);
    // The count at offset 80 becomes 4294967295. Its expected size, 84 + 50 * 4294967295 =
    // 214748364834, needs 64-bit arithmetic to come out right.
    lying_stl[80] = 0xff, lying_stl[81] = 0xff, lying_stl[82] = 0xff, lying_stl[83] = 0xff;
    // The header promises a billion vertices and no data follows, so the refusal has to come from
    // comparing the count with the file's length.
    std::vector<uint8_t> lying_ply = bytes_of(
        "ply\nformat binary_little_endian 1.0\nelement vertex 1000000000\nproperty float x\n"
        "property float y\nproperty float z\nelement face 0\n"
        "property list uchar int vertex_indices\nend_header\n");
    // A vertex of three floats needs 12 bytes and only 5 follow. The message differs from that of
    // lying_ply: a count of one passes the check on length, and the reading of the record itself
    // must fail.
    std::vector<uint8_t> cut_ply = bytes_of(
        "ply\nformat binary_little_endian 1.0\nelement vertex 1\nproperty float x\n"
        "property float y\nproperty float z\nend_header\n\1\2\3\4\5");
    const Broken cases[] = {
        {"a PNG named .stl", Format::stl, png,
         "not an STL file: 12 bytes are too few for a binary STL and it does not start with "
         "\"solid\""},
        {"a PNG named .obj", Format::obj, png,
         "not an OBJ file: it holds binary data (a zero byte at offset 8)"},
        {"a picture by its name", Format::unknown, png,
         "not a mesh file that can be read here (STL, OBJ, PLY or OFF, by its name)"},
        {"empty", Format::off, {}, "the file is empty"},
        {"binary STL one byte short", Format::stl, short_stl,
         "not an STL file: a binary STL of 1 triangles has 134 bytes, this file 133, and it "
         "does not start with \"solid\""},
        {"binary STL claiming 4 billion triangles", Format::stl, lying_stl,
         "not an STL file: a binary STL of 4294967295 triangles has 214748364834 bytes, this "
         "file 84, and it does not start with \"solid\""},
        {"binary STL of no triangles", Format::stl, binary_stl({}), "the STL file has no triangles"},
        {"ASCII STL facet of four vertices", Format::stl,
         bytes_of("solid\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n"
                  "vertex 1 1 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid\n"),
         "line 9: a facet has 4 vertices, not 3"},
        {"ASCII STL with a word for a number", Format::stl,
         bytes_of("solid\nfacet normal 0 0 1\nouter loop\nvertex 0 zero 0\n"),
         "line 4: a vertex has \"zero\" for a coordinate"},
        {"ASCII STL cut short", Format::stl, bytes_of("solid x\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\n"),
         "line 5: expected \"endloop\", found \"\""},
        {"OBJ index 0", Format::obj, bytes_of("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n"),
         "line 4: \"0\" is not a vertex index"},
        {"OBJ index past the vertices", Format::obj,
         bytes_of("v 0 0 0\nv 1 0 0\nv 0 1 0\n\nf 1 2 4\n"),
         "line 5: vertex 4 is named, the file has 3"},
        {"OBJ relative index before the first vertex", Format::obj,
         bytes_of("v 0 0 0\nf -1 -2 -3\n"), "line 2: \"-2\" names no vertex"},
        {"OBJ vertex of two coordinates", Format::obj, bytes_of("v 1 2\n"),
         "line 1: a vertex has \"\" for a coordinate"},
        {"OBJ face of one vertex", Format::obj, bytes_of("v 1 2 3\nf 1\n"),
         "line 2: a face or line needs at least two vertices"},
        {"OBJ of vertices only", Format::obj, bytes_of("v 1 2 3\nv 4 5 6\np 1 2\n"),
         "the file has no faces or lines to draw"},
        {"text that is no OBJ", Format::obj, bytes_of("Dear reader,\nthis is a letter.\n"),
         "the file has no faces or lines to draw"},
        {"PLY without its magic", Format::ply, bytes_of("PLY\nformat ascii 1.0\nend_header\n"),
         "not a PLY file: its first line is not \"ply\""},
        {"PLY without end_header", Format::ply, bytes_of("ply\nformat ascii 1.0\nelement vertex 1\n"),
         "the PLY header has no \"end_header\""},
        {"PLY of an unknown type", Format::ply,
         bytes_of("ply\nformat ascii 1.0\nelement vertex 1\nproperty float128 x\nend_header\n"),
         "line 4: unknown property type \"float128\""},
        {"PLY claiming a billion vertices", Format::ply, lying_ply,
         "the PLY file is too short for its 1000000000 \"vertex\" records"},
        {"PLY cut inside a vertex", Format::ply, cut_ply,
         "the PLY data ends or breaks in \"vertex\" record 0"},
        {"PLY face past the vertices", Format::ply,
         bytes_of("ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                  "property float z\nelement face 1\nproperty list uchar int vertex_indices\n"
                  "end_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n"),
         "face 0 names a vertex beyond the 3 of the file"},
        {"PLY without coordinates", Format::ply,
         bytes_of("ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nend_header\n1\n"),
         "the PLY vertices have no x, y and z"},
        {"OFF of another kind", Format::off, bytes_of("4OFF\n"),
         "not an OFF file: it starts with \"4OFF\", not \"OFF\""},
        {"OFF claiming more than it holds", Format::off, bytes_of("OFF\n100000000 1 0\n0 0 0\n"),
         "line 2: the file is too short for 100000000 vertices and 1 faces"},
        {"OFF ending among its faces", Format::off,
         bytes_of("OFF\n3 2 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n"),
         "the OFF file ends after 1 of its 2 faces"},
        {"OFF face count beyond its line", Format::off,
         bytes_of("OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n9 0 1 2\n"),
         "line 6: a face has no corner count of 2 or more that the line holds"},
        {"OFF index past the vertices", Format::off,
         bytes_of("OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n"),
         "line 6: \"3\" is not a vertex index below 3"},
    };
    for (const Broken &c : cases) {
        Mesh m;
        EXPECT_EQ(read(c.file, c.format, m), c.message) << c.what;
        // A refused file must leave nothing behind, even when reading had begun: the STL facet of
        // four vertices has appended twelve floats before its count is found wrong.
        EXPECT_TRUE(m.positions.empty() && m.faces.empty()) << c.what;
    }
}

TEST(MeshFile, FilesPastTheLimitAreRefusedUnread) {
    // The size alone decides: the bytes beyond the first are never looked at.
    const uint8_t one = 's';
    Mesh m;
    // One byte over the limit is the smallest size refused. Both figures in the message read 64
    // because the extra byte is lost in whole MiB.
    EXPECT_EQ(meshfile::read_mesh(&one, meshfile::max_file_bytes + 1, Format::stl, m),
              "the file is 64 MiB, more than the 64 MiB that can be read");
}

}  // namespace
