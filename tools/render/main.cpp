// vivavoru61-render: draws a mesh file, a scene file or the built-in scene
// into a PNG image, with the library's frame sequence.
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "demo_scene.h"
#include "errors.h"
#include "frame.h"
#include "mesh_import.h"
#include "options.h"
#include "png_output.h"
#include "progress.h"
#include "ramp.h"
#include "scene.h"
#include "scene_file.h"
#include "view.h"
#include "vivavoru61.h"
#include "vivavoru61_platform.h"

namespace render {
namespace {

bool is_scene_file(const std::string &path) {
    return path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".vvs") == 0;
}

// A file the importer could not open would only get its generic message.
void check_readable(const std::string &path) {
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) throw input_error(path, std::string("cannot open: ") + std::strerror(errno));
    struct stat st;
    bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    close(fd);
    if (!regular) throw input_error(path, "cannot read: not a regular file");
    if (st.st_size == 0) throw input_error(path, "the file is empty");
}

// The centre and radius of a scene's points, for aiming the camera at it.
Bounds bounds_of(const displist *dl) {
    Bounds b;
    if (dl->point_count == 0) return b;
    double low[3], high[3];
    for (int k = 0; k < 3; ++k) low[k] = INFINITY, high[k] = -INFINITY;
    for (int32_t i = 0; i < dl->point_count; ++i) {
        const point_rec &p = dl->points[i];
        const double v[3] = {double(p.x), double(p.y), double(p.z)};
        for (int k = 0; k < 3; ++k) low[k] = std::min(low[k], v[k]), high[k] = std::max(high[k], v[k]);
    }
    for (int k = 0; k < 3; ++k) b.centre[k] = (low[k] + high[k]) / 2;
    double r2 = 0;
    for (int32_t i = 0; i < dl->point_count; ++i) {
        const point_rec &p = dl->points[i];
        double dx = p.x - b.centre[0], dy = p.y - b.centre[1], dz = p.z - b.centre[2];
        r2 = std::max(r2, dx * dx + dy * dy + dz * dz);
    }
    b.radius = std::max(1.0, std::sqrt(r2));
    return b;
}

// Create, size, angles, settings, then tables, points and objects.
void build_scene(Scene &scene, const Options &o) {
    scene.dl = displist_create(nullptr);
    if (!scene.dl) throw std::bad_alloc();
    displist *dl = scene.dl;
    if (!o.input.empty()) check_readable(o.input);
    if (is_scene_file(o.input)) {
        open_scene(dl, o.input);
        scene.from_file = true;
        scene.bounds = bounds_of(dl);
        apply_settings(dl, o, scene.bounds, true);
    } else {
        scene.bounds.radius = world_radius;
        apply_settings(dl, o, scene.bounds, false);
        aim(dl, o, scene.bounds, o.rotate.value_or(default_rotation),
            o.elevate.value_or(default_elevation), true);
        if (o.input.empty())
            build_demo_scene(dl, world_radius);
        else
            import_mesh(dl, o.input, world_radius, o.z_up);
    }
    if (dl->flags & DL_ZBUFFER) {
        // The z-buffer's planes are sized for the screen; the renderer's
        // screen is its image.
        platform_set_screen_size(dl->width, dl->height);
        scene.zb = zbuffer_init(nullptr, dl->width, dl->height, o.background);
        if (!scene.zb || !scene.zb->color || !scene.zb->depth) throw std::bad_alloc();
        dl->zbuffer = scene.zb;
    }
}

void print_stats(int frame, const FrameStats &s, double png_ms) {
    std::printf("frame %d: %d points, %d plates, %d plates drawn, %d vectors drawn, "
                "%lld pixels written; before_paint %.2f ms, transform %.2f ms, "
                "depth %.2f ms, shade %.2f ms, clip+draw %.2f ms, frame %.2f ms, png %.2f ms\n",
                frame, s.points, s.plates, s.plates_drawn, s.vectors_drawn,
                static_cast<long long>(s.pixels), s.before_paint, s.transform, s.depth,
                s.shade, s.draw, s.total, png_ms);
    std::fflush(stdout);
}

int run(int argc, char **argv) {
    Options o = parse_options(argc, argv);
    if (o.help) {
        std::fputs(usage_text(), stdout);
        return 0;
    }
    if (o.version) {
        std::puts("vivavoru61-render " VIVAVORU61_VERSION_STRING);
        return 0;
    }

    Scene scene;
    build_scene(scene, o);
    displist *dl = scene.dl;
    Palette palette(o.ramp);
    FrameRenderer renderer(*dl, palette, o.cull);
    const bool zbuffered = (dl->flags & DL_ZBUFFER) != 0;
    std::vector<uint32_t> canvas(zbuffered ? 0 : size_t(dl->width) * dl->height);

    // A stored scene keeps its camera unless the command line moves it.
    const bool kept = scene.from_file;
    const bool moved = !kept || o.rotate || o.elevate || o.distance || o.perspective ||
                       o.frames > 1;
    const int32_t rotation = o.rotate.value_or(kept ? dl->rot_angle : default_rotation);
    const int32_t elevation = o.elevate.value_or(kept ? dl->elev_angle : default_elevation);

    Progress progress(o.frames, o.frames > 1 && isatty(STDERR_FILENO) &&
                                    !(o.stats && isatty(STDOUT_FILENO)));
    for (int f = 0; f < o.frames; ++f) {
        aim(dl, o, scene.bounds, rotation + 360 * f / o.frames, elevation, moved);
        FrameStats stats = zbuffered ? renderer.draw_zbuffer(o.stats)
                                     : renderer.draw_device_context(canvas.data(),
                                                                    o.background, o.stats);
        auto png_start = std::chrono::steady_clock::now();
        const uint32_t *pixels = zbuffered ? scene.zb->color : canvas.data();
        write_png(frame_file(o.output, f, o.frames), pixels, dl->width, dl->height, dl->width);
        double png_ms = std::chrono::duration<double, std::milli>(
                            std::chrono::steady_clock::now() - png_start).count();
        if (f == 0 && !o.save.empty()) save_scene(dl, o.save);
        if (o.stats) print_stats(f, stats, png_ms);
        progress.done(f + 1);
    }
    return 0;
}

}  // namespace
}  // namespace render

int main(int argc, char **argv) {
    using namespace render;
    try {
        return run(argc, argv);
    } catch (const usage_error &e) {
        std::fprintf(stderr, "vivavoru61-render: %s\n", e.what());
        return exit_usage_error;
    } catch (const input_error &e) {
        std::fprintf(stderr, "vivavoru61-render: %s\n", e.what());
        return exit_input_error;
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "vivavoru61-render: not enough memory\n");
        return exit_input_error;
    }
}
