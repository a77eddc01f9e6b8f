// SPDX-License-Identifier: MIT
// What users of a headless renderer ask for: fitted framing, edges, alpha,
// anti-aliasing, batches, thumbnails, the up axis, turntables as GIFs and on
// threads, PNG levels.
#include <gif_lib.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "image.h"
#include "tool_run.h"

namespace fs = std::filesystem;

namespace {

using Vec = std::array<double, 3>;

// ASCII STL (or OBJ) of triangles, each turned so that its normal points
// along `outward`.
class Mesh {
public:
    // The cross product n of the two edges gives the side the corners wind toward. When its dot
    // product with `outward` is negative, swapping b and c reverses the winding. Only the sign
    // counts, so `outward` needs no unit length.
    void tri(Vec a, Vec b, Vec c, Vec outward) {
        Vec u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        Vec n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        if (n[0] * outward[0] + n[1] * outward[1] + n[2] * outward[2] < 0) std::swap(b, c);
        tris_.push_back({a, b, c});
    }
    // Splits along the diagonal from a to c, so the corners must follow the perimeter in order.
    // Either direction will do, since tri turns each half by itself.
    void quad(Vec a, Vec b, Vec c, Vec d, Vec outward) {
        tri(a, b, c, outward);
        tri(a, c, d, outward);
    }
    // An upright box from low to high.
    void box(Vec lo, Vec hi) {
        // The bits of i pick the corner: bit 0 the high x, bit 1 the high y, bit 2 the high z.
        // at(5) is therefore high x, low y, high z.
        auto at = [&](int i) { return Vec{i & 1 ? hi[0] : lo[0], i & 2 ? hi[1] : lo[1], i & 4 ? hi[2] : lo[2]}; };
        // The order 0, 1, 3, 2 walks round the face; 0, 1, 2, 3 would cross over itself, as 1 and
        // 2 are opposite corners.
        quad(at(0), at(1), at(3), at(2), {0, 0, -1});
        quad(at(4), at(5), at(7), at(6), {0, 0, 1});
        quad(at(0), at(1), at(5), at(4), {0, -1, 0});
        quad(at(2), at(3), at(7), at(6), {0, 1, 0});
        quad(at(0), at(2), at(6), at(4), {-1, 0, 0});
        quad(at(1), at(3), at(7), at(5), {1, 0, 0});
    }
    // The facet normals are written as zero, which names no direction, so the order of the
    // vertices that tri settled is what tells the outer side.
    std::string stl() const {
        std::ostringstream s;
        s << "solid part\n";
        for (const auto &t : tris_) {
            s << "facet normal 0 0 0\nouter loop\n";
            for (const Vec &p : t) s << "vertex " << p[0] << ' ' << p[1] << ' ' << p[2] << '\n';
            s << "endloop\nendfacet\n";
        }
        s << "endsolid part\n";
        return s.str();
    }
    // Corners are not shared: each triangle writes three vertices of its own. OBJ counts from 1,
    // so triangle 0 is "f 1 2 3" and triangle 1 is "f 4 5 6".
    std::string obj() const {
        std::ostringstream s;
        for (const auto &t : tris_)
            for (const Vec &p : t) s << "v " << p[0] << ' ' << p[1] << ' ' << p[2] << '\n';
        for (size_t i = 0; i < tris_.size(); ++i)
            s << "f " << 3 * i + 1 << ' ' << 3 * i + 2 << ' ' << 3 * i + 3 << '\n';
        return s.str();
    }

private:
    std::vector<std::array<Vec, 3>> tris_;
};

// An 80 x 30 x 4 bracket with a 10 x 30 x 20 upright at one end, z up: an
// L profile in x and z, 30 deep in y, one closed solid.
std::string bracket_stl() {
    // The profile's corners in order, with x to the right and z up. The upright stands on the
    // base, from z = 4 to z = 24. The walls below rely on the counter-clockwise order.
    const double px[6] = {0, 80, 80, 10, 10, 0}, pz[6] = {0, 0, 4, 4, 24, 24};
    Mesh m;
    for (int k = 0; k < 6; ++k) {  // the walls, outward from the counter-clockwise profile
        // Wraps round, so that the last wall joins (0, 24) back to (0, 0) and closes the profile.
        int j = (k + 1) % 6;
        // Turning the edge (dx, dz) a quarter clockwise gives (dz, -dx), which points out of a
        // counter-clockwise outline. The first edge has dx = 80 and dz = 0, so its wall faces (0,
        // 0, -80), downward.
        double dx = px[j] - px[k], dz = pz[j] - pz[k];
        m.quad({px[k], 0, pz[k]}, {px[j], 0, pz[j]}, {px[j], 30, pz[j]}, {px[k], 30, pz[k]},
               {dz, 0, -dx});
    }
    for (double y : {0.0, 30.0}) {  // the two L caps, each as two rectangles
        Vec out{0, y == 0 ? -1.0 : 1.0, 0};
        // The L is not convex and one quad cannot cover it: the first rectangle is the base up to
        // z = 4, the second the upright above it.
        m.quad({0, y, 0}, {80, y, 0}, {80, y, 4}, {0, y, 4}, out);
        m.quad({0, y, 4}, {10, y, 4}, {10, y, 24}, {0, y, 24}, out);
    }
    return m.stl();
}

// Must equal the colour the tool paints when no --background is given; otherwise covered would
// count the whole of an RGB picture as drawn.
constexpr uint32_t background = 0x1c2026;

// The limits start inside out, so the first pixel found sets all four. With no pixel found the
// width and height come out negative and fail the lower bounds of the tests. Being inclusive,
// columns 3 to 5 give a width of 3.
struct Box {
    int32_t left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
    int32_t width() const { return right - left + 1; }
    int32_t height() const { return bottom - top + 1; }
};

// The pixels drawn on: not the background, or not transparent.
Box covered(const Image &im) {
    Box b;
    for (int32_t y = 0; y < im.height; ++y)
        for (int32_t x = 0; x < im.width; ++x)
            if (im.has_alpha ? im.alpha_at(x, y) != 0 : im.at(x, y) != background) {
                b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
            }
    return b;
}

// Compares with the golden image, or writes it with VV_UPDATE_GOLDEN=1 (after
// a change that moves pixels on purpose).
void expect_golden(const Image &picture, const std::string &name) {
    const std::string path = std::string(VV_RENDER_GOLDEN "/") + name;
    // A failed render arrives here as an empty image. Stopping before the update below keeps it
    // from replacing a golden file. The assertion leaves this function, not the calling test.
    ASSERT_GT(picture.width, 0);
    if (std::getenv("VV_UPDATE_GOLDEN")) {
        // After an update the new file is still read back and compared, so the run also shows that
        // the picture survives being written.
        ASSERT_TRUE(write_png(path, picture));
    }
    Image golden = read_png(path);
    ASSERT_GT(golden.width, 0) << path;
    EXPECT_EQ(golden.has_alpha, picture.has_alpha) << name;
    // Images of different sizes give -1, so they fail this check as well.
    EXPECT_EQ(differing_pixels(picture, golden), 0) << name;
}

// Fixture that puts bracket.stl in place before each test, so the command lines can name it
// directly.
class Features : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        spill(file("bracket.stl"), bracket_stl());
    }
    // A failed run is recorded but does not end the test, because the ASSERT_ macros need a
    // function returning void. The result is then what read_png finds, an empty image if there is
    // no file, so callers for whom that matters check the width.
    Image render(const std::string &args, const std::string &name = "out.png") {
        Outcome r = run(args + " -o " + name);
        EXPECT_EQ(r.status, 0) << args << ": " << r.err;
        return read_png(file(name));
    }
};

