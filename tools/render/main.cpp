// SPDX-License-Identifier: MIT
// vivavoru61-render: draws mesh files, scene files or the built-in scene
// into PNG images or an animated GIF, with the library's frame sequence.
#include <fcntl.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

#include "atomic_file.h"
#include "batch.h"
#include "demo_scene.h"
#include "draw.h"
#include "edges.h"
#include "errors.h"
#include "fit.h"
#include "frame.h"
#include "gif_output.h"
#include "input_limits.h"
#include "jobs.h"
#include "mesh_import.h"
#include "options.h"
#include "png_output.h"
#include "progress.h"
#include "ramp.h"
#include "scene.h"
#include "scene_file.h"
#include "thumbnail.h"
#include "view.h"
#include "vivavoru61.h"

namespace render {
namespace {

using clock = std::chrono::steady_clock;

double ms_since(clock::time_point start) {
    return std::chrono::duration<double, std::milli>(clock::now() - start).count();
}

// A line on standard output; whole, when threads print at once.
template <typename... Args>
void print_line(const char *format, Args... args) {
    char line[1024];
    std::snprintf(line, sizeof line, format, args...);
    std::fflush(stdout);
    write_visible(STDOUT_FILENO, line);
}

// The supersampling when --aa is not given; see README.md for the
// measurement that chose it.
constexpr int default_aa = 2;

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
DrawSettings draw_settings(const Options &o, const std::optional<DrawSettings> &stored,
                           bool mesh) {
    DrawSettings d;
    d.ramp = !o.ramp.empty() ? o.ramp : stored ? stored->ramp : default_model_ramp();
    d.background = o.background.value_or(stored ? stored->background : default_background);
    d.cull = o.cull || (stored && stored->cull);
    // Meshes shade smooth; the built-in scene keeps its facets, a scene file
    // its setting.
    d.smooth = !o.flat && (stored ? stored->smooth : mesh);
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
            write_visible(STDERR_FILENO, std::string("vivavoru61-render: warning: ") + name +
                                             " has no effect in a " +
                                             (perspective ? "perspective" : "parallel") + " view\n");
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

// Imports the mesh in a child process within the memory budget and the
// time limit; a file that claims more than it holds is refused by its
// header first where the format has one.  True when the mesh bounds a
// solid.
bool import_bounded(displist *dl, const Options &o, const std::string &input, int32_t radius) {
    check_header_claims(input);
    return import_mesh(dl, input, radius, o.z_up.value_or(z_up_by_format(input)),
                       ImportLimits{o.max_memory, o.import_timeout}, float(o.crease));
}

// Where the frames look from.  A stored scene keeps its camera unless the
// command line moves it.
struct Camera {
    int32_t rotation, elevation;
    bool moved;
};

Camera camera_of(const Scene &scene, const Options &o) {
    const bool kept = scene.from_file;
    Camera c;
    c.moved = !kept || o.rotate || o.elevate || o.distance || o.perspective || o.frames > 1 ||
              o.fit.value_or(false);
    c.rotation = o.rotate.value_or(kept ? scene.dl->rot_angle : default_rotation);
    c.elevation = o.elevate.value_or(kept ? scene.dl->elev_angle : default_elevation);
    return c;
}

// Create, size, angles, settings, then tables, points and objects; then the
// framing, the supersampled size and the z-buffer.  Returns the drawing
// settings of the picture.
DrawSettings build_scene(Scene &scene, const Options &o, const std::string &input) {
    auto start = clock::now();
    scene.dl = displist_create(nullptr);
    if (!scene.dl) throw std::bad_alloc();
    displist *dl = scene.dl;
    std::optional<DrawSettings> stored;
    if (!input.empty()) check_readable(input);
    if (is_scene_file(input)) {
        stored = open_scene(dl, input);
        scene.from_file = true;
        scene.bounds = bounds_of(dl);
        apply_settings(dl, o, scene.bounds, true);
    } else {
        const int32_t radius = scene_radius(o, input.empty());
        scene.bounds.radius = radius;
        apply_settings(dl, o, scene.bounds, false);
        aim(dl, o, scene.bounds, o.rotate.value_or(default_rotation),
            o.elevate.value_or(default_elevation), true);
        if (input.empty())
            build_demo_scene(dl, radius);
        else
            scene.closed = import_bounded(dl, o, input, radius);
    }
    if (o.stats)
        print_line("%s: %d points, %d objects, read in %.2f ms\n",
                    input.empty() ? "built-in scene" : input.c_str(), dl->point_count,
                    dl->object_count, ms_since(start));
    scene.width = dl->width;
    scene.height = dl->height;

    // Meshes fit by default; the built-in scene reaches beyond the view on
    // purpose, and a scene file keeps its stored framing.
    if (o.fit.value_or(!input.empty() && !scene.from_file)) {
        const Camera c = camera_of(scene, o);
        const auto angles = fit_angles(c.rotation, c.elevation, o.frames);
        if (dl->flags & DL_PERSPECTIVE) {
            // The eye keeps the distance it would have (and so the look of
            // the perspective) and the lens zooms, unless the lens is given
            // and the distance free: then the eye comes as near as fits.
            const bool by_lens = !o.lens || o.distance;
            const double d = by_lens ? eye_distance_radii(o, dl->lens) * scene.bounds.radius : 0;
            Framing f = fit_framing(dl, scene.bounds.centre, angles, d, !o.lens);
            // The device context's depth keys are exact only as near as the
            // scene's scale was chosen for: the eye comes no farther.
            if (!by_lens && !(dl->flags & DL_ZBUFFER))
                f.eye_distance = std::min(f.eye_distance,
                                          eye_distance_radii(o, dl->lens) * scene.bounds.radius);
            scene.bounds.eye_distance = f.eye_distance;
            scene.bounds.eye_shift[0] = f.shift_x;
            scene.bounds.eye_shift[1] = f.shift_z;
            if (f.lens) dl->lens = f.lens;
        } else {
            Framing f = fit_framing(dl, scene.bounds.centre, angles, 0, false);
            if (!o.view_size) displist_set_view_size(dl, f.view_size);
            if (!o.pan) displist_set_pan(dl, f.pan_x, f.pan_z);
        }
    }

    // Supersampling within the library's largest window.
    scene.aa = std::max(1, std::min(o.aa.value_or(default_aa),
                                    8192 / std::max(scene.width, scene.height)));
    displist_set_size(dl, scene.width * scene.aa, scene.height * scene.aa);
    DrawSettings draw = draw_settings(o, stored, !input.empty() && !scene.from_file);
    // A solid shows no back face: culling them loses nothing, and keeps
    // their shades out of the smooth shading of the outline's points.
    if (scene.closed && !o.flat) draw.cull = true;
    if (dl->flags & DL_ZBUFFER) attach_zbuffer(scene, draw.background);
    return draw;
}

// The scene as drawn for frame 0, at the picture's size.
void save_scene_of(Scene &scene, const Options &o, const Camera &c, const DrawSettings &draw,
                   OutputFile &file) {
    displist *dl = scene.dl;
    aim(dl, o, scene.bounds, c.rotation, c.elevation, c.moved);
    displist_set_size(dl, scene.width, scene.height);
    save_scene(dl, draw, file);
    displist_set_size(dl, scene.width * scene.aa, scene.height * scene.aa);
}

void print_stats(int frame, const FrameStats &s, double png_ms) {
    print_line("frame %d: %d points, %d plates, %d plates drawn, %d vectors drawn, "
                "%lld pixels written; before_paint %.2f ms, transform %.2f ms, "
                "depth %.2f ms, shade %.2f ms, clip+draw %.2f ms, frame %.2f ms, png %.2f ms\n",
                frame, s.points, s.plates, s.plates_drawn, s.vectors_drawn,
                static_cast<long long>(s.pixels), s.before_paint, s.transform, s.depth,
                s.shade, s.draw, s.total, png_ms);
}

void store(OutputFile &file, const std::vector<uint8_t> &bytes) {
    file.store(bytes.data(), bytes.size());
}

// The outputs of one input: its frames, or its one GIF, and its scene file.
struct InputOutputs {
    std::vector<OutputFile *> frames;
    OutputFile *saved = nullptr;
};

// Registers the outputs of one input, before anything is drawn, so that a
// target that cannot be written stops the work before it starts.
InputOutputs register_outputs(OutputSet &set, const Options &o, const std::string &output) {
    InputOutputs out;
    // Frames are numbered files; a device or FIFO would get names beside it.
    struct stat st;
    if (o.frames > 1 && !is_gif(output) && stat(output.c_str(), &st) == 0 &&
        (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)))
        throw usage_error("--frames " + std::to_string(o.frames) + ": the device or FIFO " +
                          output + " takes a single image");
    if (is_gif(output))
        out.frames.push_back(&set.add(output, ".gif"));
    else
        for (int f = 0; f < o.frames; ++f)
            out.frames.push_back(&set.add(frame_file(output, f, o.frames), ".png"));
    if (!o.save.empty()) out.saved = &set.add(o.save, ".vvs");
    return out;
}

// One input, all its frames on `threads` threads, each with its own display
// list, each picture drawn by picture_threads threads (0: the cores shared
// among the frames drawn at once).  A failing frame stops the others; the
// caller then commits none of the input's outputs.
void draw_input(const Options &o, const std::string &input, const InputOutputs &out,
                int threads, int picture_threads, bool show_progress) {
    Scene scene;
    const DrawSettings draw = build_scene(scene, o, input);
    warn_about_idle_options(o, scene.dl);
    const Camera c = camera_of(scene, o);
    if (out.saved) save_scene_of(scene, o, c, draw, *out.saved);
    Palette palette(draw.ramp);
    std::unique_ptr<FeatureEdges> edges;
    if (o.edges) edges = std::make_unique<FeatureEdges>(*scene.dl, float(o.crease));

    const int workers = std::max(1, std::min(threads, o.frames));
    FrameLook look;
    look.cull = draw.cull;
    // Every face shaded from the side it is seen from, unless flat.
    look.smooth = draw.smooth;
    look.two_sided = !o.flat;
    look.threads = picture_threads ? picture_threads : std::max(1, default_jobs() / workers);
    std::vector<std::unique_ptr<Drawer>> drawers;
    for (int w = 0; w < workers; ++w)
        drawers.push_back(
            std::make_unique<Drawer>(scene, w > 0, o, draw, palette, edges.get(), look));

    const bool gif = out.frames.size() == 1 && o.frames > 1;
    std::vector<Picture> gif_frames(gif ? o.frames : 0);
    Progress progress(o.frames, show_progress && o.frames > 1);
    auto frame = [&](int worker, int f) {
        FrameStats stats;
        Picture picture = drawers[worker]->draw(c.rotation + 360 * f / o.frames, c.elevation,
                                                c.moved, o.stats ? &stats : nullptr);
        auto png_start = clock::now();
        if (gif)
            gif_frames[f] = std::move(picture);
        else
            store(*out.frames[f], encode_png(picture, o.transparent, o.png_level));
        if (o.stats) print_stats(f, stats, gif ? 0.0 : ms_since(png_start));
    };
    rethrow_first(run_jobs(workers, o.frames, frame, true, [&](int done) { progress.done(done); }));
    if (gif) {
        auto gif_start = clock::now();
        store(*out.frames[0], encode_gif(gif_frames, o.delay, o.transparent));
        if (o.stats) print_line("gif: %d frames in %.2f ms\n", o.frames, ms_since(gif_start));
    }
}

// The message of a failed input, as the tool prints it.
std::string reason(const std::exception_ptr &failure, const std::string &input) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc &) {
        return (input.empty() ? "built-in scene" : input) + ": not enough memory";
    } catch (const std::exception &e) {
        return e.what();
    }
}

