// SPDX-License-Identifier: MIT
// Meshes as the renderer scales and draws them: smooth shading of fine
// meshes, and the same picture through every drawing path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "image.h"
#include "meshes.h"
#include "run_tool.h"

namespace {

constexpr uint32_t black = 0;

class MeshViews : public Render {
protected:
    std::string path(const std::string &name) const { return file(name).string(); }
    void write(const std::string &name, const std::string &text) const { spill(file(name), text); }
    // The picture of `mesh` drawn with `args` on black, or an empty image.
    Image draw(const std::string &mesh, const std::string &args) const {
        Outcome r = run("'" + mesh + "' " + args + " --background 000000 -o picture.png");
        EXPECT_EQ(r.status, 0) << r.err;
        Image picture = read_png(path("picture.png"));
        fs::remove(file("picture.png"));
        return picture;
    }
};

TEST_F(MeshViews, FineSpheresShadeAsSmoothlyAsCoarseOnes) {
    // Shading forms each plate's normal from integer view coordinates: the
    // smaller the plates are in world units, the more the normals wobble
    // from plate to plate.  A mesh of 327 680 triangles is scaled to units
    // fine enough to shade as smoothly as one of 20 480 in the perspective
    // view.  The parallel view spans at most 50000 units, which leaves its
    // plates a quarter the size.
    write("coarse.obj", icosphere_obj(32));  // 20 480 triangles
    write("fine.obj", icosphere_obj(128));   // 327 680 triangles
    struct view {
        const char *args;
        double allowance;  // the fine sphere's step, at most this times the coarse one's
    };
    const view views[] = {
        {"--perspective", 1.0},
        {"--parallel", 1.2},
    };
    for (const view &v : views) {
        const std::string args = std::string(v.args) + " -s 1024x768";
        Image coarse = draw(path("coarse.obj"), args), fine = draw(path("fine.obj"), args);
        ASSERT_EQ(coarse.width, 1024) << v.args;
        ASSERT_EQ(fine.width, 1024) << v.args;
        const double coarse_step = mean_neighbour_step(coarse, black);
        const double fine_step = mean_neighbour_step(fine, black);
        std::printf("%s: mean grey step between neighbouring pixels %.4f (20 480 triangles), "
                    "%.4f (327 680 triangles)\n",
                    v.args, coarse_step, fine_step);
        EXPECT_GT(coarse_step, 0.1) << v.args;  // the picture is shaded at all
        EXPECT_LE(fine_step, v.allowance * coarse_step) << v.args;
    }
}

// Pixels of `picture` that differ in coverage from `all`, two pixels or
// more away from the outline of `all`: inside it and left empty, or outside
// it and drawn.
int64_t coverage_differences(const Image &all, const Image &picture) {
    const std::vector<bool> inside = interior(all, black, 2);
    const int32_t w = all.width, h = all.height;
    auto empty_around = [&](int32_t x, int32_t y) {
        for (int32_t dy = -2; dy <= 2; ++dy)
            for (int32_t dx = -2; dx <= 2; ++dx) {
                const int32_t px = x + dx, py = y + dy;
                if (px >= 0 && py >= 0 && px < w && py < h && all.at(px, py) != black) return false;
            }
        return true;
    };
    int64_t differences = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const bool drawn = picture.at(x, y) != black;
            if (inside[size_t(y) * w + x] ? !drawn : drawn && empty_around(x, y)) ++differences;
        }
    return differences;
}

TEST_F(MeshViews, CullingAndTheDeviceContextCoverTheWholeClosedMesh) {
    // Every back face of a closed mesh lies behind a front face, so leaving
    // back faces out (--cull) or drawing front faces far to near by depth key
    // (--dc) covers what the full z-buffer picture covers.  A front face
    // taken for a back one leaves a hole; the reverse, or a far plate drawn
    // after a near one, shows the inside.  The coarse spheres and the cube
    // have plates far larger than the old 32-bit limit of the back-face test
    // allowed.  The teapots are open at the lid and the spout, so they are
    // seen from below, where neither opening shows.
    write("ico80.obj", icosphere_obj(2));
    write("ico320.obj", icosphere_obj(4));
    const std::string models = VV_ASSIMP_MODELS;
    struct mesh {
        std::string file, view;
    };
    const mesh meshes[] = {
        {path("ico80.obj"), ""},
        {path("ico80.obj"), "--distance 1.3 --lens 100 -r 70 -e 10"},
        {path("ico320.obj"), ""},
        {path("ico320.obj"), "--distance 1.5 --lens 120 -r 200 -e -35"},
        {models + "/OBJ/box.obj", ""},
        {models + "/OBJ/box.obj", "--distance 1.2 --lens 60 -r 10 -e 60"},
        {models + "/Collada/teapots.DAE", "-e -20"},
        {models + "/Collada/teapots.DAE", "-e -35 -r 120 --distance 2"},
    };
    for (const mesh &m : meshes) {
        SCOPED_TRACE(m.file + " " + m.view);
        const std::string view = "--perspective " + m.view;
        Image all = draw(m.file, view);
        ASSERT_EQ(all.width, 800);
        EXPECT_GT(int64_t(all.pixels.size()) - std::count(all.pixels.begin(), all.pixels.end(), black),
                  10000);
        EXPECT_EQ(coverage_differences(all, draw(m.file, view + " --cull")), 0) << "--cull";
        EXPECT_EQ(coverage_differences(all, draw(m.file, view + " --dc")), 0) << "--dc";
    }
}

}  // namespace
