// SPDX-License-Identifier: MIT
#include "options.h"

#include <CLI/CLI.hpp>
#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "errors.h"
#include "ramp.h"
#include "up_axis.h"

namespace render {
namespace {

// The text before and after the options of each help group.
struct Group {
    // The same string stands in the group field of each entry that belongs here; help_of compares
    // the two by content.
    const char *name;  // as --help=NAME takes it; "" the first
    const char *head;
    const char *foot;
};

// usage_text and help_groups go through this table in its order, with the "" group first, so that
// a bare --help finds it by its empty name. An entry whose group is none of these names would
// still be parsed, but no help text would list it.
const Group groups[] = {
    {"",
     "usage: vivavoru61-render [options] [INPUT...]\n"
     "\n"
     "Renders each INPUT, a mesh file (OBJ, PLY, STL, 3MF, OFF, ... anything Assimp\n"
     "imports) or a scene file (.vvs), to a PNG image; without INPUT, its built-in\n"
     "scene.  Needs no display and no GPU.\n"
     "\n",
     "\n"
     "Exit status: 0 success; 1 an input or output failed (a batch still draws\n"
     "the other inputs); 2 bad command line.\n"},
    {"view", "View options of vivavoru61-render:\n\n", ""},
    {"picture", "Picture options of vivavoru61-render:\n\n", ""},
    {"output", "Output options of vivavoru61-render:\n\n",
     "\n"
     "A batch (several inputs) draws each on its own into DIR/NAME.png or a {name}\n"
     "pattern; a failing input is reported, the others still drawn.  A missing\n"
     "output folder is made (one level, as install -D) and removed on failure.\n"
     "Outputs appear together once all are complete, or none does; devices and\n"
     "FIFOs are written directly.  A replaced file keeps its mode, and owner and\n"
     "group where the user may; hard links, ACLs and extended attributes do not.\n"},
};

// The common end of every refused value, worded as "OPTION VALUE: why". An empty value is shown as
// '' so that the message does not seem to have lost a word. It never returns, which is why callers
// go on to use the checked value without an else.
[[noreturn]] void bad_value(const std::string &option, const std::string &value,
                            const std::string &why) {
    throw usage_error(option + " " + (value.empty() ? "''" : value) + ": " + why);
}

// True only when the whole text is one decimal number that fits a long. std::from_chars skips no
// blanks and takes no plus sign, so " 5" and "+5" fail, as do numbers out of range. Use v only on
// success: "12x" sets it to 12 before the test of `at` against the end refuses it.
bool whole_number(const std::string &text, long &v) {
    const char *end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, v);
    return !text.empty() && error == std::errc() && at == end;
}

// `shown` is the value as given, of which text may be a part.
long to_int(const std::string &option, const std::string &text, const std::string &shown) {
    long v = 0;
    if (!whole_number(text, v)) bad_value(option, shown, "not a whole number");
    return v;
}

// Reads a whole number and holds it to lo..hi, both included; the limits also make up the message,
// so the two cannot disagree.
int int_in(const std::string &option, const std::string &text, long lo, long hi) {
    long v = to_int(option, text, text);
    // The range is tested while the number is still a long. Narrowing first could turn a huge
    // value into one that seems to lie within the limits.
    if (v < lo || v > hi)
        bad_value(option, text, "must be " + std::to_string(lo) + ".." + std::to_string(hi));
    return static_cast<int>(v);
}

// "A,B" (or "AxB" for sizes): exactly two whole numbers within their ranges.
std::pair<int, int> int_pair(const std::string &option, const std::string &text, char sep,
                             long lo1, long hi1, long lo2, long hi2) {
    // The split is at the first separator, and the rest must be a number in full: "800x600" gives
    // 800 and 600, while "1x2x3" leaves "2x3" for the second part and is refused. The separator is
    // matched exactly, so a capital X does not divide a size.
    auto at = text.find(sep);
    long va = 0, vb = 0;
    if (at == std::string::npos || !whole_number(text.substr(0, at), va) ||
        !whole_number(text.substr(at + 1), vb))
        bad_value(option, text,
                  std::string("expected two whole numbers separated by '") + sep + "'");
    // Each part has its own range, as for --light, where the azimuth may reach 360 but the
    // elevation only 90. A failure of either shows both ranges.
    if (va < lo1 || va > hi1 || vb < lo2 || vb > hi2)
        bad_value(option, text,
                  "must be " + std::to_string(lo1) + ".." + std::to_string(hi1) + sep +
                      std::to_string(lo2) + ".." + std::to_string(hi2));
    return {static_cast<int>(va), static_cast<int>(vb)};
}

// Reads a real number within lo..hi. `range` is the wording of these limits for the message, given
// apart because std::to_string would print 1.1 as 1.100000; keep it in step with lo and hi.
double real_in(const std::string &option, const std::string &text, double lo, double hi,
               const char *range) {
    char *end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // Empty text needs its own test: strtod converts nothing there and leaves `end` on the
    // terminating null, just as after a complete number.
    if (text.empty() || *end != '\0') bad_value(option, text, "not a number");
    // Written as a negated "within" so that NaN, for which every comparison is false, is refused
    // as well.
    if (!(v >= lo && v <= hi)) bad_value(option, text, std::string("must be ") + range);
    return v;
}

// Unwraps the result of parse_colour, turning an empty one into a usage error that names the
// option.
uint32_t colour(const std::string &option, const std::string &text) {
    auto c = parse_colour(text);
    if (!c) bad_value(option, text, "expected a colour RRGGBB");
    return *c;
}

// An empty name has to be refused here because Options uses an empty output or save to mean that
// the option was not given.
std::string file_name(const std::string &option, const std::string &text) {
    if (text.empty()) bad_value(option, text, "empty file name");
    return text;
}

// A size in bytes written with a suffix M or G (binary units).
int64_t memory_size(const std::string &option, const std::string &text) {
    // Empty text yields unit 0 and so shift 0, and is refused below before the last character is
    // cut off. The suffix is required: a bare "512" is refused too.
    char unit = text.empty() ? 0 : text.back();
    int shift = unit == 'M' || unit == 'm' ? 20 : unit == 'G' || unit == 'g' ? 30 : 0;
    if (shift == 0) bad_value(option, text, "expected a size such as 512M or 4G");
    // The number without its suffix is parsed, but the message shows the value as the user typed
    // it, suffix included.
    long n = to_int(option, text.substr(0, text.size() - 1), text);
    int64_t bytes = int64_t{n} << shift;
    // The upper limit is tested on n in its own unit, 1048576 for M and 1024 for G, rather than on
    // the shifted product, which a huge n would push out of range. The lower limit is tested in
    // bytes: 4G is 4 << 30 = 4294967296 and passes, 100M does not. As no result is below 128M, a
    // max_memory of 0 is free to mean the default.
    if (n < 0 || n > (int64_t{1} << 40 >> shift) || bytes < (int64_t{128} << 20))
        bad_value(option, text, "must be 128M..1024G");
    return bytes;
}

// "X,Y,Z": exactly three finite numbers.
std::array<double, 3> point(const std::string &option, const std::string &text) {
    // The count is checked before any part is read, and the loop ends at the first bad part, so p
    // is returned only when all three coordinates are good.
    const std::vector<std::string> parts = CLI::detail::split(text, ',');
    std::array<double, 3> p{};
    bool good = parts.size() == 3;
    for (size_t k = 0; good && k < 3; ++k) {
        char *stop = nullptr;
        p[k] = std::strtod(parts[k].c_str(), &stop);
        // isfinite refuses "inf" and "nan", which strtod reads as numbers, and also a value such
        // as 1e999 that overflows to infinity.
        good = !parts[k].empty() && *stop == '\0' && std::isfinite(p[k]);
    }
    if (!good) bad_value(option, text, "expected three numbers X,Y,Z");
    return p;
}

// The named views: the rotation and elevation that look at the model's
// front (from -y of a z-up model, the default camera's side), back, left
// side (from -x), right side, top, bottom, or from the front left above at
// the isometric elevation, atan(1 / sqrt 2).
struct NamedView {
    const char *name;
    int rotation, elevation;
};
const NamedView named_views[] = {{"front", 0, 0},  {"back", 180, 0},  {"left", 90, 0},
                                 {"right", -90, 0}, {"top", 0, 90},    {"bottom", 0, -90},
                                 {"iso", 45, 35}};

// How an option takes its value.
enum Takes {
    value,     // --name VALUE or --name=VALUE
    flag,      // --name; a pair "--a,!--b" says which was given last
    optional,  // --name or --name=VALUE
};

// One option of the command line: its names as the parser takes them, how it
// takes a value, its help group and text (lines of at most 56 characters),
// and what it sets.  A flag's setter gets "1", or "0" for the second name of
// a pair; an optional value's gets "" when none is given.
struct Entry {
    // Separated by commas, with a leading '!' on the name that switches a flag off. One name must
    // begin with "--", since long_name looks for it to report the option.
    const char *names;
    Takes takes;
    // Empty for a flag. A text that starts with '[' is joined to the name in the help, as in
    // --stats[=json]; any other follows after a space.
    const char *type;  // the value's name in the help
    const char *group;
    // The limit of 56 characters comes from help_of, which indents the text by 24 columns: 24 + 56
    // = 80.
    const char *help;
    // A plain function pointer, so the lambdas of the table can capture nothing and reach the
    // result only through `o`. `option` is the long name, for messages; a setter refuses a bad
    // value by throwing.
    void (*set)(Options &o, const std::string &option, const std::string &v);
};

// The single source for the parser, the help and option_names: a new option needs only an entry
// here and a field in Options. The order matters twice. Options are listed in it within their help
// group, and parse_options runs the setters in it, whatever the order on the command line, so of
// two entries that write the same field, such as --up and --z-up, the later one here decides.
const Entry entries[] = {
    {"-o,--output", value, "FILE", "",
     ".png or .jpg image (default render.png), - standard\n"
     "output; a batch: DIR/ or {name} pattern ({name}.png)",
     [](Options &o, const std::string &n, const std::string &v) { o.output = file_name(n, v); }},
    {"-s,--size", value, "WxH", "", "image size, 16..8192 each (default 800x600)",
     [](Options &o, const std::string &n, const std::string &v) {
         // Both numbers are checked before either is stored, so width and height are set together
         // or not at all; the check of --thumbnail against -s relies on this and looks at the
         // width alone.
         auto wh = int_pair(n, v, 'x', 16, 8192, 16, 8192);
         o.width = wh.first;
         o.height = wh.second;
     }},
    {"-r,--rotate", value, "DEG", "", "rotation about the vertical axis, -360..360 (default 30)",
     [](Options &o, const std::string &n, const std::string &v) { o.rotate = int_in(n, v, -360, 360); }},
    {"-e,--elevate", value, "DEG", "", "elevation of the view, -90..90 (default 25)",
     [](Options &o, const std::string &n, const std::string &v) { o.elevate = int_in(n, v, -90, 90); }},
    {"--frames", value, "N", "",
     "turntable of N images, 1..3600 (default 1): FILE_0000\n"
     "..., or one animation when FILE ends in .gif or .webp",
     [](Options &o, const std::string &n, const std::string &v) { o.frames = int_in(n, v, 1, 3600); }},
    {"-j,--jobs", value, "N", "", "frames or inputs drawn at once, 1..256 (default: cores)",
     [](Options &o, const std::string &n, const std::string &v) { o.jobs = int_in(n, v, 1, 256); }},
    {"--threads", value, "N", "",
     "threads on one picture, 1..256 (default: the cores\n"
     "shared among the jobs)",
     [](Options &o, const std::string &n, const std::string &v) { o.threads = int_in(n, v, 1, 256); }},
    {"--thumbnail", value, "SIZE", "",
     "a SIZE x SIZE thumbnail, 16..1024: fitted, transparent",
     [](Options &o, const std::string &n, const std::string &v) { o.thumbnail = int_in(n, v, 16, 1024); }},
    {"--stats", optional, "[=json]", "",
     "print points, plates, pixels and stage times per\n"
     "frame; =json: one JSON document on standard error",
     [](Options &o, const std::string &n, const std::string &v) {
         // A bare --stats arrives as "" and means text, which can also be asked for by name.
         if (!v.empty() && v != "json" && v != "text") bad_value(n, v, "expected json or text");
         o.stats = v == "json" ? StatsFormat::json : StatsFormat::text;
     }},
    {"-h,--help", optional, "[=GROUP]", "", "this text, or GROUP: view, picture, output",
     [](Options &o, const std::string &n, const std::string &v) {
         // The lookup serves only as a check here; the group name is what is stored. A bare --help
         // stores "", which is still distinct from an absent optional, the sign that no help was
         // asked for.
         if (!usage_text(v)) bad_value(n, v, "expected view, picture or output");
         o.help = v;
     }},
    {"--version", flag, "", "", "show the version",
     [](Options &o, const std::string &, const std::string &) { o.version = true; }},

    {"--view", value, "NAME", "view",
     "front, back, left, right, top, bottom or iso: the\n"
     "angles of -r and -e (which override it)",
     [](Options &o, const std::string &n, const std::string &v) {
         // Only the name is kept for now. Its angles are filled in at the end of parse_options,
         // once it is known whether -r or -e was given.
         for (const NamedView &view : named_views)
             if (v == view.name) o.view = v;
         if (o.view != v) bad_value(n, v, "expected front, back, left, right, top, bottom or iso");
     }},
    {"--camera-position", value, "X,Y,Z", "view",
     "the camera there, in the file's units and axes, to the\n"
     "nearest degree (default: from -r, -e; no fit)",
     [](Options &o, const std::string &n, const std::string &v) { o.camera_position = point(n, v); }},
    {"--look-at", value, "X,Y,Z", "view", "what it looks at (default: the model's centre)",
     [](Options &o, const std::string &n, const std::string &v) { o.look_at = point(n, v); }},
    {"--fit,!--no-fit", flag, "", "view",
     "frame the projected bounds of all frames (default for\n"
     "meshes), or the bounding sphere",
     [](Options &o, const std::string &, const std::string &v) { o.fit = v == "1"; }},
    {"--perspective,!--parallel", flag, "", "view",
     "perspective view, or parallel (the default)",
     [](Options &o, const std::string &, const std::string &v) { o.perspective = v == "1"; }},
    {"--lens", value, "N", "view",
     "perspective lens, 20..1000, 100 shows 90 degrees\n"
     "(default 200)",
     [](Options &o, const std::string &n, const std::string &v) { o.lens = int_in(n, v, 20, 1000); }},
    {"--distance", value, "R", "view",
     "eye distance in scene radii, 1.1..100 (default: fitted,\n"
     "without --fit lens / 75)",
     [](Options &o, const std::string &n, const std::string &v) {
         // The limits stand here twice, as numbers for the test and as text for the message;
         // change them together.
         o.distance = real_in(n, v, 1.1, 100, "1.1..100");
     }},
    {"--view-size", value, "N", "view",
     "parallel view extent in world units, 500..50000\n"
     "(default: fitted, without --fit 2.2 radii)",
     [](Options &o, const std::string &n, const std::string &v) {
         o.view_size = int_in(n, v, 500, 50000);
     }},
    {"--pan", value, "X,Z", "view",
     "parallel pan in world units, -18500..18500 each\n"
     "(default: fitted, without --fit 0,0)",
     [](Options &o, const std::string &n, const std::string &v) {
         o.pan = int_pair(n, v, ',', -18500, 18500, -18500, 18500);
     }},
    {"--up", value, "AXIS", "view",
     "the mesh's up axis, +X -X +Y -Y +Z -Z (default: z for\n"
     "STL, 3MF, AMF, else as the file states, else y)",
     [](Options &o, const std::string &n, const std::string &v) {
         // The result goes straight into the optional field, and an empty one means the axis was
         // not understood.
         o.up = parse_up(v);
         if (!o.up) bad_value(n, v, "expected +X, -X, +Y, -Y, +Z or -Z");
     }},
    // The names of earlier versions, kept for scripts that use them.
    {"--z-up", flag, "", "view", "the same as --up +Z",
     [](Options &o, const std::string &, const std::string &) { o.up = parse_up("+Z"); }},
    {"--y-up", flag, "", "view", "the same as --up +Y",
     [](Options &o, const std::string &, const std::string &) { o.up = parse_up("+Y"); }},
    {"--background", value, "RGB", "picture", "background colour as RRGGBB (default 1c2026)",
     [](Options &o, const std::string &n, const std::string &v) { o.background = colour(n, v); }},
    {"--light", value, "AZ,EL", "picture",
     "light azimuth -360..360 and elevation -90..90\n"
     "(default 135,-45)",
     [](Options &o, const std::string &n, const std::string &v) {
         o.light = int_pair(n, v, ',', -360, 360, -90, 90);
     }},

    {"--transparent", flag, "", "picture", "RGBA, alpha 0 where nothing was drawn (default off)",
     [](Options &o, const std::string &, const std::string &) { o.transparent = true; }},
    {"--ramp", value, "RAMP", "picture",
     "colours of the shade range, dark to light: grey, clay,\n"
     "steel, heat, or RRGGBB:RRGGBB[:...] (default clay)",
     [](Options &o, const std::string &n, const std::string &v) {
         // An empty list is how parse_ramp reports a text it cannot read. It must not get through,
         // because an empty ramp in Options stands for the default one.
         o.ramp = parse_ramp(v);
         if (o.ramp.empty())
             bad_value(n, v, "expected grey, clay, steel, heat or RRGGBB:RRGGBB[:...]");
     }},
    {"--color", value, "RGB", "picture",
     "shades of this colour for the model, instead of the\n"
     "file's colours (default: them, else the ramp)",
     [](Options &o, const std::string &n, const std::string &v) { o.colour = colour(n, v); }},
    {"--aa", value, "N", "picture",
     "anti-aliasing: draw N x N times larger and average each\n"
     "N x N block (box filter), 1..8 (default 2; 1 is off)",
     [](Options &o, const std::string &n, const std::string &v) { o.aa = int_in(n, v, 1, 8); }},
    {"--point-size", value, "N", "picture",
     "side of the square a point (of a file of points) is\n"
     "drawn as, 1..32 pixels (default 3)",
     [](Options &o, const std::string &n, const std::string &v) { o.point_size = int_in(n, v, 1, 32); }},
    {"--edges", flag, "", "picture",
     "outline the feature edges: creases (--crease) and open\n"
     "borders (default off)",
     [](Options &o, const std::string &, const std::string &) { o.edges = true; }},
    {"--edge-color", value, "RGB", "picture", "colour of --edges as RRGGBB (default 101418)",
     [](Options &o, const std::string &n, const std::string &v) { o.edge_colour = colour(n, v); }},
    {"--zbuffer,!--dc", flag, "", "picture",
     "draw through the z-buffer (the default), or through\n"
     "the device context, far to near",
     [](Options &o, const std::string &, const std::string &v) { o.device_context = v == "0"; }},
    {"--cull", flag, "", "picture", "skip back faces in the z-buffer too",
     [](Options &o, const std::string &, const std::string &) { o.cull = true; }},
    {"--flat", flag, "", "picture",
     "flat shading, back faces darkest (default: meshes\n"
     "smooth, every face shaded from the side it is seen)",
     [](Options &o, const std::string &, const std::string &) { o.flat = true; }},
    {"--crease", value, "DEG", "picture",
     "faces meeting at more than DEG degrees, 1..180, shade\n"
     "apart and --edges outlines them (default 30)",
     [](Options &o, const std::string &n, const std::string &v) { o.crease = int_in(n, v, 1, 180); }},

    {"--png-level", value, "N", "output", "PNG compression, 0..9 (default 1: fast; 9 is smallest)",
     [](Options &o, const std::string &n, const std::string &v) { o.png_level = int_in(n, v, 0, 9); }},
    {"--jpeg-quality", value, "N", "output", "JPEG quality, 1..100 (default 90)",
     [](Options &o, const std::string &n, const std::string &v) {
         o.jpeg_quality = int_in(n, v, 1, 100);
     }},
    {"--delay", value, "MS", "output",
     "animation frame delay, 20..10000 ms, steps of 10\n"
     "(default 40)",
     [](Options &o, const std::string &n, const std::string &v) {
         o.delay = int_in(n, v, 20, 10000);
         // A GIF stores its delays in hundredths of a second, so 40 ms becomes exactly 4 while 45
         // ms could not be stored.
         if (*o.delay % 10 != 0) bad_value(n, v, "must be a multiple of 10");
     }},
    {"--save", value, "FILE", "output",
     "store the rendered scene as a scene file (.vvs), with\n"
     "the ramp, background and culling after the scene",
     [](Options &o, const std::string &n, const std::string &v) { o.save = file_name(n, v); }},
    {"--max-memory", value, "SIZE", "output",
     "memory each mesh's importer and a turntable's drawers\n"
     "may take, as 512M or 4G, 128M..1024G (default: half the\n"
     "memory, at most 16G; an animation's drawers 2G)",
     [](Options &o, const std::string &n, const std::string &v) { o.max_memory = memory_size(n, v); }},
    {"--merge", flag, "", "output",
     "draw every INPUT together in their common frame, each\n"
     "in a colour of its own where it has none",
     [](Options &o, const std::string &, const std::string &) { o.merge = true; }},
    {"--format", value, "FMT", "output", "the format of standard input (-): stl, obj, ply, off",
     [](Options &o, const std::string &n, const std::string &v) {
         // The match is exact, so these names are taken in lower case only, unlike file
         // extensions, which ends_in compares in any case.
         if (v != "stl" && v != "obj" && v != "ply" && v != "off")
             bad_value(n, v, "expected stl, obj, ply or off");
         o.format = v;
     }},
    {"--import-timeout", value, "S", "output",
     "seconds each mesh's importer may take, 1..3600\n"
     "(default 30)",
     [](Options &o, const std::string &n, const std::string &v) {
         o.import_timeout = int_in(n, v, 1, 3600);
     }},
};

// The names of an entry as the help shows them: "-s, --size", "--fit, --no-fit".
std::string shown_names(const Entry &e) {
    std::string shown;
    for (const char *c = e.names; *c; ++c) {
        // The '!' is a mark for the parser, not something the user types.
        if (*c == '!') continue;
        if (*c == ',') shown += ", ";
        else shown += *c;
    }
    return shown;
}

// The long name an entry reports in its messages.
std::string long_name(const Entry &e) {
    // For "-o,--output" the search finds "--" at 3 and no comma after it, giving "--output"; for
    // "--fit,!--no-fit" it stops at the comma and gives "--fit", so a pair is reported by its
    // first name. Without any "--" in the names substr would throw.
    std::string names = e.names;
    auto at = names.find("--");
    auto end = names.find(',', at);
    return names.substr(at, end == std::string::npos ? end : end - at);
}

// Builds the text of one group: its head, each of its entries with the names in a column of 24
// characters and the help beside it, then its foot.
std::string help_of(const Group &g) {
    std::string text = g.head;
    for (const Entry &e : entries) {
        if (std::string(e.group) != g.name) continue;
        // An entry without a short name gets four more blanks, the width of "-s, ", so that all
        // long names line up.
        std::string line = "  " + std::string(e.names[1] == '-' ? "    " : "") + shown_names(e);
        if (*e.type) line += std::string(e.type[0] == '[' ? "" : " ") + e.type;
        // A long name puts its text on the next line.
        line = line.size() < 24 ? line + std::string(24 - line.size(), ' ')
                                : line + "\n" + std::string(24, ' ');
        for (const char *c = e.help; *c; ++c) {
            // A line break in the help text is followed by the indent again, which keeps the
            // further lines in the same column as the first.
            line += *c;
            if (*c == '\n') line += std::string(24, ' ');
        }
        text += line + "\n";
    }
    return text + g.foot;
}

// CLI11's own refusals as the tool words them: a missing value, a value
// given to a flag; anything else in CLI11's words, on one line.
[[noreturn]] void reword(const CLI::Error &e) {
    // The cases are told apart by words in CLI11's message, not by its error types. If the library
    // words a message differently, it falls through to the last throw and is shown as it is, still
    // as a usage_error.
    std::string what = e.what();
    auto colon = what.find(':');
    if (what.find("flag override") != std::string::npos)
        throw usage_error("option --" + what.substr(0, what.find(' ')) + " takes no value");
    if (what.find(" required") != std::string::npos && what.find("missing") != std::string::npos &&
        colon != std::string::npos)
        throw usage_error("option " + what.substr(0, colon) + " needs a value");
    throw usage_error(what);
}

}  // namespace