TEST_F(Features, FitFramesTheProjectedBoundsInBothViews) {
    Image fit = render("bracket.stl -s 240x160");
    expect_golden(fit, "fit.png");
    // The flat look is byte for byte the picture from before smooth shading
    // and the frame engine.
    expect_golden(render("bracket.stl -s 240x160 --flat", "flat.png"), "flat.png");
    for (const char *view : {"-s 240x160", "-s 240x160 --perspective",
                             "-s 240x160 --perspective -r 120 -e 10",
                             "-s 240x160 --perspective --lens 300 -r 200",
                             "-s 240x160 --perspective --distance 1.5 -e 40",
                             "-s 160x240 -r 90 -e 60", "-s 160x240 --dc -r 200"}) {
        SCOPED_TRACE(view);
        Image im = render(std::string("bracket.stl ") + view);
        Box b = covered(im);
        // Inside the 5 % margin on every side, and reaching it on one axis.
        const double mx = 0.05 * im.width, my = 0.05 * im.height;
        EXPECT_GE(b.left, mx - 1);
        EXPECT_LE(b.right, im.width - mx);
        EXPECT_GE(b.top, my - 1);
        EXPECT_LE(b.bottom, im.height - my);
        EXPECT_TRUE(b.width() >= 0.9 * im.width - 3 || b.height() >= 0.9 * im.height - 3)
            << b.width() << "x" << b.height();
    }
    // The bounding sphere leaves the flat bracket small.
    Box sphere = covered(render("bracket.stl -s 240x160 --no-fit"));
    Box box = covered(fit);
    EXPECT_GT(box.width() * box.height(), 2 * sphere.width() * sphere.height());
}

TEST_F(Features, ASavedSceneKeepsTheFittedView) {
    for (const char *view : {"", "--perspective -r 150", "--perspective --lens 400 -e 50"}) {
        SCOPED_TRACE(view);
        Image first = render(std::string("bracket.stl -s 200x150 --save fit.vvs ") + view, "a.png");
        // This run gets no options, so the size and the view have to come from the scene file.
        Image again = render("fit.vvs", "b.png");
        // Two empty images would compare as equal, so the first must be shown to hold a picture.
        ASSERT_GT(first.width, 0);
        EXPECT_EQ(differing_pixels(first, again), 0);
    }
}

// Checks the margins on each of the 12 frames, but asks only the widest one to reach them, since
// the bracket looks narrower from other angles.
TEST_F(Features, TurntableFitHoldsForEveryFrame) {
    Outcome r = run("bracket.stl --frames 12 -s 120x90 --aa 1 --jobs 1 -o t.png");
    ASSERT_EQ(r.status, 0) << r.err;
    int widest = 0;
    for (int f = 0; f < 12; ++f) {
        char name[32];
        // The frame number goes before the extension: t.png becomes t_0000.png to t_0011.png.
        std::snprintf(name, sizeof name, "t_%04d.png", f);
        Box b = covered(read_png(file(name)));
        // The margins are 6 and 4.5 pixels at 120 x 90, and the limits allow up to two pixels
        // beyond them. They mirror each other: 119 - 4 = 115 and 89 - 3 = 86.
        EXPECT_GE(b.left, 4) << name;
        EXPECT_LE(b.right, 115) << name;
        EXPECT_GE(b.top, 3) << name;
        EXPECT_LE(b.bottom, 86) << name;
        widest = std::max(widest, b.width());
    }
    // 90 % of 120 is 108, less four pixels of slack.
    EXPECT_GE(widest, 104);  // the widest frame fills the width less the margins
}

