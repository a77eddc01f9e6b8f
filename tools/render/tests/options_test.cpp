// SPDX-License-Identifier: MIT
// The command line: what each option sets, and what it refuses.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "errors.h"
#include "options.h"
#include "ramp.h"
#include "up_axis.h"

namespace {

using render::Options;

// The parser takes its arguments as main does, with the program's name first, so the real ones
// start at index 1. A refusal leaves here as render::usage_error.
Options parse(std::initializer_list<const char *> args) {
    std::vector<const char *> argv = {"vivavoru61-render"};
    argv.insert(argv.end(), args);
    return render::parse_options(static_cast<int>(argv.size()), argv.data());
}

// Turns either outcome into text, so one comparison covers both. A command line that is wrongly
// accepted shows up as "(accepted)" beside the expected message. Any other exception passes
// through and fails the test.
std::string refusal(std::initializer_list<const char *> args) {
    try {
        parse(args);
    } catch (const render::usage_error &e) {
        return e.what();
    }
    return "(accepted)";
}

TEST(RenderOptions, DefaultsLeaveEveryViewSettingOpen) {
    Options o = parse({});
    EXPECT_TRUE(o.inputs.empty());
    EXPECT_EQ(o.output, "");  // render.png, or {name}.png for a batch
    // These settings are optionals, and the test is whether each holds a value, not what the value
    // is: a rotation given as 0 would count as set.
    EXPECT_FALSE(o.width || o.rotate || o.elevate || o.perspective || o.lens || o.distance ||
                 o.view_size || o.pan || o.light || o.device_context);
    // From here on the settings are plain values that carry their default, so nothing tells a
    // default from the same value given by hand.
    EXPECT_EQ(o.frames, 1);
    EXPECT_EQ(o.threads, 0);  // the cores, shared among the jobs
    EXPECT_FALSE(o.flat);
    EXPECT_EQ(o.crease, 30);
    Options set = parse({"--threads", "3", "--flat", "--crease", "45"});
    EXPECT_EQ(set.threads, 3);
    EXPECT_TRUE(set.flat);
    EXPECT_EQ(set.crease, 45);
}

// The list mixes the ways to give a value: after a short option, after a long one, and joined with
// "=". The -45 after -r must be read as its value although it starts like an option.
TEST(RenderOptions, ValuesAreStoredAsGiven) {
    Options o = parse({"mesh.obj", "-o", "out.png", "--size=1024x768", "-r", "-45", "--elevate",
                       "10", "--perspective", "--lens", "150", "--distance", "3.5", "--pan",
                       "100,-200", "--light", "90,-30", "--background", "ff8000", "--ramp",
                       "000000:ffffff", "--dc", "--frames", "12", "--save", "s.vvs", "--stats",
                       "--max-memory", "3G"});
    EXPECT_EQ(o.inputs, std::vector<std::string>{"mesh.obj"});
    EXPECT_EQ(o.output, "out.png");
    // One argument, 1024x768, fills both width and height.
    EXPECT_EQ(*o.width, 1024);
    EXPECT_EQ(*o.height, 768);
    EXPECT_EQ(*o.rotate, -45);
    EXPECT_EQ(*o.elevate, 10);
    // An optional flag needs the star: without it the check would pass for a stored false as well.
    EXPECT_TRUE(*o.perspective);
    EXPECT_EQ(*o.lens, 150);
    EXPECT_DOUBLE_EQ(*o.distance, 3.5);
    EXPECT_EQ(o.pan->first, 100);
    EXPECT_EQ(o.pan->second, -200);
    EXPECT_EQ(o.light->first, 90);
    EXPECT_EQ(o.light->second, -30);
    // The digits are read as hexadecimal RRGGBB, so ff8000 has red 0xff, green 0x80 and blue 0.
    EXPECT_EQ(o.background, 0xff8000u);
    EXPECT_EQ(o.ramp, (std::vector<uint32_t>{0x000000, 0xffffff}));
    EXPECT_TRUE(*o.device_context);
    EXPECT_EQ(o.frames, 12);
    EXPECT_EQ(o.save, "s.vvs");
    EXPECT_EQ(o.stats, render::StatsFormat::text);
    // G counts in powers of two: 3 << 30 is 3221225472, more than a signed 32-bit number holds,
    // hence the int64_t.
    EXPECT_EQ(o.max_memory, int64_t{3} << 30);
}

TEST(RenderOptions, RefusalsNameTheOptionAndTheRange) {
    struct Case {
        // The array behind each list lives as long as cases, because the lists are initialised in
        // place there. A Case copied out to outlive cases would point at dead arguments.
        std::initializer_list<const char *> args;
        const char *message;
    };
    // Many values lie one step outside their range, such as 15 for a least size of 16 or 361 for a
    // greatest angle of 360, so a limit that shifts by one is noticed. Short options are reported
    // by their long name: -s appears as --size. Other entries are valid one by one and refused
    // only together, such as --save with two inputs. For --max-memory, 64M has the right form but
    // is too small, while 4096 lacks the unit.
    const Case cases[] = {
        {{"--size", "15x600"}, "--size 15x600: must be 16..8192x16..8192"},
        {{"--size", "800"}, "--size 800: expected two whole numbers separated by 'x'"},
        {{"-s", "100x100x3"}, "--size 100x100x3: expected two whole numbers separated by 'x'"},
        {{"--pan", "1,2,3"}, "--pan 1,2,3: expected two whole numbers separated by ','"},
        {{"-s", "100xq"}, "--size 100xq: expected two whole numbers separated by 'x'"},
        {{"--import-timeout", "0"}, "--import-timeout 0: must be 1..3600"},
        {{"--rotate", "361"}, "--rotate 361: must be -360..360"},
        {{"--elevate", "ten"}, "--elevate ten: not a whole number"},
        {{"--lens", "19"}, "--lens 19: must be 20..1000"},
        {{"--distance", "1"}, "--distance 1: must be 1.1..100"},
        {{"--view-size", "50001"}, "--view-size 50001: must be 500..50000"},
        {{"--pan", "0,18501"}, "--pan 0,18501: must be -18500..18500,-18500..18500"},
        {{"--light", "0,91"}, "--light 0,91: must be -360..360,-90..90"},
        {{"--frames", "0"}, "--frames 0: must be 1..3600"},
        {{"--background", "12345"}, "--background 12345: expected a colour RRGGBB"},
        {{"--ramp", "red"}, "--ramp red: expected grey, clay, steel, heat or RRGGBB:RRGGBB[:...]"},
        {{"--ramp", "000000"}, "--ramp 000000: expected grey, clay, steel, heat or RRGGBB:RRGGBB[:...]"},
        {{"--colour"}, "unknown option --colour (see --help)"},
        {{"-x"}, "unknown option -x (see --help)"},
        {{"--output"}, "option --output needs a value"},
        {{"--stats=yes"}, "--stats yes: expected json or text"},
        {{"a.obj", "b.obj", "--save", "s.vvs"}, "--save takes one input, not a batch of 2"},
        {{"--thumbnail", "64", "--frames", "3"}, "--thumbnail draws one picture, not --frames 3"},
        {{"-o", "a.gif"}, "an animation (a.gif) needs --frames 2 or more"},
        {{"--aa", "9"}, "--aa 9: must be 1..8"},
        {{"--threads", "0"}, "--threads 0: must be 1..256"},
        {{"--crease", "0"}, "--crease 0: must be 1..180"},
        {{"--crease", "181"}, "--crease 181: must be 1..180"},
        {{"--delay", "45"}, "--delay 45: must be a multiple of 10"},
        {{"--edges=red"}, "option --edges takes no value"},
        {{"--edge-color", "red"}, "--edge-color red: expected a colour RRGGBB"},
        {{"-o", ""}, "--output '': empty file name"},
        {{"--help=colours"}, "--help colours: expected view, picture or output"},
        {{"--max-memory", "64M"}, "--max-memory 64M: must be 128M..1024G"},
        {{"--up", "w"}, "--up w: expected +X, -X, +Y, -Y, +Z or -Z"},
        {{"--view", "side"}, "--view side: expected front, back, left, right, top, bottom or iso"},
        {{"--camera-position", "1,2,3,4"}, "--camera-position 1,2,3,4: expected three numbers X,Y,Z"},
        {{"--look-at", "1,2,x"}, "--look-at 1,2,x: expected three numbers X,Y,Z"},
        {{"--color", "blue"}, "--color blue: expected a colour RRGGBB"},
        {{"--jpeg-quality", "0"}, "--jpeg-quality 0: must be 1..100"},
        {{"--format", "3ds"}, "--format 3ds: expected stl, obj, ply or off"},
        {{"-o", "a.jpg", "--transparent"}, "--transparent: a JPEG (a.jpg) has no alpha"},
        {{"--view", "top", "--camera-position", "0,0,9"},
         "--camera-position sets the direction; --view, -r and -e do not apply"},
        {{"--max-memory", "4096"}, "--max-memory 4096: expected a size such as 512M or 4G"},
        {{"-o", "-", "--frames", "2"}, "--frames 2: standard output takes a single image"},
    };
    // The full text is compared, so rewording a message or changing a range means changing its
    // entry here.
    for (const Case &c : cases) EXPECT_EQ(refusal(c.args), c.message);
}

TEST(RenderOptions, FlagsTakeNoWordAfterThemAndTheLastOfAPairWins) {
    // --edges once took an optional colour and ate a mesh named like one.
    Options o = parse({"--edges", "abcdef", "--fit", "--no-fit", "--dc", "--zbuffer", "-o", "a.png",
                       "-o", "b.png", "--edge-color", "00ff00"});
    // The word abcdef would be a valid colour, yet it must end up among the inputs.
    EXPECT_TRUE(o.edges);
    EXPECT_EQ(o.edge_colour, 0x00ff00u);
    EXPECT_EQ(o.inputs, std::vector<std::string>{"abcdef"});
    // The option holds a value, and that value is false: --no-fit came last and replaced the true
    // of --fit, rather than clearing the setting.
    EXPECT_FALSE(*o.fit);
    EXPECT_FALSE(*o.device_context);
    EXPECT_EQ(o.output, "b.png");
    // After "--" every word is an input, even one spelled like an option.
    EXPECT_EQ(parse({"--", "-o", "--edges"}).inputs, (std::vector<std::string>{"-o", "--edges"}));
    // The edge colour used when --edge-color is not given.
    EXPECT_EQ(parse({"--edges"}).edge_colour, 0x101418u);
    // The format counts only when joined with "=". The separate word json is an input, which the
    // next check shows for --stats alone.
    EXPECT_EQ(parse({"--stats=json", "json"}).stats, render::StatsFormat::json);
    EXPECT_EQ(parse({"--stats", "json"}).inputs, std::vector<std::string>{"json"});
    // A named view gives the angles that -r and -e do not.
    Options iso = parse({"--view", "iso", "-r", "10"});
    // The explicit -r wins over the angle of the named view, while the elevation, not given, comes
    // from iso.
    EXPECT_EQ(*iso.rotate, 10);
    EXPECT_EQ(*iso.elevate, 35);
    // The axis letter may be lower case, and the sign is kept.
    EXPECT_EQ(*parse({"--up", "-z"}).up, uint32_t(render::up_minus_z));
    // The up options of earlier versions still work.
    EXPECT_EQ(*parse({"--z-up"}).up, *parse({"--up", "+Z"}).up);
    // Comparing with --up keeps these checks independent of the numbers behind the axes.
    EXPECT_EQ(*parse({"--y-up"}).up, *parse({"--up", "+Y"}).up);
}

// The arguments are the name, the frame's index from 0 and the number of frames.
TEST(RenderOptions, FramesAreNumberedBeforeTheExtension) {
    // A single picture keeps its name as given, with no number.
    EXPECT_EQ(render::frame_file("out.png", 0, 1), "out.png");
    // The number is padded to four digits whatever the count of frames: index 7 of 36 gives 0007.
    EXPECT_EQ(render::frame_file("out.png", 7, 36), "out_0007.png");
    // The dot in dir.v2 belongs to the folder, not to an extension. The file has none, so the
    // number goes at the very end.
    EXPECT_EQ(render::frame_file("dir.v2/out", 3, 4), "dir.v2/out_0003");
}

TEST(RenderRamp, NamedRampsAndColourLists) {
    // A named ramp yields a list of colours just as a written one does; grey has three.
    EXPECT_EQ(render::parse_ramp("grey").size(), 3u);
    EXPECT_EQ(render::parse_ramp("102030:405060:708090"),
              (std::vector<uint32_t>{0x102030, 0x405060, 0x708090}));
    // The colon promises another colour and none follows. The whole list is refused, and an empty
    // result is how parse_ramp reports that.
    EXPECT_TRUE(render::parse_ramp("102030:").empty());
    // With its sign, -10203 is six characters long, so checking the length alone would let it
    // through. Each character has to be a hexadecimal digit.
    EXPECT_TRUE(render::parse_ramp("-10203:405060").empty());
}

}  // namespace
