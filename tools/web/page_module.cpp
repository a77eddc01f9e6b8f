// SPDX-License-Identifier: MIT
// The module of the page (web/): a mesh file or the built-in scene drawn as
// the render tool draws it, into the module's memory, for the page to put
// on its canvas.  The tool's own code is compiled in from tools/render (its
// defaults, the mesh radius, the fit, the palette, the built-in scene, the
// outline and its drawer, which draws with vvf_frame_draw and filters the
// supersampled picture down), so that a picture here has the bytes of the
// tool's PNG of the same file, view and size.
//
// The page calls the page_ functions below from JavaScript, one at a time;
// the picture is RGBA, width x height, at page_pixels().
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "demo_scene.h"
#include "draw.h"
#include "edges.h"
#include "file_colours.h"
#include "fit.h"
#include "frame.h"
#include "mesh_file.h"
#include "mesh_load.h"
#include "options.h"
#include "page_module.h"
#include "ramp.h"
#include "scene.h"
#include "view.h"
#include "vivavoru61_frame.h"
#include "vivavoru61_platform.h"

namespace {

// The tool's supersampling without --aa (tools/render/main.cpp).
constexpr int default_aa = 2;

// What the page asks for.
struct Settings {
    int32_t width = 800, height = 600;
    bool perspective = false, flat = false, edges = false, transparent = false;
    int32_t aa = default_aa;
    uint32_t background = render::default_background;
};

struct Page {
    render::Options options;  // the tool's options for the settings
    render::Scene scene;
    std::unique_ptr<render::Palette> palette;
    std::unique_ptr<render::FeatureEdges> edges;
    std::unique_ptr<render::Drawer> drawer;  // refers to all of the above
    meshfile::Mesh mesh;      // kept: a change of projection loads it anew
    std::string mesh_name;    // empty: the built-in scene
    int32_t lens = 0;         // the lens before any fit, which each fit starts from
    Settings settings;
    std::vector<uint32_t> file_colours;  // the colours of values material_count and on
    std::vector<uint8_t> rgba;
    std::string message;
    double frame_ms = 0;
    std::vector<uint8_t> input;
};

Page &page() {
    static Page p;
    return p;
}

// The tool's options for what the page shows: the size, the projection,
// the look and the colours; the view is aimed per frame.
render::Options options_of(const Settings &s) {
    render::Options o;
    o.width = s.width;
    o.height = s.height;
    o.perspective = s.perspective;
    o.flat = s.flat;
    o.aa = s.aa;
    o.background = s.background;
    o.transparent = s.transparent;
    o.edges = s.edges;
    return o;
}

// The colours of the mesh's faces as the tool takes them from a file
// (file_colours.h): each face the mean of its vertices' colours.
render::FaceColours colours_of(const meshfile::Mesh &m) {
    if (m.vertex_colours.empty()) return {};
    render::ImportedMesh im;
    im.positions = m.positions;
    im.vertex_colours = m.vertex_colours;
    for (size_t f = 0; f + 2 < m.faces.size(); f += 3) {
        if (m.faces[f + 2] == VVF_NO_INDEX)
            im.lines.insert(im.lines.end(), {m.faces[f], m.faces[f + 1]});
        else
            im.triangles.insert(im.triangles.end(), m.faces.begin() + f, m.faces.begin() + f + 3);
    }
    return render::face_colours(im);
}

// The tool's build_scene and draw_input (tools/render/main.cpp) for a mesh
// or the built-in scene: settings, the points and plates, the z-buffer at
// the supersampled size, the palette, the outline and how the frames look.
// The framing comes with each frame (aim_frame).
bool build(Page &p) {
    render::Scene &scene = p.scene;
    p.drawer.reset();
    p.edges.reset();
    displist_destroy(&scene.dl);
    zbuffer_destroy(&scene.zb);
    scene.bounds = render::Bounds{};
    p.options = options_of(p.settings);
    const render::Options &o = p.options;
    const bool built_in = p.mesh_name.empty();
    scene.dl = displist_create(nullptr);
    if (!scene.dl) return p.message = "not enough memory", false;
    displist *dl = scene.dl;
    const int32_t radius = render::scene_radius(o, built_in);
    scene.bounds.radius = radius;
    render::apply_settings(dl, o, scene.bounds, false);
    p.lens = dl->lens;
    render::aim(dl, o, scene.bounds, render::default_rotation, render::default_elevation, true);
    scene.closed = false;
    p.file_colours.clear();
    if (built_in) {
        render::build_demo_scene(dl, radius);
    } else {
        const render::FaceColours colours = colours_of(p.mesh);
        std::vector<int32_t> value1;
        for (int32_t v : colours.values)
            value1.push_back(v >= 0 ? render::material_count + v : render::material_model);
        vvf_mesh_info info;
        if (meshfile::load_into(dl, p.mesh, meshfile::z_up_by_name(p.mesh_name), radius,
                                float(o.crease), &info, value1) < 0)
            return p.message = meshfile::load_message(info.error), false;
        scene.closed = info.closed != 0;
        p.file_colours = colours.colours;
    }
    scene.width = dl->width;
    scene.height = dl->height;
    scene.aa = std::max(1, std::min(p.settings.aa, 8192 / std::max(scene.width, scene.height)));
    displist_set_size(dl, scene.width * scene.aa, scene.height * scene.aa);

    render::DrawSettings draw;
    draw.ramp = render::default_model_ramp();
    draw.background = *o.background;
    draw.smooth = !o.flat && !built_in;  // meshes shade smooth, the built-in scene keeps its facets
    draw.cull = scene.closed && !o.flat;  // a solid shows no back face
    // The tool's attach_zbuffer, with a message where it would throw.
    platform_set_screen_size(dl->width, dl->height);
    scene.zb = zbuffer_init(nullptr, dl->width, dl->height, draw.background);
    if (!scene.zb || !scene.zb->color || !scene.zb->depth)
        return p.message = "not enough memory for a picture of this size", false;
    dl->zbuffer = scene.zb;

    p.palette = std::make_unique<render::Palette>(draw.ramp, p.file_colours);
    if (o.edges) p.edges = std::make_unique<render::FeatureEdges>(*dl, float(o.crease));
    render::FrameLook look;
    look.cull = draw.cull;
    look.smooth = draw.smooth;
    look.two_sided = !o.flat;
    look.threads = 1;  // the page's one thread
    p.drawer = std::make_unique<render::Drawer>(scene, false, o, draw, *p.palette, p.edges.get(), look);
    p.rgba.resize(size_t(scene.width) * scene.height * 4);
    return true;
}

// The framing of one frame.  A mesh is fitted at its angles as the tool
// fits it (at the picture's size, before the supersampling), then zoomed:
// the parallel view size or the perspective lens divided or multiplied by
// `zoom`.  The built-in scene is not fitted (it reaches past the view on
// purpose); the zoom brings its view or its eye nearer.  The drawer aims the
// camera.
void frame_view(Page &p, int32_t rotation, int32_t elevation, double zoom) {
    render::Scene &scene = p.scene;
    displist *dl = scene.dl;
    const render::Options &o = p.options;
    const bool perspective = (dl->flags & DL_PERSPECTIVE) != 0;
    if (p.mesh_name.empty()) {
        if (perspective)
            scene.bounds.eye_distance = render::eye_distance_radii(o, dl->lens) *
                                        scene.bounds.radius / zoom;
        else
            displist_set_view_size(dl, int32_t(std::lround(2.2 * scene.bounds.radius / zoom)));
        return;
    }
    displist_set_size(dl, scene.width, scene.height);
    const auto angles = render::fit_angles(rotation, elevation, 1);
    if (perspective) {
        dl->lens = p.lens;
        const double d = render::eye_distance_radii(o, dl->lens) * scene.bounds.radius;
        const render::Framing f = render::fit_framing(dl, scene.bounds.centre, angles, d, true);
        scene.bounds.eye_distance = f.eye_distance;
        scene.bounds.eye_shift[0] = f.shift_x;
        scene.bounds.eye_shift[1] = f.shift_z;
        if (f.lens) dl->lens = std::clamp(int32_t(std::lround(f.lens * zoom)), 20, 20000);
    } else {
        const render::Framing f = render::fit_framing(dl, scene.bounds.centre, angles, 0, false);
        displist_set_view_size(dl, std::max(1, int32_t(std::lround(f.view_size / zoom))));
        displist_set_pan(dl, f.pan_x, f.pan_z);
    }
    displist_set_size(dl, scene.width * scene.aa, scene.height * scene.aa);
}

}  // namespace