TEST_F(Features, EdgesOutlineCreasesInBothPaths) {
    expect_golden(render("bracket.stl -s 240x160 --edges"), "edges.png");
    for (const char *path : {"--zbuffer", "--dc"}) {
        SCOPED_TRACE(path);
        auto magenta = [](const Image &im) {
            return std::count(im.pixels.begin(), im.pixels.end(), 0xff00ffu);
        };
        std::string args = std::string("bracket.stl -s 240x160 --aa 1 ") + path;
        Image with = render(args + " --edges --edge-color ff00ff");
        EXPECT_EQ(magenta(render(args)), 0);
        // The outline of the L and its creases; not the diagonals of the faces.
        EXPECT_GT(magenta(with), 500);
        EXPECT_LT(magenta(with), 1500);
    }
}

TEST_F(Features, TransparentWhereNothingWasDrawn) {
    expect_golden(render("bracket.stl -s 240x160 --transparent"), "alpha.png");
    for (const char *path : {"--zbuffer", "--dc"}) {
        SCOPED_TRACE(path);
        // Without supersampling, alpha 0 exactly where the background shows:
        // where two backgrounds give different pictures.
        std::string args = std::string("bracket.stl -s 160x120 --aa 1 ") + path;
        // Three runs that differ only in how they treat the background. A pixel that shows it is
        // 000000 in one picture and ffffff in another; a drawn pixel has the same colour in both.
        Image clear = render(args + " --transparent", "a.png");
        Image black = render(args + " --background 000000", "b.png");
        Image white = render(args + " --background ffffff", "w.png");
        ASSERT_TRUE(clear.has_alpha);
        EXPECT_FALSE(black.has_alpha);
        int64_t empty = 0;
        for (size_t i = 0; i < clear.pixels.size(); ++i) {
            const bool shows_background = black.pixels[i] != white.pixels[i];
            // With one sample per pixel there is no partial cover, so alpha is either 0 or 255.
            ASSERT_EQ(clear.alpha[i], shows_background ? 0 : 255) << i;
            empty += shows_background;
            if (!shows_background) {
                ASSERT_EQ(clear.pixels[i], black.pixels[i]);
            }
        }
        // Of the 19200 pixels, at least some 2000 must be empty and 2000 drawn. Otherwise a
        // picture wholly empty or wholly full would satisfy the loop above.
        EXPECT_GT(empty, 2000);
        EXPECT_LT(empty, int64_t(clear.pixels.size()) - 2000);
    }
}

TEST_F(Features, AntiAliasingChangesOnlyPixelsNearEdges) {
    // The reference with one sample per pixel; each smoother picture is held against it.
    Image sharp = render("bracket.stl -s 200x150 --aa 1", "a1.png");
    for (int aa : {2, 4}) {
        SCOPED_TRACE(aa);
        Image smooth = render("bracket.stl -s 200x150 --aa " + std::to_string(aa), "aa.png");
        ASSERT_EQ(smooth.width, 200);
        int64_t changed = 0, blended = 0;
        // A colour missing from this set occurs nowhere in the sharp picture, so a changed pixel
        // that has it is taken for a mixture.
        std::set<uint32_t> sharp_colours(sharp.pixels.begin(), sharp.pixels.end());
        for (int32_t y = 0; y < 150; ++y)
            for (int32_t x = 0; x < 200; ++x) {
                if (smooth.at(x, y) == sharp.at(x, y)) continue;
                ++changed;
                blended += !sharp_colours.count(smooth.at(x, y));
                // Another colour within two pixels in the sharp picture (the
                // sharp one samples each pixel once, so a line of it may lie
                // a pixel off, and a sliver thinner than a pixel may be missed).
                bool near_edge = false;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) {
                        // Clamping repeats the border pixels: at x = 0 the offsets -2 and -1 both
                        // read column 0, which adds no false edge.
                        int32_t nx = std::clamp(x + dx, 0, 199), ny = std::clamp(y + dy, 0, 149);
                        near_edge |= sharp.at(nx, ny) != sharp.at(x, y);
                    }
                EXPECT_TRUE(near_edge) << x << "," << y;
            }
        // Guards against --aa having no effect, in which case the loop above would have nothing to
        // check.
        EXPECT_GT(changed, 300);
        EXPECT_GT(blended, changed / 2);  // silhouettes take mixed colours
    }
}