// The pointer leads into a static string: it stays valid until the program ends and is not the
// caller's to free. The --help setter also calls this, to test whether a group exists.
const char *usage_text(const std::string &group) {
    // Formed once, before any thread could ask.
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> all;
        for (const Group &g : groups) all.push_back(help_of(g));
        return all;
    }();
    // texts was filled in the order of groups, so one index serves both.
    for (size_t i = 0; i < std::size(groups); ++i)
        if (group == groups[i].name) return texts[i].c_str();
    return nullptr;
}

// Takes the part after "--" of each name, so short names drop out and the '!' of a pair goes with
// the dashes: "--fit,!--no-fit" yields "fit" and "no-fit".
std::vector<std::string> option_names() {
    std::vector<std::string> names;
    for (const Entry &e : entries)
        for (const std::string &name : CLI::detail::split(e.names, ','))
            if (name.find("--") != std::string::npos) names.push_back(name.substr(name.find("--") + 2));
    return names;
}

std::vector<std::string> help_groups() {
    std::vector<std::string> names;
    for (const Group &g : groups) names.push_back(g.name);
    return names;
}

// Works in four steps: every entry is registered with CLI11, which only collects the texts; the
// command line is parsed; the setters of the options that were given convert and check their
// values; and last come the rules that concern several options at once. These have to wait for all
// setters, so that the order on the command line makes no difference to them.
Options parse_options(int argc, const char *const *argv) {
    CLI::App app;
    // Called without a name, this removes CLI11's own help flag, which would otherwise clash with
    // the -h,--help of the table.
    app.set_help_flag();
    // Unknown options are collected instead of raising CLI11's error, and are refused after the
    // parse in the tool's own words.
    app.allow_extras();
    // As most tools do, an option given twice takes its last value.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    Options o;
    // A name without dashes makes this the positional argument, which gathers all inputs. Options
    // copy the defaults at the moment they are added, so the policy above has to be set before
    // this call and the loop below.
    app.add_option("inputs", o.inputs);
    // given[i] belongs to entries[i], so each turn of the loop must add exactly one pointer. The
    // options themselves are owned by app.
    std::vector<CLI::Option *> given;
    for (const Entry &e : entries) {
        switch (e.takes) {
        case value: given.push_back(app.add_option(e.names)); break;
        // Without disable_flag_override CLI11 would accept a value on a flag, as in --cull=false;
        // with it that is an error, which reword turns into "takes no value".
        case flag: given.push_back(app.add_flag(e.names)->disable_flag_override()); break;
        case optional: {
            std::string names;  // "{}": a flag without a value holds ""
            for (const std::string &name : CLI::detail::split(e.names, ','))
                names += (names.empty() ? "" : ",") + name + "{}";
            given.push_back(app.add_flag(names));
            break;
        }
        }
    }
    try {
        app.parse(argc, const_cast<char **>(argv));
    } catch (const CLI::Error &e) {
        reword(e);
    }
    // The "--" that ends the options may itself be among the words left over, and is no mistake.
    for (const std::string &extra : app.remaining())
        if (extra != "--") throw usage_error("unknown option " + extra + " (see --help)");
    for (size_t i = 0; i < std::size(entries); ++i) {
        // An option that was not given must not reach its setter: the field then keeps its
        // default, or stays empty so that a scene file's stored setting can hold.
        if (given[i]->count() == 0) continue;
        const Entry &e = entries[i];
        // For a pair CLI11 yields false when the name marked '!' came last, and the setter gets
        // "0".
        const std::string v = e.takes == flag ? (given[i]->as<bool>() ? "1" : "0")
                                              : given[i]->as<std::string>();
        // This runs outside the try block, so a refusal by a setter reaches the caller as it was
        // thrown, without passing through reword.
        e.set(o, long_name(e), v);
    }

    for (const std::string &input : o.inputs)
        if (input.empty()) throw usage_error("an input name is empty");
    // Standard input can be read only once and has no file name whose extension could tell its
    // format; hence at most one "-", and --format exactly when there is one.
    const auto dashes = std::count(o.inputs.begin(), o.inputs.end(), "-");
    if (dashes > 1) throw usage_error("standard input (-) is one input, not " + std::to_string(dashes));
    if (dashes && o.format.empty()) throw usage_error("standard input (-) needs --format stl|obj|ply|off");
    if (!dashes && !o.format.empty()) throw usage_error("--format names the format of standard input (-)");
    if (o.merge && o.inputs.size() < 2)
        throw usage_error("--merge draws several inputs together, not " + std::to_string(o.inputs.size()));
    // rotate and elevate are optionals, so this asks whether they were given, not whether they are
    // nonzero: -r 0 is refused too. The check has to stay ahead of the loop below, which fills
    // both in from a named view.
    if (o.camera_position && (o.rotate || o.elevate || !o.view.empty()))
        throw usage_error("--camera-position sets the direction; --view, -r and -e do not apply");
    if (o.look_at && !o.camera_position) throw usage_error("--look-at needs --camera-position");
    for (const NamedView &view : named_views)
        if (o.view == view.name) {
            // Only an angle that was not given is filled in: "--view left -e 20" ends with
            // rotation 90 and elevation 20. Without --view the name is empty and matches no entry,
            // so both angles stay absent.
            if (!o.rotate) o.rotate = view.rotation;
            if (!o.elevate) o.elevate = view.elevation;
        }
    // Several inputs are fine with --merge, since they make up one scene and so one file to save.
    if (!o.save.empty() && o.inputs.size() > 1 && !o.merge)
        throw usage_error("--save takes one input, not a batch of " +
                          std::to_string(o.inputs.size()));
    if (o.thumbnail && o.frames > 1)
        throw usage_error("--thumbnail draws one picture, not --frames " +
                          std::to_string(o.frames));
    // The default of one frame fails here too, so a .gif or .webp output always needs --frames on
    // the command line.
    if (is_animation(o.output) && o.frames < 2)
        throw usage_error("an animation (" + o.output + ") needs --frames 2 or more");
    if (image_format(o.output) == ImageFormat::jpeg && o.transparent)
        throw usage_error("--transparent: a JPEG (" + o.output + ") has no alpha");
    if (o.thumbnail && o.width)
        throw usage_error("--thumbnail " + std::to_string(*o.thumbnail) +
                          " sets the size; -s does not apply");
    if (o.frames > 1 && o.output == "-")
        throw usage_error("--frames " + std::to_string(o.frames) +
                          ": standard output takes a single image");
    return o;
}