extern "C" {

// Room for a file of n bytes (at most meshfile::max_file_bytes), for the
// page to copy it into; null when it is larger or memory is short.
uint8_t *page_input(uint32_t n) {
    Page &p = page();
    if (n > meshfile::max_file_bytes) return nullptr;
    p.input.assign(n ? n : 1, 0);
    return p.input.data();
}

uint32_t page_max_file_bytes() { return uint32_t(meshfile::max_file_bytes); }

// Reads the n bytes of the input as the mesh file `name` and builds its
// scene; the built-in scene for a null or empty name.  1, or 0 with the
// message at page_message() and the scene before it kept.
int32_t page_open(const char *name, uint32_t n) {
    Page &p = page();
    const std::string file = name ? name : "";
    meshfile::Mesh mesh;
    if (!file.empty()) {
        if (n > p.input.size()) return p.message = "the file was not handed over", 0;
        p.message = meshfile::read_mesh(p.input.data(), n, meshfile::format_of(file), mesh);
        p.input.clear();
        p.input.shrink_to_fit();
        if (!p.message.empty()) return 0;
    }
    std::swap(p.mesh, mesh);
    const std::string previous = p.mesh_name;
    p.mesh_name = file;
    if (build(p)) return p.message.clear(), 1;
    // The previous scene comes back, so the page keeps something to show.
    const std::string why = p.message;
    std::swap(p.mesh, mesh);
    p.mesh_name = previous;
    build(p);
    p.message = why;
    return 0;
}

// The picture's settings; the scene is built anew for them.  1, or 0 with
// the message.
int32_t page_settings(int32_t width, int32_t height, int32_t perspective, int32_t flat,
                      int32_t edges, int32_t aa, int32_t transparent, uint32_t background) {
    Page &p = page();
    Settings &s = p.settings;
    s.width = std::clamp(width, 16, 8192);
    s.height = std::clamp(height, 16, 8192);
    s.perspective = perspective != 0;
    s.flat = flat != 0;
    s.edges = edges != 0;
    s.aa = std::clamp(aa, 1, 8);
    s.transparent = transparent != 0;
    s.background = background & 0xffffff;
    if (!p.scene.dl) return 1;  // page_open builds
    return build(p) ? 1 : 0;
}

// Draws the frame seen from (rotation, elevation) degrees with the zoom, as
// the tool's drawer draws it, and turns it into the RGBA picture.  1, or 0
// with the message.
int32_t page_draw(int32_t rotation, int32_t elevation, double zoom) {
    Page &p = page();
    if (!p.drawer) return p.message = "nothing to draw", 0;
    if (!(zoom > 0.01 && zoom < 100)) zoom = 1;
    frame_view(p, rotation, elevation, zoom);
    render::FrameStats stats;
    const render::Picture picture = p.drawer->draw(rotation, elevation, true, &stats);
    p.frame_ms = stats.total;
    const size_t pixels = size_t(picture.width) * picture.height;
    for (size_t i = 0; i < pixels && 4 * i + 3 < p.rgba.size(); ++i) {
        const uint32_t argb = picture.argb[i];
        p.rgba[4 * i] = uint8_t(argb >> 16);
        p.rgba[4 * i + 1] = uint8_t(argb >> 8);
        p.rgba[4 * i + 2] = uint8_t(argb);
        p.rgba[4 * i + 3] = uint8_t(argb >> 24);
    }
    return 1;
}

uint8_t *page_pixels() { return page().rgba.data(); }
int32_t page_width() { return page().scene.width; }
int32_t page_height() { return page().scene.height; }
// The time of the last frame (the library's frame, the vectors and the
// outline drawn after it), ms.
double page_frame_ms() { return page().frame_ms; }
const char *page_message() { return page().message.c_str(); }

// What the last frame holds: points, plates, plates drawn.
int32_t page_count(int32_t what) {
    const displist *dl = page().scene.dl;
    if (!dl) return 0;
    return what == 0 ? dl->point_count : dl->object_count;
}

}  // extern "C"