TEST_F(Features, NamedViewsAndAPlacedCameraLookAlongTheModelsAxes) {
    // The bracket spans 80 in x, 30 in y and 24 in z (up): each view shows
    // two of them.
    struct Case {
        const char *view;
        double across, up;
    };
    const Case cases[] = {{"front", 80, 24}, {"back", 80, 24}, {"left", 30, 24},
                          {"right", 30, 24}, {"top", 80, 30},  {"bottom", 80, 30}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.view);
        Box b = covered(render(std::string("bracket.stl -s 240x240 --aa 1 --view ") + c.view));
        EXPECT_NEAR(double(b.width()) / b.height(), c.across / c.up, 0.1 * c.across / c.up)
            << b.width() << "x" << b.height();
    }
    // A camera straight above the centre (40, 15, 12) is the top view.
    Image top = render("bracket.stl -s 120x90 --view top --no-fit", "top.png");
    EXPECT_EQ(differing_pixels(render("bracket.stl -s 120x90 --camera-position 40,15,100",
                                      "above.png"), top), 0);
    // Above the bar's end, looking down at it: the end stands in the middle.
    Box end = covered(render("bracket.stl -s 120x90 --camera-position 0,15,100 --look-at 0,15,12"));
    EXPECT_NEAR(end.left, 60, 2);
    EXPECT_GT(end.width(), 40);
    EXPECT_EQ(run("bracket.stl --camera-position 1,2 -o x.png").status, 2);
    EXPECT_EQ(run("bracket.stl --look-at 1,2,3 -o x.png").status, 2);
    EXPECT_EQ(run("bracket.stl --camera-position 1,2,3 -r 10 -o x.png").status, 2);
}

TEST_F(Features, FileColoursShadeTheirPlatesUnlessAColourIsGiven) {
    // Two squares side by side facing the camera (-y): the left one's
    // vertices red, the right one's blue (PLY), or each its material's
    // colour (OBJ with MTL).
    spill(file("two.ply"),
          "ply\nformat ascii 1.0\nelement vertex 8\nproperty float x\nproperty float y\n"
          "property float z\nproperty uchar red\nproperty uchar green\nproperty uchar blue\n"
          "element face 2\nproperty list uchar int vertex_indices\nend_header\n"
          "0 0 0 255 0 0\n1 0 0 255 0 0\n1 0 1 255 0 0\n0 0 1 255 0 0\n"
          "2 0 0 0 0 255\n3 0 0 0 0 255\n3 0 1 0 0 255\n2 0 1 0 0 255\n"
          "4 0 1 2 3\n4 4 5 6 7\n");
    spill(file("two.mtl"), "newmtl red\nKd 1 0 0\nnewmtl blue\nKd 0 0 1\n");
    spill(file("two.obj"),
          "mtllib two.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nv 3 0 0\nv 3 1 0\n"
          "v 2 1 0\nusemtl red\nf 1 2 3 4\nusemtl blue\nf 5 6 7 8\n");
    auto hues = [](const Image &im) {
        int red = 0, blue = 0;
        for (uint32_t p : im.pixels) {
            const int r = p >> 16 & 0xff, b = p & 0xff;
            red += r > 40 && r > 3 * b, blue += b > 40 && b > 3 * r;
        }
        return std::pair{red, blue};
    };
    for (const char *mesh : {"two.ply --up +Z", "two.obj"}) {
        SCOPED_TRACE(mesh);
        const std::string args = std::string(mesh) + " -s 120x60 -r 0 -e 0 --background 000000";
        auto [red, blue] = hues(render(args));
        EXPECT_GT(red, 500);
        EXPECT_GT(blue, 500);
        auto [red2, blue2] = hues(render(args + " --color 00ff00"));
        EXPECT_EQ(red2 + blue2, 0);
    }
}

TEST_F(Features, StandardInputAndMergedAssemblies) {
    // A mesh through a pipe draws as the file does.
    Image piped = render("- --format stl -s 96x64 < bracket.stl", "piped.png");
    EXPECT_EQ(differing_pixels(piped, render("bracket.stl -s 96x64", "file.png")), 0);
    struct Case {
        const char *args;
        int status;
        const char *message;
    };
    const Case cases[] = {
        {"- < bracket.stl", 2, "standard input (-) needs --format stl|obj|ply|off"},
        {"- - --format stl < bracket.stl", 2, "standard input (-) is one input, not 2"},
        {"bracket.stl --format stl", 2, "--format names the format of standard input (-)"},
        {"- --format stl < /dev/null", 1, "-: the file is empty"},
        {"--merge bracket.stl", 2, "--merge draws several inputs together, not 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args);
        Outcome r = run(std::string(c.args) + " -o x.png");
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, std::string("vivavoru61-render: ") + c.message + "\n");
    }
    EXPECT_TRUE(listing("") == (std::vector<std::string>{"bracket.stl", "file.png", "piped.png"}));

    // Two parts 100 apart in their common frame, each in a colour of its own.
    Mesh far;
    far.box({100, 0, 0}, {110, 30, 24});
    spill(file("far.stl"), far.stl());
    Image both = render("--merge bracket.stl far.stl -s 200x100 -r 0 -e 0 --aa 1", "both.png");
    Image alone = render("bracket.stl -s 200x100 -r 0 -e 0 --aa 1", "alone.png");
    int blue = 0;
    for (uint32_t p : both.pixels) blue += int(p & 0xff) > int(p >> 16 & 0xff) + 40;
    EXPECT_GT(blue, 100);  // the second part's colour
    EXPECT_LT(covered(both).height(), covered(alone).height());  // both fit: 110 wide, not 80
}

