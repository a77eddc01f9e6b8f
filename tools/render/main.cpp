// SPDX-License-Identifier: MIT
// vivavoru61-render: draws mesh files, scene files or the built-in scene
// into PNG images or an animated GIF, with the library's frame sequence.
#include <fcntl.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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
#include "jpeg_output.h"
#include "jobs.h"
#include "mesh_import.h"
#include "options.h"
#include "output_folder.h"
#include "png_output.h"
#include "progress.h"
#include "ramp.h"
#include "scene.h"
#include "scene_file.h"
#include "stats_report.h"
#include "stdin_input.h"
#include "stl_check.h"
#include "thumbnail.h"
#include "up_axis.h"
#include "view.h"
#include "webp_output.h"
#include "vivavoru61.h"

namespace render {
namespace {

using clock = std::chrono::steady_clock;

double ms_since(clock::time_point start) {
    return std::chrono::duration<double, std::milli>(clock::now() - start).count();
}

void warn(const std::string &what) {
    write_visible(STDERR_FILENO, "vivavoru61-render: warning: " + what + "\n");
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
    d.ramp = o.colour          ? colour_ramp(*o.colour)
             : !o.ramp.empty() ? o.ramp
             : stored          ? stored->ramp
                               : default_model_ramp();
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
            warn(std::string(name) + " has no effect in a " +
                 (perspective ? "perspective" : "parallel") + " view");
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
// header first where the format has one.  The notes say whether the mesh
// bounds a solid.
// The colours of --merge's parts that have none of their own: the clay of
// a single mesh first, then hues far from it and from each other.
const std::vector<uint32_t> part_colours = {0xd89868, 0x6a9ad4, 0x7ab85a, 0xb478c8,
                                            0xe0c050, 0x50b8b0, 0xd86a6a, 0xa0a0a0};

ImportNotes import_bounded(displist *dl, const Options &o, const std::string &input,
                           int32_t radius) {
    const ImportLimits limits{o.max_memory, o.import_timeout};
    if (!o.merge) {
        check_header_claims(input);
        check_stl_whole(input);
        return import_mesh(dl, input, radius, o.up, !o.colour, limits, float(o.crease));
    }
    for (const std::string &part : o.inputs) {
        check_header_claims(part);
        check_stl_whole(part);
    }
    return import_meshes(dl, o.inputs, radius, o.up, !o.colour,
                         o.colour ? std::vector<uint32_t>{} : part_colours, limits,
                         float(o.crease));
}

// The counts and the bounds (in the file's units and axes) --stats reports;
// a mesh was stood on its up axis as it was read.
void count_scene(const displist &dl, uint32_t up, InputStats &stats) {
    stats.points = dl.point_count;
    stats.objects = dl.object_count;
    for (int32_t i = 0; i < dl.object_count; ++i) {
        const uint16_t kind = field<uint16_t>(static_cast<const char *>(dl.objects) +
                                                  size_t(i) * dl.object_size, 0);
        stats.plates += kind == OBJ_PLATE;
        stats.vectors += kind == OBJ_VECTOR;
    }
    for (int32_t i = 0; i < dl.point_count; ++i) {
        float world[3];
        displist_int_to_real(&dl, &world[0], &world[1], &world[2], dl.points[i].x,
                             dl.points[i].y, dl.points[i].z);
        const auto real = from_z_up({world[0], world[1], world[2]}, up);
        for (int k = 0; k < 3; ++k) {
            stats.low[k] = i == 0 ? real[size_t(k)] : std::min(stats.low[k], real[size_t(k)]);
            stats.high[k] = i == 0 ? real[size_t(k)] : std::max(stats.high[k], real[size_t(k)]);
        }
    }
}

// A point of the file (its units and axes; world units for a scene file or
// the built-in scene) in world units, z up.
std::array<double, 3> to_world(const displist &dl, const std::array<double, 3> &p, uint32_t up,
                               bool mesh) {
    if (!mesh) return p;
    const std::array<double, 3> axes = to_z_up(p, up);
    std::array<double, 3> world;
    for (int k = 0; k < 3; ++k) {
        const float origin = k == 0 ? dl.origin_x : k == 1 ? dl.origin_y : dl.origin_z;
        world[size_t(k)] = (axes[size_t(k)] - origin) * dl.scale;
    }
    return world;
}

// --camera-position (and --look-at): the angles that look from the one to
// the other, to the nearest degree, the bounds centred on the point looked
// at, and in perspective the eye's distance; in the parallel view the pan
// that puts that point in the middle.  The camera was placed, so the view
// is not fitted unless --fit asks.
void place_camera(Scene &scene, Options &o, uint32_t up, bool mesh) {
    displist &dl = *scene.dl;
    const auto eye = to_world(dl, *o.camera_position, up, mesh);
    const std::array<double, 3> centre = {scene.bounds.centre[0], scene.bounds.centre[1],
                                          scene.bounds.centre[2]};
    const auto at = o.look_at ? to_world(dl, *o.look_at, up, mesh) : centre;
    const double dx = at[0] - eye[0], dy = at[1] - eye[1], dz = at[2] - eye[2];
    const double across = std::hypot(dx, dy), far = std::hypot(across, dz);
    if (!(far > 0.5)) throw usage_error("--camera-position is the point it looks at");
    constexpr double degrees = 180 / M_PI;
    o.rotate = int(std::lround(std::atan2(dx, dy) * degrees));
    o.elevate = int(std::lround(std::atan2(-dz, across) * degrees));
    if (!o.fit) o.fit = false;
    for (int k = 0; k < 3; ++k) scene.bounds.centre[k] = at[size_t(k)];
    scene.bounds.eye_distance = far;
    if ((dl.flags & DL_PERSPECTIVE) || o.pan) return;
    const double r = *o.rotate / degrees, e = *o.elevate / degrees;
    const double depth = at[0] * std::sin(r) + at[1] * std::cos(r);
    auto clamp = [](double v) { return int32_t(std::lround(std::clamp(v, -18500.0, 18500.0))); };
    displist_set_pan(&dl, clamp(at[0] * std::cos(r) - at[1] * std::sin(r)),
                     clamp(depth * std::sin(e) + at[2] * std::cos(e)));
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
DrawSettings build_scene(Scene &scene, Options &o, const std::string &input,
                         InputStats &stats, ImportNotes &notes) {
    auto start = clock::now();
    scene.dl = displist_create(nullptr);
    if (!scene.dl) throw std::bad_alloc();
    displist *dl = scene.dl;
    std::optional<DrawSettings> stored;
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
            notes = import_bounded(dl, o, input, radius);
        scene.closed = notes.closed;
    }
    stats.read_ms = ms_since(start);
    if (o.stats != StatsFormat::none) count_scene(*dl, notes.up, stats);
    if (o.camera_position) place_camera(scene, o, notes.up, !input.empty() && !scene.from_file);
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
                                    VVF_DEFAULT_MAX_WINDOW / std::max(scene.width, scene.height)));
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
InputOutputs register_outputs(OutputFolders &folders, OutputSet &set, const Options &o,
                              const std::string &output) {
    InputOutputs out;
    // Frames are numbered files; a device or FIFO would get names beside it.
    struct stat st;
    if (o.frames > 1 && !is_animation(output) && stat(output.c_str(), &st) == 0 &&
        (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)))
        throw usage_error("--frames " + std::to_string(o.frames) + ": the device or FIFO " +
                          output + " takes a single image");
    folders.make_for(output);
    if (is_animation(output))
        out.frames.push_back(&set.add(output, required_extension(output)));
    else
        for (int f = 0; f < o.frames; ++f)
            out.frames.push_back(
                &set.add(frame_file(output, f, o.frames), required_extension(output)));
    if (!o.save.empty()) {
        folders.make_for(o.save);
        out.saved = &set.add(o.save, ".vvs");
    }
    return out;
}

// The drawers a turntable keeps at once within the memory budget
// (--max-memory, else the default), at least one: each holds its copy of the
// tables, a z-buffer's colour and depth (or the device context's canvas) and
// the supersampled picture, 4 bytes a sample each, and the final picture, 4
// bytes a pixel; a GIF's quantised frames waiting to be written take a byte
// a pixel, `waiting` of them for each drawer.
int workers_within_budget(const Scene &scene, int wanted, int waiting, int64_t max_memory) {
    const int64_t pixels = int64_t(scene.width) * scene.height;
    const int64_t samples = pixels * scene.aa * scene.aa;
    const int64_t tables = int64_t(sizeof(point_rec)) * scene.dl->point_count +
                           int64_t(scene.dl->object_size) * scene.dl->object_count;
    const int64_t each = tables + 12 * samples + (4 + waiting) * pixels;
    const int64_t budget = max_memory ? max_memory : default_memory_budget();
    return int(std::clamp<int64_t>(budget / std::max<int64_t>(1, each), 1, wanted));
}

// One input, all its frames on `threads` threads, each with its own display
// list, each picture drawn by picture_threads threads (0: the cores shared
// among the frames drawn at once).  A failing frame stops the others; the
// caller then commits none of the input's outputs.  What --stats reports
// goes into stats.
void draw_input(const Options &given, const std::string &input, const InputOutputs &out,
                int threads, int picture_threads, bool show_progress, InputStats &stats) {
    Options o = given;  // a placed camera turns into angles and a distance
    stats.input = input.empty() ? "built-in scene" : input;
    Scene scene;
    ImportNotes notes;  // a scene file and the built-in scene are z up, of no file colours
    const DrawSettings draw = build_scene(scene, o, input, stats, notes);
    warn_about_idle_options(o, scene.dl);
    const Camera c = camera_of(scene, o);
    if (out.saved) save_scene_of(scene, o, c, draw, *out.saved);
    Palette palette(draw.ramp, notes.colours);
    std::unique_ptr<FeatureEdges> edges;
    if (o.edges) edges = std::make_unique<FeatureEdges>(*scene.dl, float(o.crease));

    const ImageFormat format = image_format(out.frames[0]->path());
    const bool animation = out.frames.size() == 1 && o.frames > 1;
    // An animation's encoder takes one frame at a time, and four drawers
    // keep it busy: 36 GIF frames at 1024 x 768 took 0.29 s with 4, 0.33 s
    // with 8, 0.56 s with 15 (and 186, 346, 631 MB), 0.78 s with 1, before
    // the frame engine; on it, 0.27 s and 150 MB with 4, 0.62 s with 1.  Its
    // frames wait for their turn as indices (GIF) or pixels (WebP), two a
    // drawer.
    const int wanted = std::max(1, std::min({threads, o.frames, animation ? 4 : o.frames}));
    const int waiting = !animation ? 0 : format == ImageFormat::gif ? 2 : 8;
    // Without --max-memory an animation's drawers hold 2 GiB at most
    // together: past two or so the encoder, not the drawing, sets the pace
    // (100 GIF frames at 4096 x 4096: 2.67 GB peak and 10.6 s with four
    // drawers, 1.32 GB and 15.5 s with two), and each picture already has
    // the cores of the frame engine.
    const int64_t animation_budget = int64_t{2} << 30;
    const int64_t budget = o.max_memory ? o.max_memory
                           : animation   ? std::min(default_memory_budget(), animation_budget)
                                         : 0;
    const int workers = workers_within_budget(scene, wanted, waiting, budget);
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
    // Frames that --stats reports; the palette's samples are not.
    auto draw_frame = [&](int worker, int f, bool counted = true) {
        FrameStats *counts = counted && o.stats != StatsFormat::none ? &stats.frames[f] : nullptr;
        return drawers[worker]->draw(c.rotation + 360 * f / o.frames, c.elevation, c.moved, counts);
    };

    stats.frames.resize(size_t(o.frames));
    Progress progress(o.frames, show_progress && o.frames > 1);
    auto count = [&](int done) { progress.done(done); };
    if (!animation) {
        stats.png_ms.resize(size_t(o.frames));
        rethrow_first(run_jobs(workers, o.frames, [&](int worker, int f) {
            Picture picture = draw_frame(worker, f);
            auto png_start = clock::now();
            store(*out.frames[f], format == ImageFormat::jpeg
                                      ? encode_jpeg(picture, o.jpeg_quality)
                                      : encode_png(picture, o.transparent, o.png_level));
            stats.png_ms[f] = ms_since(png_start);
        }, true, count));
        return;
    }
    const int delay = o.delay.value_or(40);
    if (format == ImageFormat::webp) {
        WebpStream webp(*out.frames[0], scene.width, scene.height, delay, 2 * workers);
        rethrow_first(run_jobs(workers, o.frames, [&](int worker, int f) {
            try {
                webp.reserve(f);
                webp.put(f, draw_frame(worker, f));
            } catch (...) {
                webp.abandon();
                throw;
            }
        }, true, count));
        webp.finish();
        return;
    }

    // A GIF: its palette from up to eight frames spread over the turntable,
    // then every frame quantised as it is drawn and written once the ones
    // before it are.
    auto palette_start = clock::now();
    GifPalette colours(o.transparent);
    const int samples = std::min(8, o.frames);
    rethrow_first(run_jobs(workers, samples, [&](int worker, int s) {
        colours.add(draw_frame(worker, s * o.frames / samples, false));
    }, true, [](int) {}));
    stats.palette_ms = ms_since(palette_start);
    stats.palette_frames = samples;
    GifStream gif_file(*out.frames[0], scene.width, scene.height, colours.choose(),
                       delay, o.transparent, 2 * workers);
    rethrow_first(run_jobs(workers, o.frames, [&](int worker, int f) {
        try {
            gif_file.reserve(f);
            gif_file.put(f, gif_file.quantise(draw_frame(worker, f)));
        } catch (...) {
            gif_file.abandon();
            throw;
        }
    }, true, count));
    gif_file.finish();
}

// True when the image goes to standard output: "-", or a name of what
// standard output is (/dev/stdout, say).
bool image_on_standard_output(const std::string &output) {
    struct stat named, out;
    return output == "-" || (stat(output.c_str(), &named) == 0 && fstat(STDOUT_FILENO, &out) == 0 &&
                             named.st_dev == out.st_dev && named.st_ino == out.st_ino);
}

// --stats, after the drawing: on standard output, or on standard error
// when the image takes standard output.
void report_stats(const Options &o, const std::vector<InputStats> &stats) {
    if (o.stats == StatsFormat::none) return;
    if (o.stats == StatsFormat::json) {
        write_visible(STDERR_FILENO, stats_json(stats));
        return;
    }
    std::string text;
    for (const InputStats &s : stats)
        if (s.error.empty()) text += stats_text(s);
    std::fflush(stdout);
    write_visible(image_on_standard_output(o.output) ? STDERR_FILENO : STDOUT_FILENO, text);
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

// The copy of standard input, named in messages as "-".
std::string stdin_path;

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
    if (o.delay && !(o.frames > 1 && is_animation(o.output)))
        warn("--delay has no effect without --frames and a .gif or .webp output");
    const int threads = o.jobs > 0 ? o.jobs : default_jobs();
    const bool terminal = isatty(STDERR_FILENO);  // --stats prints after the bar is gone
    std::unique_ptr<StdinCopy> copy;
    for (std::string &input : o.inputs)
        if (input == "-") {
            copy = std::make_unique<StdinCopy>(o.format);
            input = stdin_path = copy->path();  // a batch writes it as stdin.png
        }
    const std::vector<std::string> names =
        output_names(o.merge ? std::vector<std::string>{} : o.inputs, o.output);

    // Every output is known before anything is drawn, and its folder made
    // (after the inputs were found readable, so that their faults are
    // reported as theirs).
    OutputFolders folders;
    OutputSet outputs;
    if (o.inputs.size() <= 1 || o.merge) {
        const std::string input = o.inputs.empty() ? "" : o.inputs[0];
        for (const std::string &each : o.inputs) check_readable(each);
        InputOutputs out = register_outputs(folders, outputs, o, names[0]);
        std::vector<InputStats> stats(1);
        draw_input(o, input, out, threads, o.threads, terminal, stats[0]);
        if (o.merge) {
            stats[0].input.clear();
            for (const std::string &each : o.inputs)
                stats[0].input += (stats[0].input.empty() ? "" : " + ") + as_named(each, stdin_path);
        }
        stats[0].input = as_named(stats[0].input, stdin_path);
        outputs.commit();
        folders.keep();
        report_stats(o, stats);
        return 0;
    }

    // A batch: each input on a thread of its own, every failure reported,
    // the outputs of the inputs that succeeded put in place together.
    const int n = static_cast<int>(o.inputs.size());
    std::vector<InputOutputs> out(n);
    std::vector<InputStats> stats(n);
    JobResults results(n);
    for (int i = 0; i < n; ++i) {
        try {
            check_readable(o.inputs[i]);
            out[i] = register_outputs(folders, outputs, o, names[i]);
        } catch (const input_error &) {
            results[i] = std::current_exception();
        }
    }
    Progress progress(n, terminal);
    const int picture_threads = o.threads ? o.threads : std::max(1, default_jobs() / std::min(threads, n));
    JobResults drawn = run_jobs(
        threads, n,
        [&](int, int i) {
            if (!results[i]) draw_input(o, o.inputs[i], out[i], 1, picture_threads, false, stats[i]);
        },
        false, [&](int done) { progress.done(done); });
    int failed = 0;
    for (int i = 0; i < n; ++i) {
        if (!results[i]) results[i] = drawn[i];
        if (!results[i]) continue;
        ++failed;
        stats[i].input = as_named(o.inputs[i], stdin_path);
        stats[i].error = as_named(reason(results[i], o.inputs[i]), stdin_path);
        for (OutputFile *f : out[i].frames) outputs.drop(*f);
        if (out[i].saved) outputs.drop(*out[i].saved);
        std::fprintf(stderr, "vivavoru61-render: %s\n", stats[i].error.c_str());
    }
    outputs.commit();
    if (failed < n) folders.keep();
    if (failed) std::fprintf(stderr, "vivavoru61-render: %d of %d inputs failed\n", failed, n);
    for (int i = 0; i < n; ++i)
        if (stats[i].error.empty()) stats[i].input = as_named(stats[i].input, stdin_path);
    report_stats(o, stats);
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
        std::fprintf(stderr, "vivavoru61-render: %s\n", as_named(e.what(), stdin_path).c_str());
        return exit_input_error;
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "vivavoru61-render: not enough memory\n");
        return exit_input_error;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "vivavoru61-render: %s\n", as_named(e.what(), stdin_path).c_str());
        return exit_input_error;
    }
}
