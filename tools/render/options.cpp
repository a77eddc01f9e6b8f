// SPDX-License-Identifier: MIT
#include "options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "errors.h"
#include "ramp.h"

namespace render {
namespace {

const char usage_main[] =
    "usage: vivavoru61-render [options] [INPUT...]\n"
    "\n"
    "Renders each INPUT, a mesh file (OBJ, PLY, STL, 3MF, OFF, ... anything Assimp\n"
    "imports) or a scene file (.vvs), to a PNG image; without INPUT, its built-in\n"
    "scene.  Needs no display and no GPU.\n"
    "\n"
    "  -o, --output FILE     image to write (default render.png), - for standard\n"
    "                        output; several inputs take DIR/ or a pattern with\n"
    "                        {name} (default {name}.png)\n"
    "  -s, --size WxH        image size, 16..8192 each (default 800x600)\n"
    "  -r, --rotate DEG      rotation about the vertical axis, -360..360 (default 30)\n"
    "  -e, --elevate DEG     elevation of the view, -90..90 (default 25)\n"
    "      --frames N        turntable of N images, 1..3600: FILE_0000.png ..., or\n"
    "                        one animated GIF when FILE ends in .gif (default 1)\n"
    "  -j, --jobs N          frames or inputs drawn at once, 1..256 (default: cores)\n"
    "      --threads N       threads on one picture, 1..256 (default: the cores\n"
    "                        shared among the jobs)\n"
    "      --thumbnail SIZE  a SIZE x SIZE thumbnail, 16..1024: fitted, transparent\n"
    "      --stats           print points, plates, pixels and stage times per frame\n"
    "  -h, --help[=GROUP]    this text, or GROUP: view, picture, output\n"
    "      --version         show the version\n"
    "\n"
    "Exit status: 0 success; 1 an input or output failed (a batch still draws\n"
    "the other inputs); 2 bad command line.\n";

const char usage_view[] =
    "View options of vivavoru61-render:\n"
    "\n"
    "      --fit             frame the model's projected bounds with a margin\n"
    "                        (default for meshes; over all frames of a turntable)\n"
    "      --no-fit          frame the bounding sphere instead\n"
    "      --parallel        parallel view (the default)\n"
    "      --perspective     perspective view\n"
    "      --lens N          perspective lens, 20..1000, 100 shows 90 degrees\n"
    "                        (default 200)\n"
    "      --distance R      eye distance in scene radii, 1.1..100 (default: fitted,\n"
    "                        without --fit lens / 75)\n"
    "      --view-size N     parallel view extent in world units, 500..50000\n"
    "                        (default: fitted, without --fit 2.2 radii: 8800 for\n"
    "                        the built-in scene, 39600 for a mesh)\n"
    "      --pan X,Z         parallel pan in world units, -18500..18500 each\n"
    "                        (default: fitted, without --fit 0,0)\n"
    "      --z-up            the mesh's vertical axis is z (default: STL, 3MF, AMF)\n"
    "      --y-up            the mesh's vertical axis is y (default: other meshes)\n"
    "      --light AZ,EL     light azimuth -360..360 and elevation -90..90\n"
    "                        (default 135,-45)\n";

const char usage_picture[] =
    "Picture options of vivavoru61-render:\n"
    "\n"
    "      --background RGB  background colour as RRGGBB (default 1c2026)\n"
    "      --transparent     RGBA, alpha 0 where nothing was drawn (default off)\n"
    "      --ramp RAMP       colours of the shade range, dark to light: grey, clay,\n"
    "                        steel, heat, or RRGGBB:RRGGBB[:...] (default clay)\n"
    "      --aa N            anti-aliasing: draw N x N times larger and average each\n"
    "                        N x N block (box filter), 1..8 (default 2; 1 is off)\n"
    "      --edges [RGB]     outline the feature edges: creases (--crease) and open\n"
    "                        borders (default off; colour default 101418)\n"
    "      --zbuffer         draw through the z-buffer (the default)\n"
    "      --dc              draw through the device context, far to near\n"
    "      --cull            skip back faces in the z-buffer too\n"
    "      --flat            flat shading, back faces darkest (default: meshes\n"
    "                        smooth, every face shaded from the side it is seen)\n"
    "      --crease DEG      faces meeting at more than DEG degrees, 1..180, shade\n"
    "                        apart and --edges outlines them (default 30)\n";

const char usage_output[] =
    "Output options of vivavoru61-render:\n"
    "\n"
    "      --png-level N     PNG compression, 0..9 (default 1: fast; 9 is smallest)\n"
    "      --delay MS        GIF frame delay, 20..10000 ms, steps of 10 (default 40)\n"
    "      --save FILE       store the rendered scene as a scene file (.vvs), with\n"
    "                        the ramp, background and culling after the scene\n"
    "      --max-memory SIZE memory each mesh's importer may take, as 512M or 4G,\n"
    "                        128M..1024G (default half the machine's memory, at\n"
    "                        most 16G)\n"
    "      --import-timeout S  seconds each mesh's importer may take, 1..3600\n"
    "                        (default 30)\n"
    "\n"
    "A batch (several inputs) draws each on its own: -o DIR/ writes DIR/NAME.png,\n"
    "a pattern replaces {name} with the input's name; a failing input is\n"
    "reported and the others are still drawn.  The outputs appear together once\n"
    "all are complete (a batch: those of the inputs that succeeded), or none\n"
    "does, and no temporary file is left; a device or FIFO is written directly.\n"
    "A replaced file keeps its mode, and its owner and group where the user may\n"
    "set them; hard links to it, ACLs and extended attributes are not kept.\n"
    "Options without effect in the view drawn (--lens, --pan, ...) get a warning.\n";

// One option of the table: its names and whether it takes a value.
struct Known {
    const char *long_name;
    char short_name;
    bool takes_value;
};

const Known known[] = {
    {"output", 'o', true},     {"size", 's', true},      {"rotate", 'r', true},
    {"elevate", 'e', true},    {"parallel", 0, false},   {"perspective", 0, false},
    {"lens", 0, true},         {"distance", 0, true},    {"view-size", 0, true},
    {"pan", 0, true},          {"light", 0, true},       {"background", 0, true},
    {"ramp", 0, true},         {"zbuffer", 0, false},    {"dc", 0, false},
    {"cull", 0, false},        {"z-up", 0, false},       {"frames", 0, true},
    {"save", 0, true},         {"stats", 0, false},      {"help", 'h', false},
    {"version", 0, false},     {"fit", 0, false},        {"no-fit", 0, false},
    {"y-up", 0, false},        {"transparent", 0, false}, {"aa", 0, true},
    {"edges", 0, false},       {"jobs", 'j', true},      {"thumbnail", 0, true},
    {"delay", 0, true},        {"png-level", 0, true},   {"max-memory", 0, true},
    {"import-timeout", 0, true},
    {"threads", 0, true},      {"flat", 0, false},       {"crease", 0, true},
};

[[noreturn]] void bad_value(const std::string &option, const std::string &value,
                            const std::string &why) {
    throw usage_error("--" + option + " " + value + ": " + why);
}

// `shown` is the value as given, of which text may be a part.
long to_int(const std::string &option, const std::string &text, const std::string &shown) {
    char *end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno == ERANGE)
        bad_value(option, shown, "not a whole number");
    return v;
}

int int_in(const std::string &option, const std::string &text, long lo, long hi) {
    long v = to_int(option, text, text);
    if (v < lo || v > hi)
        bad_value(option, text, "must be " + std::to_string(lo) + ".." + std::to_string(hi));
    return static_cast<int>(v);
}

// "A,B" (or "AxB" for sizes) as two whole numbers within their ranges.
std::pair<int, int> int_pair(const std::string &option, const std::string &text, char sep,
                             long lo1, long hi1, long lo2, long hi2) {
    auto at = text.find(sep);
    if (at == std::string::npos)
        bad_value(option, text, std::string("expected two numbers separated by '") + sep + "'");
    std::string a = text.substr(0, at), b = text.substr(at + 1);
    if (b.find(sep) != std::string::npos)
        bad_value(option, text, std::string("expected two numbers separated by '") + sep + "'");
    long va = to_int(option, a, text), vb = to_int(option, b, text);
    if (va < lo1 || va > hi1 || vb < lo2 || vb > hi2)
        bad_value(option, text,
                  "must be " + std::to_string(lo1) + ".." + std::to_string(hi1) + sep +
                      std::to_string(lo2) + ".." + std::to_string(hi2));
    return {static_cast<int>(va), static_cast<int>(vb)};
}

double real_in(const std::string &option, const std::string &text, double lo, double hi,
               const char *range) {
    char *end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0')
        bad_value(option, text, "not a number");
    if (!(v >= lo && v <= hi))
        bad_value(option, text, std::string("must be ") + range);
    return v;
}

// A size in bytes written with a suffix M or G (binary units).
int64_t memory_size(const std::string &option, const std::string &text) {
    char unit = text.empty() ? 0 : text.back();
    int shift = unit == 'M' || unit == 'm' ? 20 : unit == 'G' || unit == 'g' ? 30 : 0;
    if (shift == 0) bad_value(option, text, "expected a size such as 512M or 4G");
    long n = to_int(option, text.substr(0, text.size() - 1), text);
    int64_t bytes = int64_t{n} << shift;
    if (n < 0 || n > (int64_t{1} << 40 >> shift) || bytes < (int64_t{128} << 20))
        bad_value(option, text, "must be 128M..1024G");
    return bytes;
}

void apply(Options &o, const std::string &name, const std::string &v) {
    if (name == "output") {
        if (v.empty()) bad_value(name, "''", "empty file name");
        o.output = v;
    } else if (name == "size") {
        auto wh = int_pair(name, v, 'x', 16, 8192, 16, 8192);
        o.width = wh.first;
        o.height = wh.second;
    } else if (name == "rotate") {
        o.rotate = int_in(name, v, -360, 360);
    } else if (name == "elevate") {
        o.elevate = int_in(name, v, -90, 90);
    } else if (name == "parallel" || name == "perspective") {
        o.perspective = name == "perspective";
    } else if (name == "lens") {
        o.lens = int_in(name, v, 20, 1000);
    } else if (name == "distance") {
        o.distance = real_in(name, v, 1.1, 100, "1.1..100");
    } else if (name == "view-size") {
        o.view_size = int_in(name, v, 500, 50000);
    } else if (name == "pan") {
        o.pan = int_pair(name, v, ',', -18500, 18500, -18500, 18500);
    } else if (name == "light") {
        o.light = int_pair(name, v, ',', -360, 360, -90, 90);
    } else if (name == "background") {
        auto c = parse_colour(v);
        if (!c) bad_value(name, v, "expected a colour RRGGBB");
        o.background = *c;
    } else if (name == "ramp") {
        o.ramp = parse_ramp(v);
        if (o.ramp.empty())
            bad_value(name, v, "expected grey, clay, steel, heat or RRGGBB:RRGGBB[:...]");
    } else if (name == "zbuffer" || name == "dc") {
        o.device_context = name == "dc";
    } else if (name == "cull") {
        o.cull = true;
    } else if (name == "z-up" || name == "y-up") {
        o.z_up = name == "z-up";
    } else if (name == "fit" || name == "no-fit") {
        o.fit = name == "fit";
    } else if (name == "transparent") {
        o.transparent = true;
    } else if (name == "aa") {
        o.aa = int_in(name, v, 1, 8);
    } else if (name == "edges") {
        auto c = v.empty() ? std::optional<uint32_t>(default_edge_colour) : parse_colour(v);
        if (!c) bad_value(name, v, "expected a colour RRGGBB");
        o.edges = *c;
    } else if (name == "jobs") {
        o.jobs = int_in(name, v, 1, 256);
    } else if (name == "threads") {
        o.threads = int_in(name, v, 1, 256);
    } else if (name == "flat") {
        o.flat = true;
    } else if (name == "crease") {
        o.crease = int_in(name, v, 1, 180);
    } else if (name == "thumbnail") {
        o.thumbnail = int_in(name, v, 16, 1024);
    } else if (name == "delay") {
        o.delay = int_in(name, v, 20, 10000);
        if (o.delay % 10 != 0) bad_value(name, v, "must be a multiple of 10");
    } else if (name == "png-level") {
        o.png_level = int_in(name, v, 0, 9);
    } else if (name == "frames") {
        o.frames = int_in(name, v, 1, 3600);
    } else if (name == "save") {
        if (v.empty()) bad_value(name, "''", "empty file name");
        o.save = v;
    } else if (name == "max-memory") {
        o.max_memory = memory_size(name, v);
    } else if (name == "import-timeout") {
        o.import_timeout = int_in(name, v, 1, 3600);
    } else if (name == "stats") {
        o.stats = true;
    } else if (name == "help") {
        if (!usage_text(v)) bad_value(name, v, "expected view, picture or output");
        o.help = v;
    } else if (name == "version") {
        o.version = true;
    }
}

const Known *find_long(const std::string &name) {
    for (const Known &s : known)
        if (name == s.long_name) return &s;
    return nullptr;
}

const Known *find_short(char c) {
    for (const Known &s : known)
        if (s.short_name == c) return &s;
    return nullptr;
}

}  // namespace

