// SPDX-License-Identifier: MIT
// The importer runs in a child process: whatever a mesh file does to it
// costs that one input, and whatever the child hands back is checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "import_wire.h"
#include "meshes.h"
#include "run_tool.h"

namespace {

// The macro has to be a string literal: it joins the next one at compile time. The closing slash
// lets a test append a bare file name.
const std::string importer_data = VV_RENDER_DATA "/importer/";

// Each search resumes one character after the last match, so overlapping matches count too: "aa"
// is found twice in "aaa".
size_t count(const std::string &text, const std::string &what) {
    size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Five of the seven inputs fail, in three ways: a crash by signal, a timeout and a refused header.
// The good spheres stand first and last, so a batch that stopped at a failure would lose cup.png.
TEST_F(Render, ImporterFaultsCostOnlyTheirInput) {
    spill(file("ball.obj"), icosphere_obj(4));
    spill(file("cup.obj"), icosphere_obj(2));
    for (const char *name : {"abort.off", "segv.ply", "hang_min.ply"})
        fs::copy_file(importer_data + name, file(name));
    // The same bytes under names that skip the tool's own header checks
    // reach the importer, which detects them by their content.
    fs::copy_file(importer_data + "segv.ply", file("crash.dat"));
    fs::copy_file(importer_data + "hang_min.ply", file("hang.dat"));
    // A folder of its own for the pictures keeps the inputs out of the list compared at the end.
    fs::create_directory(file("out"));
    auto started = std::chrono::steady_clock::now();
    Outcome r = run("ball.obj abort.off crash.dat hang.dat hang_min.ply segv.ply cup.obj "
                    "-s 64x48 -o out/ --jobs 4 --import-timeout 2");
    // Only hang.dat should run into the 2 s limit, so 20 s leaves ample room for a slow machine.
    // The steady clock is not moved when the system time is set.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    EXPECT_EQ(r.status, 1);
    // The abort.off entry stops at "it said: " because what follows is the importer's own text.
    // Matching by substring also leaves the order free, which four jobs do not fix.
    const char *lines[] = {
        "abort.off: the importer crashed (signal 6, Aborted); it said: ",
        "crash.dat: the importer crashed (signal 11, Segmentation fault)",
        "hang.dat: the importer took longer than 2 s (--import-timeout)",
        "hang_min.ply: the PLY header has no end_header",
        "segv.ply: the PLY header has no end_header",
        "5 of 7 inputs failed",
    };
    for (const char *line : lines) EXPECT_EQ(count(r.err, tool_line(line)), 1u) << line << "\n" << r.err;
    // Five failures and the summary make six lines. With each expected text found exactly once
    // above, there is no room for any other message.
    EXPECT_EQ(count(r.err, "\n"), 6u) << r.err;
    std::vector<std::string> written;
    for (const auto &e : fs::directory_iterator(file("out"))) written.push_back(e.path().filename());
    // A directory iterator gives names in no set order.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"ball.png", "cup.png"}));
}

TEST_F(Render, FilesThatOnceCrashedTheNodeWalkAreDrawn) {
    for (const char *model : {"RAW/WithColor.raw", "RAW/WithTexture.raw"}) {
        SCOPED_TRACE(model);
        const std::string path = std::string(VV_ASSIMP_MODELS "/") + model;
        // The skip returns from the whole test, so if the first model is missing the second is not
        // tried either.
        if (!fs::exists(path)) GTEST_SKIP() << "assimp-testmodels is not installed";
        Outcome r = run("'" + path + "' -s 64x48 -o raw.png");
        EXPECT_EQ(r.status, 0) << r.err;
        // Both rounds write the same name, so the folder holds one file after each of them.
        EXPECT_EQ(listing(), std::vector<std::string>{"raw.png"});
    }
}

// The helper's stream of a file, read back.
render::WireResult helper_stream(const fs::path &dir, const std::string &path) {
    // The output lies beside the test's folder, not in it, so it does not show up in a listing.
    // Each call overwrites the one before.
    const fs::path out = dir.parent_path() / "helper.out";
    const std::string command = "'" VV_IMPORT_HELPER "' '" + path + "' >'" + out.string() +
                                "' 2>/dev/null";
    // The helper must exit with 0 even for a file it cannot import: that failure travels inside
    // the stream, as the missing.obj case below relies on.
    EXPECT_EQ(std::system(command.c_str()), 0) << path;
    const std::string bytes = slurp(out);
    render::WireResult result;
    std::string why;
    // An ASSERT would not compile here, since it returns without a value. After a failed decode
    // the caller gets whatever result holds by then.
    EXPECT_TRUE(render::decode(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(),
                               result, why))
        << path << ": " << why;
    return result;
}

TEST_F(Render, TheHelperHandsBackColoursAndTheUpAxis) {
    // Each vertex has one pure colour, so swapped channels or reordered vertices would show in the
    // comparison below.
    spill(file("colours.ply"),
          "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
          "property float z\nproperty uchar red\nproperty uchar green\nproperty uchar blue\n"
          "element face 1\nproperty list uchar int vertex_indices\nend_header\n"
          "0 0 0 255 0 0\n1 0 0 0 255 0\n0 1 0 0 0 255\n3 0 1 2\n");
    spill(file("red.mtl"), "newmtl red\nKd 1 0 0\n");
    spill(file("red.obj"), "mtllib red.mtl\nv 0 0 0\nv 2 0 0\nv 0 2 0\nv 0 0 2\nusemtl red\n"
                           "f 1 2 3 4\nl 1 4\n");
    spill(file("plain.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");

    render::WireResult ply = helper_stream(dir_, file("colours.ply"));
    ASSERT_EQ(ply.kind, render::wire_mesh);
    // Colours are packed as 0xRRGGBB: the vertex with 255 0 0 becomes 0xff0000.
    EXPECT_EQ(ply.mesh.vertex_colours, (std::vector<uint32_t>{0xff0000, 0x00ff00, 0x0000ff}));
    EXPECT_TRUE(ply.mesh.triangle_colours.empty());  // the importer's own material is none

    // A quad as a fan of two triangles in the file's winding, a line, and
    // the material's colour on each.
    render::WireResult obj = helper_stream(dir_, file("red.obj"));
    ASSERT_EQ(obj.kind, render::wire_mesh);
    // Four corners of the quad and two ends of the line make 6 vertices, at three coordinates each
    // 18 numbers.
    EXPECT_EQ(obj.mesh.positions.size(), 18u);  // the importer gives each corner its own vertex
    // The quad's corners take vertices 0 to 3, so the line's ends are 4 and 5 although the file
    // names vertices 1 and 4.
    EXPECT_EQ(obj.mesh.lines, (std::vector<uint32_t>{4, 5}));
    EXPECT_EQ(obj.mesh.triangles, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(obj.mesh.triangle_colours, (std::vector<uint32_t>{0xff0000, 0xff0000}));
    EXPECT_EQ(obj.mesh.line_colours, std::vector<uint32_t>{0xff0000});
    EXPECT_EQ(obj.mesh.up, uint32_t{render::up_plus_y});  // none stated: the import arrays' y

    // The up axis the tool takes: z for a format that means it so.
    spill(file("tri.stl"), "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\n"
                           "vertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid t\n");
    EXPECT_EQ(helper_stream(dir_, file("tri.stl")).mesh.up, uint32_t{render::up_plus_z});

    render::WireResult plain = helper_stream(dir_, file("plain.obj"));
    // Without a material or vertex colours both arrays stay empty, rather than being filled with a
    // default colour.
    EXPECT_TRUE(plain.mesh.triangle_colours.empty() && plain.mesh.vertex_colours.empty());

    const std::string fbx = VV_ASSIMP_MODELS "/FBX/box.fbx";
    // A plain condition rather than GTEST_SKIP, which would also drop the missing-file checks
    // below.
    if (fs::exists(fbx)) {
        EXPECT_EQ(helper_stream(dir_, fbx).mesh.up, uint32_t{render::up_plus_y});
    }

    render::WireResult none = helper_stream(dir_, file("missing.obj"));
    EXPECT_EQ(none.kind, render::wire_failure);
    // Searching backwards from position 0 can match only there, so this tests for a prefix and
    // leaves the rest of the reason open.
    EXPECT_EQ(none.reason.rfind("cannot import: ", 0), 0u) << none.reason;
}

// A stand-in for the import helper that hands back the stream of a file.
std::string fake_helper(const fs::path &dir, const std::string &stream, const char *then = "") {
    // The stream is binary and may hold zero bytes, which the text of a shell script could not
    // carry. The script copies it out of a file instead.
    spill(dir / "stream.bin", stream);
    const fs::path script = dir / "fake-import";
    // The commands in then run after the whole stream is out, so a child can hand over a complete
    // mesh and still end badly.
    spill(script, "#!/bin/sh\ncat '" + (dir / "stream.bin").string() + "'\n" + then + "\n");
    fs::permissions(script, fs::perms(0755));
    // A shell assignment, to be put in front of the command that should use this helper.
    return "VIVAVORU61_IMPORT='" + script.string() + "'";
}

std::string as_text(const std::vector<uint8_t> &bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST_F(Render, WhatTheChildHandsBackIsChecked) {
    render::ImportedMesh tri;
    tri.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    tri.triangles = {0, 1, 2};
    const std::string good = as_text(render::encode_mesh(tri));
    std::string huge_count = good;
    const uint32_t lie = 0x7fffffff;
    // The count now claims far more triangles than the stream has bytes for, so the decoder must
    // check it against the length.
    std::memcpy(&huge_count[28], &lie, 4);  // T
    std::string no_up = good, first_version = good;
    no_up[16] = 0;  // the helper always chooses an axis
    first_version[8] = 1;
    render::ImportedMesh outside = tri;
    // Three vertices have the indices 0 to 2, so 3 is the first one outside.
    outside.triangles = {0, 1, 3};
    struct Case {
        std::string stream;
        // A null message marks the case that must succeed.
        const char *then, *message;
    };
    // The last two cases send a valid stream and then crash or exit with 3: a good mesh does not
    // make up for a bad end of the child.
    const Case cases[] = {
        {good, "", nullptr},
        {"", "", "the importer failed: its output is not an import stream"},
        {good.substr(0, good.size() - 1), "", "the importer failed: its output is damaged"},
        {huge_count, "", "the importer failed: its output is damaged"},
        {no_up, "", "the importer failed: its output is damaged"},
        {first_version, "", "the importer failed: its output is of another version"},
        {as_text(render::encode_mesh(outside)), "",
         "the importer failed: its output names a vertex outside the mesh"},
        {as_text(render::encode_failure(render::wire_failure, "cannot import: no reason")), "",
         "cannot import: no reason"},
        {good, "kill -SEGV $$", "the importer crashed (signal 11, Segmentation fault)"},
        {good, "exit 3", "the importer failed (exit status 3)"},
    };
    spill(file("tri.obj"), "v 0 0 0\n");  // the stand-in never reads it
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message ? c.message : "good");
        // The script and its stream go into the parent folder, so the listing below shows only the
        // input and what the tool wrote.
        Outcome r = run_command(fake_helper(dir_.parent_path(), c.stream, c.then) +
                                " '" VV_RENDER_TOOL "' tri.obj -s 32x32 -o tri.png");
        if (!c.message) {
            EXPECT_EQ(r.status, 0) << r.err;
            // The picture must go before the next case, whose listing expects tri.obj alone.
            fs::remove(file("tri.png"));
            continue;
        }
        EXPECT_EQ(r.status, 1);
        // The whole of standard error is compared, so one line per failure is all the tool may
        // print.
        EXPECT_EQ(r.err, tool_line(std::string("tri.obj: ") + c.message) + "\n");
        EXPECT_EQ(listing(), std::vector<std::string>{"tri.obj"});
    }
}

}  // namespace
