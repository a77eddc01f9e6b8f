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
#include <optional>
#include <vector>

#include "demo_scene.h"
#include "errors.h"
#include "atomic_file.h"
#include "frame.h"
#include "input_limits.h"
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
// The kind is checked before the open, and the open does not wait, so a
// FIFO is refused at once instead of blocking for a writer.
void check_readable(const std::string &path) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        throw input_error(path, "cannot read: not a regular file");
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw input_error(path, std::string("cannot open: ") + std::strerror(errno));
    bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    close(fd);
    if (!regular) throw input_error(path, "cannot read: not a regular file");
    if (st.st_size == 0) throw input_error(path, "the file is empty");
}

// The colours and culling of the picture: the command line's, else those a
// scene file stored after its scene, else the defaults.
DrawSettings draw_settings(const Options &o, const std::optional<DrawSettings> &stored) {
    DrawSettings d;
    d.ramp = !o.ramp.empty() ? o.ramp : stored ? stored->ramp : default_model_ramp();
    d.background = o.background.value_or(stored ? stored->background : default_background);
    d.cull = o.cull || (stored && stored->cull);
    return d;
}

// Options that change nothing in the view drawn get a warning (the view of
// a scene file is known only once it is read, so they are no usage error).
void warn_about_idle_options(const Options &o, const displist *dl) {
    const bool perspective = (dl->flags & DL_PERSPECTIVE) != 0;
    const std::pair<bool, const char *> idle[] = {
        {o.lens && !perspective, "--lens"},
        {o.distance && !perspective, "--distance"},
        {o.view_size && perspective, "--view-size"},
        {o.pan && perspective, "--pan"},
    };
    for (const auto &[unused, name] : idle)
        if (unused)
            std::fprintf(stderr, "vivavoru61-render: warning: %s has no effect in a %s view\n",
                         name, perspective ? "perspective" : "parallel");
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

// Imports the mesh within the memory budget: a file that claims more than
// it holds is refused by its header where the format has one, else by the
// budget as soon as the importer asks for too much.
void import_bounded(displist *dl, const Options &o, int32_t radius) {
    check_header_claims(o.input);
    try {
        QuietImporter quiet;
        import_mesh(dl, o.input, radius, o.z_up);
    } catch (const std::bad_alloc &) {
        int64_t budget = o.max_memory ? o.max_memory : default_memory_budget();
        throw input_error(o.input, "the import needs more than the memory budget of " +
                                       std::to_string(budget >> 20) + " MiB (--max-memory)");
    }
}

// Create, size, angles, settings, then tables, points and objects.  Returns
// the drawing settings a scene file stored.
std::optional<DrawSettings> build_scene(Scene &scene, const Options &o) {
    scene.dl = displist_create(nullptr);
    if (!scene.dl) throw std::bad_alloc();
    displist *dl = scene.dl;
    std::optional<DrawSettings> stored;
    if (!o.input.empty()) check_readable(o.input);
    if (is_scene_file(o.input)) {
        stored = open_scene(dl, o.input);
        scene.from_file = true;
        scene.bounds = bounds_of(dl);
        apply_settings(dl, o, scene.bounds, true);
    } else {
        const int32_t radius = scene_radius(o, o.input.empty());
        scene.bounds.radius = radius;
        apply_settings(dl, o, scene.bounds, false);
        aim(dl, o, scene.bounds, o.rotate.value_or(default_rotation),
            o.elevate.value_or(default_elevation), true);
        if (o.input.empty())
            build_demo_scene(dl, radius);
        else
            import_bounded(dl, o, radius);
    }
    if (dl->flags & DL_ZBUFFER) {
        // The z-buffer's planes are sized for the screen; the renderer's
        // screen is its image.
        platform_set_screen_size(dl->width, dl->height);
        scene.zb = zbuffer_init(nullptr, dl->width, dl->height,
                                draw_settings(o, stored).background);
        if (!scene.zb || !scene.zb->color || !scene.zb->depth) throw std::bad_alloc();
        dl->zbuffer = scene.zb;
    }
    return stored;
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

    limit_memory(o.max_memory);

    // Every output is known before anything is drawn, so a target that
    // cannot be written stops the run before the work.
    OutputSet outputs;
    std::vector<OutputFile *> frames;
    for (int f = 0; f < o.frames; ++f)
        frames.push_back(&outputs.add(frame_file(o.output, f, o.frames), ".png"));
    OutputFile *saved = o.save.empty() ? nullptr : &outputs.add(o.save, ".vvs");

    Scene scene;
    const DrawSettings draw = draw_settings(o, build_scene(scene, o));
    displist *dl = scene.dl;
    warn_about_idle_options(o, dl);
    Palette palette(draw.ramp);
    FrameRenderer renderer(*dl, palette, draw.cull);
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
                                                                    draw.background, o.stats);
        auto png_start = std::chrono::steady_clock::now();
        const uint32_t *pixels = zbuffered ? scene.zb->color : canvas.data();
        write_png(*frames[f], pixels, dl->width, dl->height, dl->width);
        double png_ms = std::chrono::duration<double, std::milli>(
                            std::chrono::steady_clock::now() - png_start).count();
        if (f == 0 && saved) save_scene(dl, draw, *saved);
        if (o.stats) print_stats(f, stats, png_ms);
        progress.done(f + 1);
    }
    outputs.commit();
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