namespace {

// Compares the end of the path in any letter case. The path must be longer than the extension,
// which keeps the pointer within the string and means that a path of nothing but ".gif" does not
// count as a GIF.
bool ends_in(const std::string &path, const char *extension) {
    const size_t n = std::strlen(extension);
    return path.size() > n && strcasecmp(path.c_str() + path.size() - n, extension) == 0;
}

}  // namespace

ImageFormat image_format(const std::string &path) {
    if (ends_in(path, ".jpg") || ends_in(path, ".jpeg")) return ImageFormat::jpeg;
    if (ends_in(path, ".gif")) return ImageFormat::gif;
    if (ends_in(path, ".webp")) return ImageFormat::webp;
    // Also the answer for an empty output and for "-", so the checks in parse_options can pass
    // either without a special case.
    return ImageFormat::png;
}

const char *required_extension(const std::string &path) {
    switch (image_format(path)) {
    // JPEG has two spellings, and the one in the name is kept. The result is in lower case
    // whatever the name has: "a.JPEG" gives ".jpeg".
    case ImageFormat::jpeg: return ends_in(path, ".jpeg") ? ".jpeg" : ".jpg";
    case ImageFormat::gif: return ".gif";
    case ImageFormat::webp: return ".webp";
    case ImageFormat::png: break;
    }
    return ".png";
}

bool is_animation(const std::string &path) {
    const ImageFormat f = image_format(path);
    return f == ImageFormat::gif || f == ImageFormat::webp;
}

std::string frame_file(const std::string &output, int index, int frames) {
    // All frames of an animation go into one file, so each index gets the same name.
    if (frames <= 1 || is_animation(output)) return output;
    char number[16];
    // Four digits are enough for the 3600 frames allowed, whose last index is 3599, and the
    // padding makes the files sort in frame order. The buffer has room for the underscore, any int
    // and the terminating null.
    std::snprintf(number, sizeof number, "_%04d", index);
    auto slash = output.find_last_of('/');
    auto dot = output.find_last_of('.');
    // A dot before the last slash belongs to a folder, not to an extension: "out.d/turn" becomes
    // "out.d/turn_0003", not "out_0003.d/turn".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return output + number;
    // With an extension the number goes in front of it: "out/turn.png" at index 3 gives
    // "out/turn_0003.png".
    return output.substr(0, dot) + number + output.substr(dot);
}

}  // namespace render