TEST_F(Features, PointCloudsAreDepthTestedSquares) {
    // Three points, z up: red at the origin, blue 5 nearer the camera (which
    // looks along +y) on the same line of sight, green 10 to the right.
    auto cloud = [](const std::string &points) {
        return "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
               "property float z\nproperty uchar red\nproperty uchar green\nproperty uchar blue\n"
               "end_header\n" + points;
    };
    spill(file("near_last.ply"), cloud("0 0 0 255 0 0\n10 0 0 0 255 0\n0 -5 0 0 0 255\n"));
    spill(file("near_first.ply"), cloud("0 -5 0 0 0 255\n0 0 0 255 0 0\n10 0 0 0 255 0\n"));
    for (const char *name : {"near_last.ply", "near_first.ply"}) {
        SCOPED_TRACE(name);
        Image im = render(std::string(name) +
                          " --up +Z -r 0 -e 0 --aa 1 -s 100x60 --point-size 5 --background 000000");
        int drawn = 0, red = 0, blue = 0;
        for (uint32_t p : im.pixels) {
            drawn += p != 0;
            red += (p >> 16 & 0xff) > 100 && (p & 0xff) < 50;
            blue += (p & 0xff) > 100 && (p >> 16 & 0xff) < 50;
        }
        EXPECT_EQ(drawn, 2 * 25);  // two squares of 5 x 5: the red one is hidden
        EXPECT_EQ(blue, 25);
        EXPECT_EQ(red, 0);
    }
}

TEST_F(Features, UpAxisFollowsTheFormat) {
    Mesh tower;
    tower.box({0, 0, 0}, {10, 10, 60});  // tall along z
    spill(file("tower.stl"), tower.stl());
    spill(file("tower.obj"), tower.obj());
    struct Case {
        const char *args;
        bool upright;
    };
    // OpenGEX states its up axis in a metric, z when it does not.
    const std::string ogex =
        "GeometryNode {ObjectRef {ref {$mesh}}}\n"
        "GeometryObject $mesh {Mesh (primitive = \"triangles\") {\n"
        "VertexArray (attrib = \"position\") {float[3] {{0,0,0},{10,0,0},{10,10,0},{0,10,0},"
        "{0,0,60},{10,0,60},{10,10,60},{0,10,60}}}\n"
        "IndexArray {unsigned_int32[3] {{0,1,5},{0,5,4},{1,2,6},{1,6,5},{2,3,7},{2,7,6},{3,0,4},"
        "{3,4,7}}}}}\n";
    spill(file("tower.ogex"), ogex);
    spill(file("lying.ogex"), "Metric (key = \"up\") {string {\"y\"}}\n" + ogex);
    const Case cases[] = {
        {"tower.stl", true},          {"tower.stl --up +Y", false}, {"tower.obj", false},
        {"tower.obj --up +Z", true},  {"tower.obj --up -Z", true},  {"tower.obj --up +X", false},
        {"tower.stl --up -y", false}, {"tower.ogex", true},         {"lying.ogex", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args);
        Box b = covered(render(std::string(c.args) + " -s 200x200 -e 0 -r 90 --aa 1 --no-fit"));
        EXPECT_EQ(b.height() > 2 * b.width(), c.upright) << b.width() << "x" << b.height();
        EXPECT_EQ(b.width() > 2 * b.height(), !c.upright) << b.width() << "x" << b.height();
    }
}

