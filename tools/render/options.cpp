#include "options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "errors.h"
#include "ramp.h"

namespace render {
namespace {

const char usage[] =
    "usage: vivavoru61-render [options] [INPUT]\n"
    "\n"
    "Renders INPUT, a mesh file (OBJ, PLY, STL, OFF, 3DS, ... anything Assimp\n"
    "imports) or a scene file (.vvs), to a PNG image.  Without INPUT it renders\n"
    "its built-in scene.\n"
    "\n"
    "  -o, --output FILE     PNG to write (default render.png); - for standard output\n"
    "  -s, --size WxH        image size, 16..8192 each (default 800x600)\n"
    "  -r, --rotate DEG      rotation about the vertical axis, -360..360 (default 30)\n"
    "  -e, --elevate DEG     elevation of the view, -90..90 (default 25)\n"
    "      --parallel        parallel view (the default)\n"
    "      --perspective     perspective view\n"
    "      --lens N          perspective lens, 20..1000; 100 shows 90 degrees (default 200)\n"
    "      --distance R      eye distance in scene radii, 1.1..100 (default lens / 75)\n"
    "      --view-size N     parallel view extent in world units, 500..50000 (default\n"
    "                        2.2 scene radii: 8800 for the built-in scene, 39600 for a mesh)\n"
    "      --pan X,Z         parallel pan in world units, -18500..18500 each\n"
    "      --light AZ,EL     light azimuth -360..360 and elevation -90..90 (default 135,-45)\n"
    "      --background RGB  background colour as RRGGBB (default 1c2026)\n"
    "      --ramp RAMP       colours of the shade range, dark to light: grey, clay,\n"
    "                        steel, heat, or RRGGBB:RRGGBB[:...] (default clay)\n"
    "      --zbuffer         draw through the z-buffer (the default)\n"
    "      --dc              draw through the device context, far to near\n"
    "      --cull            skip back faces in the z-buffer too\n"
    "      --z-up            the mesh's vertical axis is z (default y)\n"
    "      --frames N        turntable of N images around the vertical axis, 1..3600\n"
    "      --save FILE       store the rendered scene as a scene file (.vvs), with\n"
    "                        the ramp, background and culling after the scene\n"
    "      --stats           print points, plates, pixels and stage times per frame\n"
    "      --max-memory SIZE memory the importer may take, as 512M or 4G, 128M..1024G\n"
    "                        (default half the machine's memory, at most 16G)\n"
    "  -h, --help            show this text\n"
    "      --version         show the version\n"
    "\n"
    "Options that have no effect in the view drawn (--lens and --distance in a\n"
    "parallel view, --view-size and --pan in a perspective one) get a warning.\n"
    "Every output is written to a temporary file and put in place only when all\n"
    "of them are complete; a device or FIFO (/dev/stdout) is written directly.\n"
    "\n"
    "Exit status: 0 success, 1 unreadable or bad input file, 2 bad command line.\n";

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
    {"version", 0, false},     {"max-memory", 0, true},
};

[[noreturn]] void bad_value(const std::string &option, const std::string &value,
                            const std::string &why) {
    throw usage_error("--" + option + " " + value + ": " + why);
}

long to_int(const std::string &option, const std::string &text) {
    char *end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno == ERANGE)
        bad_value(option, text, "not a whole number");
    return v;
}

int int_in(const std::string &option, const std::string &text, long lo, long hi) {
    long v = to_int(option, text);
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
    long va = to_int(option, a), vb = to_int(option, b);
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
    long n = to_int(option, text.substr(0, text.size() - 1));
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
    } else if (name == "z-up") {
        o.z_up = true;
    } else if (name == "frames") {
        o.frames = int_in(name, v, 1, 3600);
    } else if (name == "save") {
        if (v.empty()) bad_value(name, "''", "empty file name");
        o.save = v;
    } else if (name == "max-memory") {
        o.max_memory = memory_size(name, v);
    } else if (name == "stats") {
        o.stats = true;
    } else if (name == "help") {
        o.help = true;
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

const char *usage_text() { return usage; }

Options parse_options(int argc, const char *const *argv) {
    Options o;
    bool only_files = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (only_files || arg.size() < 2 || arg[0] != '-') {
            if (!o.input.empty())
                throw usage_error("more than one input file: " + o.input + " and " + arg);
            o.input = arg;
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
        if (option->takes_value && !has_value) {
            if (i + 1 >= argc) throw usage_error("option " + arg + " needs a value");
            value = argv[++i];
        } else if (!option->takes_value && has_value) {
            throw usage_error("option --" + std::string(option->long_name) + " takes no value");
        }
        apply(o, option->long_name, value);
    }
    if (o.stats && o.output == "-")
        throw usage_error("--stats: standard output takes the image (-o -)");
    if (o.frames > 1 && o.output == "-")
        throw usage_error("--frames " + std::to_string(o.frames) +
                          ": standard output takes a single image");
    return o;
}

std::string frame_file(const std::string &output, int index, int frames) {
    if (frames <= 1) return output;
    char number[16];
    std::snprintf(number, sizeof number, "_%04d", index);
    auto slash = output.find_last_of('/');
    auto dot = output.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return output + number;
    return output.substr(0, dot) + number + output.substr(dot);
}

}  // namespace render
