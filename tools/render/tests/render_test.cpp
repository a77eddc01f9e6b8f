// The renderer as a user runs it: pictures, scene files, and how it refuses
// bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

#include "image.h"
#include "meshes.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status = -1;
    std::string out, err;
};

std::string slurp(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void spill(const fs::path &file, const std::string &bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Each test works in a fresh folder of its own.
class Render : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::current_path() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }

    fs::path file(const std::string &name) const { return dir_ / name; }

    Outcome run(const std::string &args) const {
        std::string command = "cd '" + dir_.string() + "' && '" VV_RENDER_TOOL "' " + args +
                              " >run.out 2>run.err";
        int rc = std::system(command.c_str());
        Outcome r;
        r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        r.out = slurp(file("run.out"));
        r.err = slurp(file("run.err"));
        fs::remove(file("run.out"));
        fs::remove(file("run.err"));
        return r;
    }

    // The names in the folder, sorted.
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

TEST_F(Render, BuiltInSceneMatchesItsGoldenImage) {
    Outcome r = run("-o demo.png");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    Image picture = read_png(file("demo.png"));
    Image golden = read_png(VV_RENDER_GOLDEN "/demo.png");
    ASSERT_EQ(golden.width, 800);
    ASSERT_EQ(golden.height, 600);
    EXPECT_EQ(differing_pixels(picture, golden), 0);
    EXPECT_EQ(listing(), std::vector<std::string>{"demo.png"});
}

TEST_F(Render, SavedSceneRendersTheSamePicture) {
    // Each drawing path, and a view that is not the default one: the
    // stored settings alone must reproduce it.
    const char *views[] = {"", "--dc", "--perspective -s 640x480 -r 200 -e 40 --light 60,-20"};
    for (const char *view : views) {
        SCOPED_TRACE(view);
        ASSERT_EQ(run(std::string(view) + " -o first.png --save scene.vvs").status, 0);
        Outcome again = run("scene.vvs -o again.png");
        ASSERT_EQ(again.status, 0) << again.err;
        Image first = read_png(file("first.png")), second = read_png(file("again.png"));
        ASSERT_GT(first.width, 0);
        EXPECT_EQ(differing_pixels(first, second), 0);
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

TEST_F(Render, TurntableWritesNumberedFrames) {
    Outcome r = run("--frames 3 -o spin.png -s 64x48");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");  // no progress bar when standard error is no terminal
    EXPECT_EQ(listing(), (std::vector<std::string>{"spin_0000.png", "spin_0001.png",
                                                   "spin_0002.png"}));
    Image a = read_png(file("spin_0000.png")), b = read_png(file("spin_0001.png"));
    EXPECT_GT(differing_pixels(a, b), 0);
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

// Writes the built-in scene's file and hands back its bytes.
std::string demo_scene_bytes(const fs::path &dir) {
    std::string command = "cd '" + dir.string() + "' && '" VV_RENDER_TOOL
                          "' -o seed.png --save seed.vvs >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::string bytes = slurp(dir / "seed.vvs");
    fs::remove(dir / "seed.vvs");
    fs::remove(dir / "seed.png");
    return bytes;
}

TEST_F(Render, BadInputGetsOneMessageAStatusAndNoOutput) {
    std::string scene = demo_scene_bytes(dir_);
    ASSERT_GT(scene.size(), 1000u);
    int32_t points;
    std::memcpy(&points, scene.data() + 220, 4);
    std::string wrong_index = scene;
    const int32_t far_away = 0x7fffffff;
    std::memcpy(wrong_index.data() + 228 + 52 * points + 28, &far_away, 4);

    spill(file("empty.obj"), "");
    spill(file("points.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\n");
    spill(file("broken.off"), "hello world\n");
    spill(file("short.vvs"), std::string(100, 'x'));
    spill(file("cut.vvs"), scene.substr(0, 5000));
    spill(file("ff.vvs"), std::string(400, '\xff'));
    spill(file("tail.vvs"), scene + "0123456789");
    spill(file("index.vvs"), wrong_index);
    fs::create_directory(file("folder.obj"));
    spill(file("locked.obj"), "v 0 0 0\n");
    fs::permissions(file("locked.obj"), fs::perms::none);

    struct Case {
        const char *args;
        int status;
        const char *message;  // the one line on standard error, after the tool's name
    };
    const Case cases[] = {
        {"nowhere.obj", 1, "nowhere.obj: cannot open: No such file or directory"},
        {"locked.obj", 1, "locked.obj: cannot open: Permission denied"},
        {"folder.obj", 1, "folder.obj: cannot read: not a regular file"},
        {"empty.obj", 1, "empty.obj: the file is empty"},
        {"points.obj", 1, "points.obj: the mesh has no faces or lines to draw"},
        {"broken.off", 1, "broken.off: cannot import: "},  // then the importer's reason
        {"short.vvs", 1,
         "short.vvs: truncated scene file: 100 bytes, too short for the header and the point "
         "count"},
        {"cut.vvs", 1, "cut.vvs: truncated scene file: 5000 bytes, but "},
        {"ff.vvs", 1, "ff.vvs: not a scene file: negative point count -1"},
        {"tail.vvs", 1, "tail.vvs: not a scene file: 10 bytes follow the scene"},
        {"index.vvs", 1, "index.vvs: not a scene file: object 0 names a point outside the table"},
        {"-o nowhere/x.png", 1, "nowhere/x.png: cannot write: No such file or directory"},
        {"--size 10x10", 2, "--size 10x10: must be 16..8192x16..8192"},
        {"--frames 3601", 2, "--frames 3601: must be 1..3600"},
        {"--light 30", 2, "--light 30: expected two numbers separated by ','"},
        {"--shiny", 2, "unknown option --shiny (see --help)"},
    };
    const std::vector<std::string> before = listing();
    for (const Case &c : cases) {
        if (std::string(c.args) == "locked.obj" && geteuid() == 0) continue;  // root reads all
        SCOPED_TRACE(c.args);
        std::string args = c.args;
        Outcome r = run(args.rfind("-o ", 0) == 0 ? args : args + " -o out.png --save out.vvs");
        EXPECT_EQ(r.status, c.status);
        std::string expected = std::string("vivavoru61-render: ") + c.message;
        EXPECT_EQ(r.err.substr(0, expected.size()), expected);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(listing(), before);  // no image, no scene, no temporary file
    }
    fs::permissions(file("locked.obj"), fs::perms::owner_all);
}

}  // namespace