TEST_F(Features, BatchDrawsEveryGoodInputAsASingleRunWould) {
    Mesh tower;
    tower.box({0, 0, 0}, {10, 10, 60});
    spill(file("tower.obj"), tower.obj());
    spill(file("broken.off"), "hello world\n");
    fs::create_directory(file("out"));
    Outcome r = run("bracket.stl missing.stl tower.obj broken.off -s 96x64 -o out/ --jobs 3");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("vivavoru61-render: missing.stl: cannot open: No such file or directory\n"),
              std::string::npos) << r.err;
    EXPECT_NE(r.err.find("vivavoru61-render: broken.off: cannot import: "), std::string::npos);
    EXPECT_NE(r.err.find("vivavoru61-render: 2 of 4 inputs failed\n"), std::string::npos);
    EXPECT_EQ(listing("out"), (std::vector<std::string>{"bracket.png", "tower.png"}));
    for (const char *name : {"bracket.stl", "tower.obj"}) {
        SCOPED_TRACE(name);
        Image single = render(std::string(name) + " -s 96x64", "single.png");
        std::string stem = std::string(name).substr(0, std::string(name).find('.'));
        EXPECT_EQ(differing_pixels(read_png(file("out/" + stem + ".png")), single), 0);
    }
    // A pattern, and a batch that succeeds.
    Outcome ok = run("bracket.stl tower.obj -s 32x32 -o 'p_{name}.png'");
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.err, "");
    EXPECT_TRUE(fs::exists(file("p_bracket.png")) && fs::exists(file("p_tower.png")));
    EXPECT_EQ(run("bracket.stl tower.obj -o one.png").status, 2);

    // Every input's lines of --stats, though other threads' imports silence
    // the importer meanwhile.
    for (const char *name : {"c0.stl", "c1.stl", "c2.stl", "c3.stl", "c4.stl", "c5.stl"})
        fs::copy_file(file("bracket.stl"), file(name));
    Outcome stats = run("c0.stl c1.stl c2.stl c3.stl c4.stl c5.stl -s 32x32 -o 'st_{name}.png' --stats --jobs 6");
    ASSERT_EQ(stats.status, 0) << stats.err;
    // Each input's lines name it and come together, in the inputs' order.
    std::string expected_names;
    for (const char *name : {"c0", "c1", "c2", "c3", "c4", "c5"})
        for (const char *what : {".stl: ", ".stl frame 0: "}) expected_names.append(name).append(what);
    std::string names;
    std::istringstream lines(stats.out);
    for (std::string line; std::getline(lines, line);) {
        const auto colon = line.find(": ");
        names += colon == std::string::npos ? line : line.substr(0, colon + 2);
    }
    EXPECT_EQ(names, expected_names) << stats.out;

    // A folder that is missing is made, one level deep, and taken away when
    // nothing is written into it; an empty input is reported as that, not
    // as the folder it would be written to.
    spill(file("empty.stl"), "");
    Outcome made = run("bracket.stl tower.obj -s 32x32 -o shots/");
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(listing("shots"), (std::vector<std::string>{"bracket.png", "tower.png"}));
    Outcome none = run("empty.stl missing.stl -s 32x32 -o unmade/");
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("vivavoru61-render: empty.stl: the file is empty\n"), std::string::npos)
        << none.err;
    EXPECT_FALSE(fs::exists(file("unmade")));
    EXPECT_EQ(run("bracket.stl tower.obj -o two/levels/").status, 1);
    EXPECT_FALSE(fs::exists(file("two")));

    // Scene files keep their sizes: threads whose z-buffers differ in size.
    for (const char *size : {"40x30", "400x300", "123x45", "300x30"})
        ASSERT_EQ(run(std::string("bracket.stl -o s.png -s ") + size + " --save s" + size + ".vvs").status, 0);
    Outcome sizes = run("s40x30.vvs s400x300.vvs s123x45.vvs s300x30.vvs -o 'r_{name}.png' --jobs 4");
    ASSERT_EQ(sizes.status, 0) << sizes.err;
    for (const char *size : {"40x30", "400x300", "123x45", "300x30"}) {
        ASSERT_EQ(run(std::string("s") + size + ".vvs -o alone.png").status, 0);
        EXPECT_EQ(differing_pixels(read_png(file(std::string("r_s") + size + ".png")),
                                   read_png(file("alone.png"))), 0) << size;
    }
}

// Compares whole files rather than pixels, so the compressed PNG data must not depend on the
// number of threads either.
TEST_F(Features, TurntableOnThreadsWritesTheFilesOfOneThread) {
    for (const char *path : {"", "--dc --edges"}) {
        SCOPED_TRACE(path);
        ASSERT_EQ(run(std::string("bracket.stl --frames 8 -s 96x72 --jobs 1 -o one.png ") + path).status, 0);
        ASSERT_EQ(run(std::string("bracket.stl --frames 8 -s 96x72 --jobs 4 -o four.png ") + path).status, 0);
        for (int f = 0; f < 8; ++f) {
            char a[32], b[32];
            std::snprintf(a, sizeof a, "one_%04d.png", f);
            std::snprintf(b, sizeof b, "four_%04d.png", f);
            // Compared inside EXPECT_TRUE because EXPECT_EQ would print both binary files when
            // they differ.
            EXPECT_TRUE(slurp(file(a)) == slurp(file(b))) << a << " and " << b << " differ";
        }
    }
}

// A GIF read back through giflib: every frame as 0x00RRGGBB, with -1 for
// the transparent index, and the delay of each.
struct Gif {
    int width = 0, height = 0;
    bool loops = false;
    std::vector<std::vector<int64_t>> frames;
    // In hundredths of a second, the unit that GIF stores.
    std::vector<int> delays;
};

// Returns a Gif without frames when the file cannot be opened or decoded, so callers check the
// number of frames before they index them.
Gif read_gif(const fs::path &path) {
    Gif g;
    int error = 0;
    GifFileType *gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) return g;
    if (DGifSlurp(gif) == GIF_OK) {
        g.width = gif->SWidth, g.height = gif->SHeight;
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage &im = gif->SavedImages[i];
            // A frame's own colour table takes precedence over the one shared by the file.
            const ColorMapObject *map = im.ImageDesc.ColorMap ? im.ImageDesc.ColorMap : gif->SColorMap;
            GraphicsControlBlock gcb;
            // giflib first fills the block with defaults: no delay, and -1 for the transparent
            // colour. A frame without a control extension thus reads as opaque, since an index is
            // never -1.
            DGifSavedExtensionToGCB(gif, i, &gcb);
            g.delays.push_back(gcb.DelayTime);
            std::vector<int64_t> px;
            // The pixels are those of the frame's own rectangle, not laid over earlier frames.
            // Comparing them by index with a PNG works only for frames that fill the canvas.
            for (int k = 0; k < im.ImageDesc.Width * im.ImageDesc.Height; ++k) {
                int c = im.RasterBits[k];
                const GifColorType &rgb = map->Colors[c];
                // Kept in 64 bits so that -1 stays apart from the colours. Red 0x1c, green 0x20
                // and blue 0x26 give 0x1c2026.
                px.push_back(c == gcb.TransparentColor ? -1 : int64_t(rgb.Red) << 16 | rgb.Green << 8 | rgb.Blue);
            }
            g.frames.push_back(px);
            // Looping is announced by an application extension with an 11-byte identifier. The
            // length is tested before the bytes, so memcmp does not read past a shorter block.
            for (int e = 0; e < im.ExtensionBlockCount; ++e)
                g.loops |= im.ExtensionBlocks[e].Function == APPLICATION_EXT_FUNC_CODE &&
                           im.ExtensionBlocks[e].ByteCount == 11 &&
                           std::memcmp(im.ExtensionBlocks[e].Bytes, "NETSCAPE2.0", 11) == 0;
        }
    }
    DGifCloseFile(gif, &error);
    return g;
}