const char *usage_text(const std::string &group) {
    if (group.empty()) return usage_main;
    if (group == "view") return usage_view;
    if (group == "picture") return usage_picture;
    if (group == "output") return usage_output;
    return nullptr;
}

std::vector<std::string> option_names() {
    std::vector<std::string> names;
    for (const Known &k : known) names.push_back(k.long_name);
    return names;
}

std::vector<std::string> help_groups() { return {"", "view", "picture", "output"}; }

Options parse_options(int argc, const char *const *argv) {
    Options o;
    bool only_files = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (only_files || arg.size() < 2 || arg[0] != '-') {
            o.inputs.push_back(arg);
            continue;
        }
        if (arg == "--") {
            only_files = true;
            continue;
        }
        const Known *option = nullptr;
        std::string value;
        bool has_value = false;
        if (arg[1] == '-') {
            std::string name = arg.substr(2);
            auto eq = name.find('=');
            if (eq != std::string::npos) {
                value = name.substr(eq + 1);
                name.resize(eq);
                has_value = true;
            }
            option = find_long(name);
        } else {
            option = arg.size() == 2 ? find_short(arg[1]) : nullptr;
        }
        if (!option) throw usage_error("unknown option " + arg + " (see --help)");
        if (std::string(option->long_name) == "edges" && !has_value && i + 1 < argc &&
            parse_colour(argv[i + 1])) {
            value = argv[++i];  // --edges takes a colour when one follows
            has_value = true;
        }
        const bool optional_value = std::string(option->long_name) == "edges" ||
                                    std::string(option->long_name) == "help";
        if (option->takes_value && !has_value) {
            if (i + 1 >= argc) throw usage_error("option " + arg + " needs a value");
            value = argv[++i];
        } else if (!option->takes_value && has_value && !optional_value) {
            throw usage_error("option --" + std::string(option->long_name) + " takes no value");
        }
        apply(o, option->long_name, value);
    }
    if (!o.save.empty() && o.inputs.size() > 1)
        throw usage_error("--save takes one input, not a batch of " +
                          std::to_string(o.inputs.size()));
    if (o.thumbnail && o.frames > 1)
        throw usage_error("--thumbnail draws one picture, not --frames " +
                          std::to_string(o.frames));
    if (is_gif(o.output) && o.frames < 2)
        throw usage_error("an animated GIF (" + o.output + ") needs --frames 2 or more");
    if (o.stats && o.output == "-")
        throw usage_error("--stats: standard output takes the image (-o -)");
    if (o.frames > 1 && o.output == "-")
        throw usage_error("--frames " + std::to_string(o.frames) +
                          ": standard output takes a single image");
    return o;
}

bool is_gif(const std::string &path) {
    return path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".gif") == 0;
}

std::string frame_file(const std::string &output, int index, int frames) {
    if (frames <= 1 || is_gif(output)) return output;
    char number[16];
    std::snprintf(number, sizeof number, "_%04d", index);
    auto slash = output.find_last_of('/');
    auto dot = output.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return output + number;
    return output.substr(0, dot) + number + output.substr(dot);
}

}  // namespace render
