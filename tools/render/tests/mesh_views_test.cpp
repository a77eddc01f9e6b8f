// Meshes as the renderer scales and draws them: smooth shading of fine
// meshes, and the same picture through every drawing path.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "image.h"
#include "meshes.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t black = 0;

// A folder of the test's own, and the renderer run in it.
class MeshViews : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::current_path() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    std::string path(const std::string &name) const { return (dir_ / name).string(); }
    void write(const std::string &name, const std::string &text) const {
        std::ofstream(path(name), std::ios::binary) << text;
    }
    // The picture of `mesh` drawn with `args` on black, or an empty image.
    Image draw(const std::string &mesh, const std::string &args) const {
        const std::string out = path("picture.png");
        const std::string command = "'" VV_RENDER_TOOL "' '" + mesh + "' " + args +
                                    " --background 000000 -o '" + out + "' >/dev/null 2>&1";
        int rc = std::system(command.c_str());
        if (!WIFEXITED(rc) || WEXITSTATUS(rc) != 0) return {};
        Image picture = read_png(out);
        fs::remove(out);
        return picture;
    }

    fs::path dir_;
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

}  // namespace