TEST_F(Features, AnimatedGifHoldsTheFramesOfTheTurntable) {
    for (const char *look : {"--aa 1", "--aa 1 --transparent", "--aa 3"}) {
        SCOPED_TRACE(look);
        std::string args = std::string("bracket.stl --frames 5 -s 80x60 --jobs 1 ") + look;
        ASSERT_EQ(run(args + " -o f.png").status, 0);
        // --delay counts milliseconds: 70 must come back as 7 hundredths of a second for each
        // frame.
        Outcome r = run(args + " -o spin.gif --delay 70");
        ASSERT_EQ(r.status, 0) << r.err;
        Gif g = read_gif(file("spin.gif"));
        ASSERT_EQ(g.frames.size(), 5u);
        EXPECT_EQ(g.width, 80);
        EXPECT_EQ(g.height, 60);
        EXPECT_TRUE(g.loops);
        // True for both looks with --aa 1. Supersampling with --aa 3 blends more colours than a
        // GIF palette may hold, so that look is judged by its mean error alone.
        const bool exact = std::string(look).find("--aa 1") != std::string::npos;
        for (int f = 0; f < 5; ++f) {
            char name[32];
            std::snprintf(name, sizeof name, "f_%04d.png", f);
            Image png = read_png(file(name));
            EXPECT_EQ(g.delays[f], 7);
            double error = 0;
            for (size_t i = 0; i < png.pixels.size(); ++i) {
                // A transparent pixel has no colour to compare; it only has to use the transparent
                // index in the GIF as well.
                if (png.has_alpha && png.alpha[i] == 0) {
                    ASSERT_EQ(g.frames[f][i], -1) << i;
                    continue;
                }
                ASSERT_GE(g.frames[f][i], 0);
                uint32_t a = png.pixels[i], b = uint32_t(g.frames[f][i]);
                if (exact) {
                    ASSERT_EQ(a, b) << f << " " << i;  // few colours: the GIF is lossless
                }
                // Shifts of 0, 8 and 16 take blue, green and red in turn.
                for (int s = 0; s < 24; s += 8)
                    error += std::abs(int(a >> s & 0xff) - int(b >> s & 0xff));
            }
            // The mean difference per channel must stay under 3 of 255 levels. For 80 x 60 pixels
            // that is a sum below 43200.
            EXPECT_LT(error / (3 * png.pixels.size()), 3.0);
        }
    }
    EXPECT_EQ(run("bracket.stl -o one.gif").status, 2);  // a GIF needs frames
}

TEST_F(Features, JpegFramesAndWebpTurntablesAreThePngFrames) {
    ASSERT_EQ(run("bracket.stl --frames 3 -s 80x60 --jobs 2 -o f.png").status, 0);
    ASSERT_EQ(run("bracket.stl --frames 3 -s 80x60 --jobs 2 -o f.jpg --jpeg-quality 95").status, 0);
    Outcome r = run("bracket.stl --frames 3 -s 80x60 --jobs 2 -o spin.webp --delay 70");
    ASSERT_EQ(r.status, 0) << r.err;
    const Animation webp = read_webp(file("spin.webp").string());
    ASSERT_EQ(webp.frames.size(), 3u);
    EXPECT_EQ(webp.loops, 0u);  // forever
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        char name[32];
        std::snprintf(name, sizeof name, "f_%04d", f);
        const Image png = read_png(file(std::string(name) + ".png"));
        EXPECT_EQ(differing_pixels(webp.frames[f], png), 0);  // lossless
        EXPECT_EQ(webp.times[f], 70 * (f + 1));
        const Image jpeg = read_jpeg(file(std::string(name) + ".jpg").string());
        ASSERT_EQ(jpeg.width, 80);
        ASSERT_EQ(jpeg.height, 60);
        double error = 0;
        for (size_t i = 0; i < png.pixels.size(); ++i)
            for (int s = 0; s < 24; s += 8)
                error += std::abs(int(png.pixels[i] >> s & 0xff) - int(jpeg.pixels[i] >> s & 0xff));
        EXPECT_LT(error / (3 * png.pixels.size()), 4.0);
    }
    EXPECT_EQ(run("bracket.stl --transparent -o t.jpg").status, 2);  // JPEG has no alpha
}