int run(int argc, char **argv) {
    Options o = parse_options(argc, argv);
    if (o.help) {
        std::fputs(usage_text(*o.help), stdout);
        return 0;
    }
    if (o.version) {
        std::puts("vivavoru61-render " VIVAVORU61_VERSION_STRING);
        return 0;
    }
    apply_thumbnail(o);
    const int threads = o.jobs > 0 ? o.jobs : default_jobs();
    const bool terminal = isatty(STDERR_FILENO) && !(o.stats && isatty(STDOUT_FILENO));
    const std::vector<std::string> names = output_names(o.inputs, o.output);

    // Every output is known before anything is drawn.
    OutputSet outputs;
    if (o.inputs.size() <= 1) {
        InputOutputs out = register_outputs(outputs, o, names[0]);
        draw_input(o, o.inputs.empty() ? "" : o.inputs[0], out, threads, o.threads, terminal);
        outputs.commit();
        return 0;
    }

    // A batch: each input on a thread of its own, every failure reported,
    // the outputs of the inputs that succeeded put in place together.
    const int n = static_cast<int>(o.inputs.size());
    std::vector<InputOutputs> out(n);
    JobResults results(n);
    for (int i = 0; i < n; ++i) {
        try {
            out[i] = register_outputs(outputs, o, names[i]);
        } catch (const input_error &) {
            results[i] = std::current_exception();
        }
    }
    Progress progress(n, terminal);
    const int picture_threads = o.threads ? o.threads : std::max(1, default_jobs() / std::min(threads, n));
    JobResults drawn = run_jobs(
        threads, n,
        [&](int, int i) {
            if (!results[i]) draw_input(o, o.inputs[i], out[i], 1, picture_threads, false);
        },
        false, [&](int done) { progress.done(done); });
    int failed = 0;
    for (int i = 0; i < n; ++i) {
        if (!results[i]) results[i] = drawn[i];
        if (!results[i]) continue;
        ++failed;
        for (OutputFile *f : out[i].frames) outputs.drop(*f);
        if (out[i].saved) outputs.drop(*out[i].saved);
        std::fprintf(stderr, "vivavoru61-render: %s\n", reason(results[i], o.inputs[i]).c_str());
    }
    outputs.commit();
    if (failed) std::fprintf(stderr, "vivavoru61-render: %d of %d inputs failed\n", failed, n);
    return failed ? exit_input_error : 0;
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
    } catch (const std::exception &e) {
        std::fprintf(stderr, "vivavoru61-render: %s\n", e.what());
        return exit_input_error;
    }
}
