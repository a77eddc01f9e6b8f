// SPDX-License-Identifier: MIT
// The renderer as a user runs it: pictures, scene files, and how it refuses
// bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "image.h"
#include "meshes.h"
#include "run_tool.h"
#include "vivavoru61.h"

namespace {

// Writes the built-in scene's file (with the tool's trailer) and hands back
// its bytes.
std::string demo_scene_bytes(const fs::path &dir, const std::string &options = "") {
    std::string command = "cd '" + dir.string() + "' && '" VV_RENDER_TOOL "' " + options +
                          " -o seed.png --save seed.vvs >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::string bytes = slurp(dir / "seed.vvs");
    fs::remove(dir / "seed.vvs");
    fs::remove(dir / "seed.png");
    return bytes;
}

template <typename T>
T get(const std::string &bytes, size_t at) {
    T v;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

template <typename T>
void put(std::string &bytes, size_t at, T v) {
    std::memcpy(&bytes[at], &v, sizeof v);
}

template <typename T>
std::string bytes_of(T v) {
    return std::string(reinterpret_cast<const char *>(&v), sizeof v);
}

// Where a scene file's parts begin: 220-byte header, point count, points,
// object count, objects, then whatever follows the scene.
struct Layout {
    explicit Layout(const std::string &file)
        : points(get<int32_t>(file, 220)), object_size(get<uint16_t>(file, 16)),
          objects_at(224 + 52 * size_t(points)), objects(get<int32_t>(file, objects_at)),
          end(objects_at + 4 + size_t(object_size) * size_t(objects)) {}
    int32_t points;
    uint16_t object_size;
    size_t objects_at;
    int32_t objects;
    size_t end;
};

TEST_F(Render, BuiltInSceneMatchesItsGoldenImage) {
    // The default look (every face shaded from the side it is seen), and
    // --flat, the look from before the frame engine, unchanged.
    for (const char *look : {"", "--flat"}) {
        const std::string name = *look ? "demo_flat.png" : "demo.png";
        Outcome r = run(std::string(look) + " -o " + name);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        Image picture = read_png(file(name));
        Image golden = read_png(VV_RENDER_GOLDEN "/" + name);
        ASSERT_EQ(golden.width, 800);
        ASSERT_EQ(golden.height, 600);
        EXPECT_EQ(differing_pixels(picture, golden), 0) << name;
    }
    EXPECT_EQ(listing(), (std::vector<std::string>{"demo.png", "demo_flat.png"}));
}

// The sphere with half its faces left out: from most views its inside shows,
// so culling changes the picture.
std::string open_cup_obj() {
    std::string obj = icosphere_obj(8), cup;
    std::istringstream lines(obj);
    int faces = 0;
    for (std::string line; std::getline(lines, line);)
        if (line[0] != 'f' || faces++ % 2 == 0) cup += line + "\n";
    return cup;
}

TEST_F(Render, SavedSceneRendersTheSamePicture) {
    // Each drawing path, a view that is not the default one, and the
    // settings that live outside the display list (ramp, background,
    // culling): the stored file alone must reproduce the picture.
    spill(file("cup.obj"), open_cup_obj());
    const char *views[] = {
        "",
        "--dc",
        "--perspective -s 640x480 -r 200 -e 40 --light 60,-20",
        "cup.obj --ramp 102040:80c0ff:ffffff --background 336699",
        "cup.obj --cull -r 100 -e 60",
        "cup.obj --dc --ramp heat --background ffffff --perspective --lens 120",
    };
    for (const char *view : views) {
        SCOPED_TRACE(view);
        ASSERT_EQ(run(std::string(view) + " -o first.png --save scene.vvs").status, 0);
        Outcome again = run("scene.vvs -o again.png");
        ASSERT_EQ(again.status, 0) << again.err;
        Image first = read_png(file("first.png")), second = read_png(file("again.png"));
        ASSERT_GT(first.width, 0);
        EXPECT_EQ(differing_pixels(first, second), 0);

        // The file is the library's scene with the tool's settings after
        // it: displist_open reads the scene and stops where it ends.
        const std::string stored = slurp(file("scene.vvs"));
        const int32_t points = get<int32_t>(stored, 220);
        const size_t objects_at = 224 + 52 * size_t(points);
        const int32_t size = get<uint16_t>(stored, 16), objects = get<int32_t>(stored, objects_at);
        displist *dl = displist_create(nullptr);
        int fd = open(file("scene.vvs").c_str(), O_RDONLY);
        EXPECT_EQ(displist_open(dl, fd), 4 + objects * size);
        EXPECT_EQ(lseek(fd, 0, SEEK_CUR), off_t(objects_at + 4 + size_t(objects) * size));
        EXPECT_EQ(stored.compare(objects_at + 4 + size_t(objects) * size, 8, "vvrender"), 0);
        close(fd);
        displist_destroy(&dl);
    }
    // Left for the other builds of the library, which load it too.
    if (const char *exchange = std::getenv("VV_EXCHANGE_DIR"); exchange && *exchange) {
        fs::create_directories(exchange);
        fs::copy_file(file("scene.vvs"), fs::path(exchange) / "render-tool.vvs",
                      fs::copy_options::overwrite_existing);
    }
}

TEST_F(Render, BothDrawingPathsCoverTheSamePicture) {
    ASSERT_EQ(run("-o z.png --background 000000").status, 0);
    ASSERT_EQ(run("-o dc.png --dc --background 000000").status, 0);
    Image z = read_png(file("z.png")), dc = read_png(file("dc.png"));
    int64_t z_covered = 0, dc_covered = 0;
    for (size_t i = 0; i < z.pixels.size(); ++i) {
        z_covered += z.pixels[i] != 0;
        dc_covered += dc.pixels[i] != 0;
    }
    EXPECT_GT(z_covered, int64_t(z.pixels.size()) / 2);
    EXPECT_NEAR(double(dc_covered) / double(z_covered), 1.0, 0.01);
}

TEST_F(Render, ClosedMeshKeepsItsPictureWhenBackFacesAreCulled) {
    // Every back face of a closed mesh lies behind a front face, so culling
    // them changes at most a few pixels of the outline, where the two
    // meet.  Had the import turned the winding the wrong way round, culling
    // would show the inside instead.
    spill(file("ball.obj"), icosphere_obj(6));
    ASSERT_EQ(run("ball.obj -o all.png --background 000000").status, 0);
    ASSERT_EQ(run("ball.obj -o front.png --background 000000 --cull").status, 0);
    Image all = read_png(file("all.png"));
    int64_t covered = all.pixels.size() - std::count(all.pixels.begin(), all.pixels.end(), 0u);
    EXPECT_GT(covered, 200000);
    EXPECT_LT(differing_pixels(all, read_png(file("front.png"))), covered / 1000);
}

TEST_F(Render, MeshesShadeSmoothOnAnyNumberOfThreads) {
    spill(file("ball.obj"), icosphere_obj(3));
    for (const char *args : {"--threads 1 -o one.png", "--threads 4 -o four.png",
                             "--flat -o flat.png"})
        ASSERT_EQ(run(std::string("ball.obj -s 200x150 ") + args).status, 0) << args;
    const Image one = read_png(file("one.png"));
    EXPECT_EQ(differing_pixels(one, read_png(file("four.png"))), 0);
    // Smooth, the facets of 1280 triangles no longer show.
    EXPECT_GT(differing_pixels(one, read_png(file("flat.png"))), 2000);
}

TEST_F(Render, TurntableWritesNumberedFrames) {
    Outcome r = run("--frames 3 -o spin.png -s 64x48");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");  // no progress bar when standard error is no terminal
    EXPECT_EQ(listing(), (std::vector<std::string>{"spin_0000.png", "spin_0001.png",
                                                   "spin_0002.png"}));
    Image a = read_png(file("spin_0000.png")), b = read_png(file("spin_0001.png"));
    EXPECT_GT(differing_pixels(a, b), 0);
}

TEST_F(Render, StandardOutputTakesTheImageAndStandardErrorTheStats) {
    // /dev/stdout on a pipe leads to a link that names no file.
    for (const char *output : {"-", "/dev/stdout"}) {
        SCOPED_TRACE(output);
        Outcome r = run(std::string("-s 32x24 --stats -o ") + output + " 2>err.txt | cat");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.substr(0, 4), "\x89PNG");
        const std::string err = slurp(file("err.txt"));
        EXPECT_NE(err.find("built-in scene frame 0: "), std::string::npos) << err;
    }
}

TEST_F(Render, StatsAsJsonGiveEachInputItsCountsBoundsAndFrames) {
    // A box 2 x 3 x 4 from (1, -1, 0): twelve triangles on eight corners
    // (split where faces meet at a crease); OBJ has y up, which the bounds
    // keep.
    std::string box = "v 1 -1 0\nv 3 -1 0\nv 3 2 0\nv 1 2 0\nv 1 -1 4\nv 3 -1 4\nv 3 2 4\nv 1 2 4\n";
    for (const char *f : {"1 2 3 4", "5 8 7 6", "1 5 6 2", "2 6 7 3", "3 7 8 4", "4 8 5 1"})
        box += std::string("f ") + f + "\n";
    spill(file("box.obj"), box);
    Outcome r = run("box.obj missing.obj --stats=json --frames 2 -s 48x32 -o 'j_{name}.png'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    ASSERT_NE(r.err.find("\n{"), std::string::npos) << r.err;
    const auto doc = nlohmann::json::parse(r.err.substr(r.err.find("\n{") + 1));
    ASSERT_EQ(doc["inputs"].size(), 2u);
    const auto &in = doc["inputs"][0];
    EXPECT_EQ(in["input"], "box.obj");
    EXPECT_GE(in["points"], 8);
    EXPECT_EQ(in["plates"], 12);
    const double low[3] = {1, -1, 0}, size[3] = {2, 3, 4};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(in["bounds"]["min"][k].get<double>(), low[k], 1e-3) << k;
        EXPECT_NEAR(in["bounds"]["size"][k].get<double>(), size[k], 1e-3) << k;
    }
    ASSERT_EQ(in["frames"].size(), 2u);
    EXPECT_EQ(in["frames"][1]["frame"], 1);
    EXPECT_GT(in["frames"][0]["pixels_covered"].get<int64_t>(), 100);
    EXPECT_GT(in["frames"][0]["ms"]["frame"].get<double>(), 0);
    EXPECT_EQ(doc["inputs"][1]["input"], "missing.obj");
    EXPECT_EQ(doc["inputs"][1]["error"], "missing.obj: cannot open: No such file or directory");
}

TEST_F(Render, LargeMeshRendersWithStats) {
    spill(file("sphere.obj"), icosphere_obj(72));  // 103 680 triangles
    Outcome r = run("sphere.obj -s 1024x768 --stats -o sphere.png");
    ASSERT_EQ(r.status, 0) << r.err;
    std::cout << r.out;
    EXPECT_NE(r.out.find("frame 0: 51842 points, 103680 plates, "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" ms, frame "), std::string::npos) << r.out;
    Image picture = read_png(file("sphere.png"));
    ASSERT_EQ(picture.width, 1024);
    ASSERT_EQ(picture.height, 768);
    EXPECT_NE(picture.at(512, 384), 0x1c2026u);  // the sphere, not the background
}

TEST_F(Render, BadInputGetsOneMessageAStatusAndNoOutput) {
    const std::string scene = demo_scene_bytes(dir_);
    ASSERT_GT(scene.size(), 1000u);
    const Layout at(scene);
    const std::string first_object = scene.substr(at.objects_at + 4, at.object_size);
    std::string wrong_index = scene;
    put<int32_t>(wrong_index, at.objects_at + 4 + 28, 0x7fffffff);

    std::string narrow = scene.substr(0, at.objects_at) + bytes_of<int32_t>(1) +
                         first_object.substr(0, 30);  // a plate in records of 30 bytes
    put<uint16_t>(narrow, 16, 30);
    std::string five = scene.substr(0, at.objects_at) + bytes_of<int32_t>(1) + first_object;
    put<int32_t>(five, at.objects_at + 4 + 20, 5);
    std::string future = scene;
    put<uint32_t>(future, at.end + 8, 2);

    spill(file("empty.obj"), "");
    spill(file("points.obj"), "v 0 0 0\nv 0 0 0\n");  // a cloud of one point, twice
    spill(file("broken.off"), "hello world\n");
    spill(file("camera.ogex"), "CameraObject {}\n");  // the importer prints a line of its own
    spill(file("short.vvs"), std::string(100, 'x'));
    spill(file("cut.vvs"), scene.substr(0, 5000));
    spill(file("ff.vvs"), std::string(400, '\xff'));
    spill(file("tail.vvs"), scene + "0123456789");
    spill(file("bare.vvs"), scene.substr(0, at.end) + "0123456789");
    spill(file("future.vvs"), future);
    spill(file("index.vvs"), wrong_index);
    spill(file("narrow.vvs"), narrow);
    spill(file("five.vvs"), five);
    spill(file("many.vvs"), scene.substr(0, 220) + bytes_of<int32_t>(50000000));
    spill(file("huge.vvs"), scene.substr(0, at.objects_at) + bytes_of<int32_t>(0x7fffffff));
    // The header of a known file that claims 353 535 235 358 vertices.
    spill(file("claims.off"), "OFF\n353535235358 6 0\n-0.5 -0.5 0.5\n0.5 -0.5 0.5\n");
    fs::copy_file(file("claims.off"), file("claims.dat"));  // found OFF by its content
    spill(file("claims.ply"),
          "ply\nformat binary_little_endian 1.0\nelement vertex 100000000\n"
          "property float x\nproperty float y\nproperty float z\nelement face 1\n"
          "property list uchar int vertex_indices\nend_header\n" + std::string(64, '\0'));
    // Two million faces on four vertices: their import needs more than the
    // smallest budget, though the file is small.
    std::string faces = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n";
    for (int i = 0; i < 1000000; ++i) faces += "f 1 2 3\nf 1 3 4\n";
    spill(file("faces.obj"), faces);
    fs::create_directory(file("folder.obj"));
    fs::create_directory(file("sub"));
    fs::create_symlink("scene.vvs", file("alias.png"));
    ASSERT_EQ(mkfifo(file("fifo.obj").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(file("fifo.vvs").c_str(), 0644), 0);
    spill(file("locked.obj"), "v 0 0 0\n");
    fs::permissions(file("locked.obj"), fs::perms::none);
    const std::string facet =
        "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\n"
        "endfacet\n";
    spill(file("cut.stl"), "solid cut\n" + facet + facet.substr(0, 40));
    spill(file("whole.stl"), "solid whole\n" + facet + "endsolid whole\n");
    std::string binary(84 + 50, '\0');
    binary[80] = 2;  // claims two triangles, holds one
    spill(file("cut_binary.stl"), binary);
    spill(file("header.stl"), std::string(60, '\1'));

    struct Case {
        const char *args;
        int status;
        const char *message;  // the one line on standard error, after the tool's name
    };
    const Case cases[] = {
        {"nowhere.obj", 1, "nowhere.obj: cannot open: No such file or directory"},
        {"locked.obj", 1, "locked.obj: cannot open: Permission denied"},
        {"folder.obj", 1, "folder.obj: cannot read: not a regular file"},
        {"fifo.obj", 1, "fifo.obj: cannot read: not a regular file"},  // without blocking
        {"fifo.vvs", 1, "fifo.vvs: cannot read: not a regular file"},
        {"empty.obj", 1, "empty.obj: the file is empty"},
        {"''", 2, "an input name is empty"},  // a script's unset variable
        {"whole.stl ''", 2, "an input name is empty"},
        {"cut.stl", 1,
         "cut.stl: truncated ASCII STL: it ends in line 11 after 1 complete facets, without "
         "endsolid (--partial draws those)"},
        {"cut_binary.stl", 1,
         "cut_binary.stl: truncated binary STL: the header claims 2 triangles (184 bytes), the "
         "file ends after 1 of them, at byte 134"},
        {"header.stl", 1,
         "header.stl: truncated binary STL: 60 bytes, too short for the 84-byte header"},
        {"--thumbnail 64 -s 32x32", 2, "--thumbnail 64 sets the size; -s does not apply"},
        {"points.obj", 1, "points.obj: the mesh has no extent: all its vertices coincide"},
        {"broken.off", 1, "broken.off: cannot import: "},  // then the importer's reason
        {"camera.ogex", 1, "camera.ogex: the mesh has no faces or lines to draw"},
        {"claims.off", 1,
         "claims.off: the header claims 353535235358 vertices and 6 faces, more than a file of "
         "48 bytes holds"},
        {"claims.ply", 1,
         "claims.ply: the header claims 100000000 vertex and 1 face elements, more than a file "
         "of 241 bytes holds"},
        {"/usr/share/assimp/models/invalid/OutOfMemory.off", 1,
         "/usr/share/assimp/models/invalid/OutOfMemory.off: the header claims 353535235358 "
         "vertices and 6 faces, more than a file of 309 bytes holds"},
        {"claims.dat --max-memory 1G", 1,  // no header check: the budget stops it at once
         "claims.dat: the import needs more than the memory budget of 1024 MiB (--max-memory)"},
        {"faces.obj --max-memory 128M", 1,
         "faces.obj: the import needs more than the memory budget of 128 MiB (--max-memory)"},
        {"short.vvs", 1,
         "short.vvs: truncated scene file: 100 bytes, too short for the header and the point "
         "count"},
        {"cut.vvs", 1, "cut.vvs: truncated scene file: 5000 bytes, but "},
        {"ff.vvs", 1, "ff.vvs: not a scene file: negative point count -1"},
        {"many.vvs", 1,
         "many.vvs: not a scene file: 50000000 points are more than a scene's point block holds"},
        {"huge.vvs", 1,
         "huge.vvs: not a scene file: 2147483647 objects of 44 bytes are more than a scene's "
         "object block holds"},
        {"tail.vvs", 1, "tail.vvs: damaged drawing settings after the scene"},
        {"bare.vvs", 1, "bare.vvs: not a scene file: 10 bytes follow the scene"},
        {"future.vvs", 1, "future.vvs: the drawing settings after the scene are of version 2, not 1"},
        {"index.vvs", 1, "index.vvs: not a scene file: object 0 names a point outside the table"},
        {"narrow.vvs", 1,
         "narrow.vvs: not a scene file: object 0 is a plate of 4 corners, but records of 30 bytes "
         "hold none"},
        {"five.vvs", 1,
         "five.vvs: not a scene file: object 0 is a plate of 5 corners, but records of 44 bytes "
         "hold at most 4"},
        {"-o no/where/x.png", 1, "no/where/x.png: cannot write: No such file or directory"},
        {"-o sub/", 1, "sub/: cannot write: Is a directory"},
        {"-o sub", 1, "sub: cannot write: Is a directory"},
        {"-o x.tiff", 2, "x.tiff: the file name must end in .png"},
        {"-o q --frames 2", 2, "q_0000: the file name must end in .png"},
        {"-o /dev/null --frames 3", 2, "--frames 3: the device or FIFO /dev/null takes a single image"},
        {"-o x.png --save x.scene", 2, "x.scene: the file name must end in .vvs"},
        {"-o alias.png --save ./scene.vvs", 2, "alias.png and ./scene.vvs name the same file"},
        {"--size 10x10", 2, "--size 10x10: must be 16..8192x16..8192"},
        {"--frames 3601", 2, "--frames 3601: must be 1..3600"},
        {"--light 30", 2, "--light 30: expected two whole numbers separated by ','"},
        {"--shiny", 2, "unknown option --shiny (see --help)"},
    };
    const std::vector<std::string> before = listing();
    for (const Case &c : cases) {
        if (std::string(c.args) == "locked.obj" && geteuid() == 0) continue;  // root reads all
        if (c.args[0] == '/' && !fs::exists(std::string(c.args).substr(0, std::string(c.args).find(' '))))
            continue;  // a model of a package that is not installed
        SCOPED_TRACE(c.args);
        std::string args = c.args;
        auto started = std::chrono::steady_clock::now();
        Outcome r = run(args.find("-o ") != std::string::npos ? args
                                                               : args + " -o out.png --save out.vvs");
        // Refusals are quick: no claim of a file is believed before it is checked.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
        EXPECT_EQ(r.status, c.status);
        std::string expected = tool_line(c.message);
        EXPECT_EQ(r.err.substr(0, expected.size()), expected);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(listing(), before);  // no image, no scene, no temporary file
    }
    fs::permissions(file("locked.obj"), fs::perms::owner_all);
}

TEST_F(Render, MeshesReachingTheEndsOfTheFloatRangeAreDrawn) {
    // Their centre and extent overflow a float sum: the mesh is still
    // scaled into the world and drawn.
    spill(file("far.obj"), "v -3.4e38 -3.4e38 0\nv 3.4e38 -3.4e38 0\nv 0 3.4e38 3.4e38\nf 1 2 3\n");
    Outcome r = run("far.obj -s 64x48 --background 000000 -o far.png");
    ASSERT_EQ(r.status, 0) << r.err;
    Image picture = read_png(file("far.png"));
    EXPECT_GT(picture.pixels.size() - std::count(picture.pixels.begin(), picture.pixels.end(), 0u),
              picture.pixels.size() / 20);
}

TEST_F(Render, ACutAsciiStlDrawsItsCompleteFacetsOnlyWhenAsked) {
    const std::string facet =
        "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\n"
        "endfacet\n";
    const std::string second =
        "facet normal 0 0 1\nouter loop\nvertex 1 0 0\nvertex 1 1 0\nvertex 0 1 0\nendloop\n"
        "endfacet\n";
    // Cut in the middle of a number of the third facet, which the importer
    // cannot read.
    spill(file("cut.stl"), "solid cut\n" + facet + second + facet.substr(0, 40));
    spill(file("two.stl"), "solid two\n" + facet + second + "endsolid two\n");
    EXPECT_EQ(run("cut.stl -s 64x48 -o cut.png").status, 1);
    EXPECT_FALSE(fs::exists(file("cut.png")));
    Outcome r = run("cut.stl --partial -s 64x48 -o cut.png");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, tool_line("warning: cut.stl: truncated ASCII STL: it ends in line 18 after 2 "
                               "complete facets, without endsolid; the complete facets are drawn") +
                         "\n");
    ASSERT_EQ(run("two.stl -s 64x48 -o two.png").status, 0);
    EXPECT_EQ(read_png(file("cut.png")).pixels, read_png(file("two.png")).pixels);
}

TEST_F(Render, OptionsWithoutEffectInTheViewGetAWarning) {
    ASSERT_EQ(run("-s 64x48 --perspective -o p.png --save p.vvs").status, 0);
    struct Case {
        const char *args, *warnings;
    };
    const Case cases[] = {
        {"--lens 50", "--lens has no effect in a parallel view"},
        {"--distance 3 --parallel", "--distance has no effect in a parallel view"},
        {"--perspective --pan 10,10 --view-size 900",
         "--view-size has no effect in a perspective view\n"
         "vivavoru61-render: warning: --pan has no effect in a perspective view"},
        {"p.vvs --view-size 900", "--view-size has no effect in a perspective view"},  // stored
        {"--delay 50", "--delay has no effect without --frames and a .gif or .webp output"},
        {"--perspective --lens 50 --distance 3", ""},
        {"p.vvs --lens 50", ""},
        {"--pan 10,10 --view-size 900", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args);
        Outcome r = run(std::string("-s 64x48 -o out.png ") + c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, *c.warnings ? tool_line(std::string("warning: ") + c.warnings) + "\n" : "");
        EXPECT_TRUE(fs::exists(file("out.png")));
    }
}

TEST_F(Render, EdgesPassOverPlatesOfFewerThanThreeCorners) {
    // The scene checks take a plate of two corners (never drawn); the
    // outline must not read a third corner it lacks, here far outside the
    // point table.
    const std::string scene = demo_scene_bytes(dir_);
    const Layout at(scene);
    std::string two = scene;
    put<int32_t>(two, at.objects_at + 4 + 20, 2);
    put<int32_t>(two, at.objects_at + 4 + 28 + 8, 0x7fffffff);
    spill(file("two.vvs"), two);
    for (const char *path : {"", "--dc"}) {
        SCOPED_TRACE(path);
        Outcome r = run(std::string("two.vvs --edges -s 64x48 -o two.png ") + path);
        EXPECT_EQ(r.status, 0) << r.err;
    }
}

// A scene of one star-shaped plate, flat on the ground, from the built-in
// scene's header: as one plate of 2 x tips corners, or as the triangles
// from its centre that cover exactly the same outline.
std::string star_scene(const std::string &demo, int tips, bool as_triangles) {
    const int corners = 2 * tips;
    const int32_t size = 28 + 4 * corners;
    std::string scene = demo.substr(0, 220);
    put<uint16_t>(scene, 16, uint16_t(size));
    scene += bytes_of<int32_t>(corners + 1);
    for (int k = 0; k <= corners; ++k) {
        int32_t point[13] = {};
        if (k < corners) {  // the centre is the last point
            double r = k % 2 ? 1200 : 3600, a = 2 * M_PI * k / corners;
            point[0] = int32_t(std::lround(r * std::cos(a)));
            point[1] = int32_t(std::lround(r * std::sin(a)));
        }
        point[12] = 256;
        scene += std::string(reinterpret_cast<const char *>(point), sizeof point);
    }
    auto plate = [&](const std::vector<int32_t> &at) {
        std::string rec(size_t(size), '\0');
        put<uint16_t>(rec, 0, 4);  // OBJ_PLATE
        put<int32_t>(rec, 20, int32_t(at.size()));
        for (size_t k = 0; k < at.size(); ++k) put<int32_t>(rec, 28 + 4 * k, at[k]);
        return rec;
    };
    if (as_triangles) {
        scene += bytes_of<int32_t>(corners);
        for (int k = 0; k < corners; ++k) scene += plate({corners, (k + 1) % corners, k});
    } else {
        std::vector<int32_t> all(static_cast<size_t>(corners));
        for (int k = 0; k < corners; ++k) all[size_t(k)] = k;
        scene += bytes_of<int32_t>(1) + plate(all);
    }
    return scene;
}

TEST_F(Render, ConcavePlatesAreDrawnWhole) {
    // 20 corners, more than a z-buffer call once took; 120, more than the
    // plate clipping's own table holds; 400, more than the z-buffer takes
    // at once, so it is filled in bands.  Each must cover its outline, no
    // more and no less, in the z-buffer as through the device context.
    const std::string demo = demo_scene_bytes(dir_);
    for (int tips : {10, 60, 200}) {
        for (const char *path : {"--zbuffer", "--dc"}) {
            SCOPED_TRACE(std::to_string(2 * tips) + " corners " + path);
            spill(file("plate.vvs"), star_scene(demo, tips, false));
            spill(file("fan.vvs"), star_scene(demo, tips, true));
            const std::string view = std::string(path) + " -r 0 -e 90 -s 400x400 --background 000000";
            Outcome r = run("plate.vvs -o plate.png " + view);
            ASSERT_EQ(r.status, 0) << r.err;
            ASSERT_EQ(run("fan.vvs -o fan.png " + view).status, 0);
            Image plate = read_png(file("plate.png")), fan = read_png(file("fan.png"));
            int64_t covered = 0, differ = 0;
            for (size_t i = 0; i < plate.pixels.size(); ++i) {
                covered += fan.pixels[i] != 0;
                differ += (plate.pixels[i] != 0) != (fan.pixels[i] != 0);
            }
            EXPECT_GT(covered, 10000);
            // The triangles' own edges inside the star may differ by a pixel.
            EXPECT_LT(differ, covered / 100) << differ << " of " << covered;
        }
    }
}

}  // namespace