// The peak resident memory of one run of the tool, in bytes.
int64_t peak_memory(const std::vector<std::string> &args) {
    std::vector<char *> argv{const_cast<char *>(VV_RENDER_TOOL)};
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, VV_RENDER_TOOL, nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    struct rusage use {};
    if (wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return int64_t(use.ru_maxrss) * 1024;
}

TEST_F(Features, GifTurntableHoldsAFewFramesNotAll) {
    // Each frame is written once it is drawn and quantised, so 48 frames
    // take about what 4 do; held until the end, as they once were, 48
    // frames of 512 x 512 took their 48 MiB of pixels more.
    auto peak = [&](int frames) {
        return peak_memory({file("bracket.stl").string(), "-s", "512x512", "--jobs", "1",
                            "--frames", std::to_string(frames), "-o", file("m.gif").string()});
    };
    const int64_t few = peak(4), many = peak(48);
    ASSERT_GT(few, 0);
    ASSERT_GT(many, 0);
    EXPECT_LT(many - few, int64_t{48} * 512 * 512 * 4 / 4) << few << " " << many;
    EXPECT_EQ(read_gif(file("m.gif")).frames.size(), 48u);
}

TEST_F(Features, ThumbnailIsSquareFittedAndTransparent) {
    Image t = render("--thumbnail 128 bracket.stl", "t.png");
    ASSERT_EQ(t.width, 128);
    ASSERT_EQ(t.height, 128);
    ASSERT_TRUE(t.has_alpha);
    for (auto [x, y] : {std::pair{0, 0}, {127, 0}, {0, 127}, {127, 127}}) EXPECT_EQ(t.alpha_at(x, y), 0);
    Box b = covered(t);
    EXPECT_GE(std::max(b.width(), b.height()), 110);
    // A background asked for is drawn; a size is refused, not ignored.
    Image on_red = render("--thumbnail 64 --background ff0000 bracket.stl", "red.png");
    EXPECT_EQ(on_red.width, 64);
    EXPECT_FALSE(on_red.has_alpha);
    EXPECT_EQ(on_red.at(0, 0), 0xff0000u);
    Outcome sized = run("--thumbnail 64 -s 32x32 bracket.stl -o s.png");
    EXPECT_EQ(sized.status, 2);
    EXPECT_EQ(sized.err, "vivavoru61-render: --thumbnail 64 sets the size; -s does not apply\n");
}

// The thumbnailer entry of an install to a prefix of its own, run the way a
// file manager runs it: each field code replaced by the quoted name, the line
// then split by the shell.  Its command is the one that install put there,
// not one under the prefix the build was configured with.
TEST_F(Features, InstalledThumbnailerEntryRunsOnAwkwardNames) {
    const fs::path prefix = file("prefix");
    ASSERT_EQ(shell("cmake --install '" VV_BUILD_DIR "' --prefix '" + prefix.string() + "'").status, 0);
    std::string entry = slurp(prefix / "share/thumbnailers/vivavoru61-render.thumbnailer");
    ASSERT_NE(entry.find("[Thumbnailer Entry]\n"), std::string::npos);
    for (const char *type : {"model/stl;", "model/obj;", "application/x-tgif;", "model/3mf;",
                             "model/x-ply;", "model/x-off;"})
        EXPECT_NE(entry.find(type), std::string::npos) << type;
    auto exec_at = entry.find("\nExec=");
    ASSERT_NE(exec_at, std::string::npos);
    std::string exec = entry.substr(exec_at + 6, entry.find('\n', exec_at + 6) - exec_at - 6);
    const std::string program = exec.substr(0, exec.find(' '));
    EXPECT_EQ(program, (prefix / "bin/vivavoru61-render").string());
    EXPECT_NE(entry.find("\nTryExec=" + program + "\n"), std::string::npos);

    fs::create_directory(file("thumb dir"));
    fs::copy_file(file("bracket.stl"), file("my br\xc3\xa4" "cket \xe2\x9c\x93 it's.stl"));
    auto quote = [](const std::string &s) {
        std::string q = "'";
        for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    };
    std::string line;
    for (size_t i = 0; i < exec.size(); ++i) {
        if (exec[i] == '%' && i + 1 < exec.size()) {
            char code = exec[++i];
            line += code == 's'   ? "256"
                    : code == 'i' ? quote(file("my br\xc3\xa4" "cket \xe2\x9c\x93 it's.stl").string())
                    : code == 'o' ? quote(file("thumb dir/\xc3\xb6ut put.png").string())
                    : code == 'u' ? quote("file://" + file("x").string())
                                  : std::string("%") + code;
        } else {
            line += exec[i];
        }
    }
    Outcome r = shell(line);
    ASSERT_EQ(r.status, 0) << line << "\n" << r.err;
    Image t = read_png(file("thumb dir/\xc3\xb6ut put.png"));
    EXPECT_EQ(t.width, 256);
    EXPECT_EQ(t.height, 256);
    EXPECT_TRUE(t.has_alpha);
}

// Compression must not alter a pixel, so the three pictures are compared first and then their
// sizes.
TEST_F(Features, PngLevelsChangeTheSizeNotThePixels) {
    Image fast = render("bracket.stl -s 320x240", "fast.png");
    Image none = render("bracket.stl -s 320x240 --png-level 0", "none.png");
    Image best = render("bracket.stl -s 320x240 --png-level 9", "best.png");
    EXPECT_EQ(differing_pixels(fast, none), 0);
    EXPECT_EQ(differing_pixels(fast, best), 0);
    // Equality is allowed, as the default level may already pack this picture as tightly as level
    // 9.
    EXPECT_LE(fs::file_size(file("best.png")), fs::file_size(file("fast.png")));
    // Level 0 stores the pixels uncompressed, at least 320 x 240 x 3 = 230400 bytes, while large
    // even areas compress to far less than a quarter.
    EXPECT_LT(fs::file_size(file("fast.png")), fs::file_size(file("none.png")) / 4);
}

}  // namespace
