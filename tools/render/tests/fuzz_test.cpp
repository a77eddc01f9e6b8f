// SPDX-License-Identifier: MIT
// Mutated mesh files through the whole tool, in batches: whatever they do
// to the importer, the tool ends every run with a line per failed input,
// within the import limit, and leaves no temporary.  The normal suite runs
// a few hundred; scripts/fuzz.sh runs many more ($VV_TOOL_FUZZ_INPUTS,
// from $VV_TOOL_FUZZ_SEED).
#include <gtest/gtest.h>

// GCC 12 at -O3 reports a false overlap in std::string's concatenation
// (its bug 105329) on this file's string building.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>

#include "meshes.h"
#include "run_tool.h"

namespace {

// Turns a handful of small valid meshes into damaged ones and feeds them to the tool in batches,
// checking what each run prints and writes. A seed pairs a mesh's bytes with the extension its
// damaged copies carry; some seeds are built in memory, others read from the test data. For each
// input number one generator picks a seed and then drives the edits, so an input does not depend
// on the batch it falls in. After a run, pictures in the output directory and failure lines on the
// error stream must together account for the whole batch.
struct Seed {
    const char *extension;
    std::string bytes;
};

// Two triangles in binary STL: an 80-byte header, a 4-byte count, then 50 bytes per triangle
// (normal, three corners, a 16-bit field), 184 bytes in all.
std::string binary_stl() {
    std::string s(80, '\0');
    // Writes as many bytes as the argument's type has, so the types at the calls set the layout:
    // 0.0 in place of 0.0f would write 8 bytes and shift all that follows.
    auto put = [&](auto v) { s.append(reinterpret_cast<const char *>(&v), sizeof v); };
    put(uint32_t{2});
    const float tris[2][9] = {{0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 1, 0, 0, 0, 1}};
    for (const auto &t : tris) {
        for (int k = 0; k < 3; ++k) put(0.0f);
        for (float v : t) put(v);
        put(uint16_t{0});
    }
    return s;
}

std::string binary_ply() {
    std::string s =
        "ply\nformat binary_little_endian 1.0\nelement vertex 3\nproperty float x\n"
        "property float y\nproperty float z\nelement face 1\n"
        "property list uchar int vertex_indices\nend_header\n";
    auto put = [&](auto v) { s.append(reinterpret_cast<const char *>(&v), sizeof v); };
    const float v[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    for (float f : v) put(f);
    // The face is one count byte and three 4-byte indices, matching "list uchar int" in the
    // header; the data after the header is 36 + 1 + 12 = 49 bytes.
    put(uint8_t{3});
    for (int32_t i : {0, 1, 2}) put(i);
    return s;
}

std::vector<Seed> seeds() {
    std::vector<Seed> s = {
        {".obj", icosphere_obj(1)},
        {".obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3 4\nl 1 3\n"},
        {".stl", "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n"
                 "vertex 0 1 0\nendloop\nendfacet\nendsolid t\n"},
        {".stl", binary_stl()},
        {".ply", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                 "property float z\nproperty uchar red\nproperty uchar green\n"
                 "property uchar blue\nelement face 1\nproperty list uchar int vertex_indices\n"
                 "end_header\n0 0 0 255 0 0\n1 0 0 0 255 0\n0 1 0 0 0 255\n3 0 1 2\n"},
        {".ply", binary_ply()},
        {".off", "OFF\n4 2 0\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n3 0 1 2\n4 0 1 2 3\n"},
    };
    // These files lose their own extensions: their mutated copies reach the tool as .dat.
    for (const char *name : {"abort.off", "segv.ply", "hang_min.ply"})
        s.push_back({".dat", slurp(std::string(VV_RENDER_DATA "/importer/") + name)});
    return s;
}

// One to four edits of the kinds that broke importers before: bytes
// changed, runs inserted, removed or repeated, a number made huge or
// negative, the end cut off.
std::string mutate(std::string bytes, std::mt19937 &random) {
    auto pick = [&](size_t n) { return n == 0 ? size_t(0) : size_t(random() % n); };
    const char interesting[] = {'\0', '\xff', '\n', ' ', '-', '9', '.', 'e', '#', '\x80'};
    const char *numbers[] = {"4294967295", "-1", "2147483648", "1e38", "nan", "0", "99999999"};
    // Replaces cut bytes at `at` with piece: "abcdef" with at 2, cut 3 and "X" becomes "abXf". The
    // min keeps a cut that runs past the end within substr's range; `at` itself must not exceed
    // the size.
    auto put = [&](size_t at, size_t cut, const std::string &piece) {
        bytes = bytes.substr(0, at) + piece + bytes.substr(std::min(bytes.size(), at + cut));
    };
    for (int edits = 1 + int(random() % 4); edits > 0; --edits) {
        // The position may equal the size, so that runs can also be inserted at the end. Edits
        // that read the byte there check for this and then change nothing.
        const size_t at = pick(bytes.size() + 1);
        switch (random() % 7) {
            case 0:
                if (at < bytes.size()) bytes[at] = char(random());
                break;
            case 1:
                if (at < bytes.size()) bytes[at] = interesting[pick(sizeof interesting)];
                break;
            case 2:
                put(at, 0, std::string(1 + pick(16), char(random())));
                break;
            case 3:
                put(at, 1 + pick(32), "");
                break;
            case 4:
                if (at < bytes.size()) put(at, 0, bytes.substr(at, 1 + pick(64)));
                break;
            case 5: {
                // Takes the first number at or after the position: in "v 1.25 0" from position 1,
                // "1.25" is replaced and "v nan 0" may result. A position inside a number replaces
                // only its tail, and a minus sign in front stays.
                auto digit = bytes.find_first_of("0123456789", at);
                if (digit != std::string::npos) {
                    auto end = bytes.find_first_not_of("0123456789.", digit);
                    put(digit, (end == std::string::npos ? bytes.size() : end) - digit,
                        numbers[pick(sizeof numbers / sizeof *numbers)]);
                }
                break;
            }
            default:
                // Can only shorten, since the position is at most the size; position 0 leaves an
                // empty file.
                bytes.resize(at);
        }
    }
    return bytes;
}

// An unset or empty variable gives the default; text that does not start with a number reads as 0.
size_t env_number(const char *name, size_t otherwise) {
    const char *v = std::getenv(name);
    return v && *v ? size_t(std::strtoull(v, nullptr, 10)) : otherwise;
}

TEST_F(Render, MutatedMeshesNeverTakeTheToolDown) {
    const size_t inputs = env_number("VV_TOOL_FUZZ_INPUTS", 300);
    const size_t first = env_number("VV_TOOL_FUZZ_SEED", 1);
    constexpr size_t per_run = 60;
    constexpr int jobs = 8, timeout = 1;
    const std::vector<Seed> from = seeds();
    size_t failed_inputs = 0, timed_out = 0, crashed = 0;
    for (size_t start = 0; start < inputs; start += per_run) {
        // The last batch may be short: 130 inputs run as 60, 60 and 10.
        const size_t n = std::min(per_run, inputs - start);
        // Starts each batch from an empty directory, since the pictures are counted below and
        // those of an earlier batch would be added in.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "out");
        std::string names;
        for (size_t i = start; i < start + n; ++i) {
            // Seeded by the input's own number, so input 137 can be made again alone with a first
            // seed of 137 and one input. Adding a mesh to the seeds changes which one a number
            // picks.
            std::mt19937 random(uint32_t(first + i));
            const Seed &seed = from[random() % from.size()];
            const std::string name = "m" + std::to_string(first + i) + seed.extension;
            spill(file(name), mutate(seed.bytes, random));
            names += " " + name;
        }
        SCOPED_TRACE("inputs " + std::to_string(first + start) + ".." +
                     std::to_string(first + start + n - 1));
        auto started = std::chrono::steady_clock::now();
        Outcome r = run(names + " -s 24x24 --aa 1 -o out/ --jobs " + std::to_string(jobs) +
                        " --import-timeout " + std::to_string(timeout));
        // For a full batch the bound below is (60 + 7) / 8 = 8 rounds of one second, plus 10: 18
        // seconds.
        const auto took = std::chrono::steady_clock::now() - started;
        // Every import ends by the limit: at worst each thread's share of
        // the inputs all hang, and the drawing of 24 x 24 pictures is quick.
        EXPECT_LT(took, std::chrono::seconds((n + jobs - 1) / jobs * timeout + 10));
        // Stops the test at any other status, because the counts below mean something only if the
        // tool finished by itself.
        ASSERT_TRUE(r.status == 0 || r.status == 1) << r.status << "\n" << r.err;
        size_t failures = 0;
        std::istringstream lines(r.err);
        for (std::string line; std::getline(lines, line);) {
            // Finding the prefix at position 0 means the line starts with it, so stray output from
            // the importer or a library fails here.
            EXPECT_EQ(line.rfind("vivavoru61-render: ", 0), 0u) << line;
            // The closing summary belongs to no single input and would upset the count.
            if (line.find(" inputs failed") != std::string::npos) continue;
            ++failures;
            // Crashes and timeouts are tallied for the final report only; neither fails the test.
            timed_out += line.find("took longer than") != std::string::npos;
            crashed += line.find("the importer crashed") != std::string::npos;
        }
        size_t written = 0;
        for (const auto &e : fs::directory_iterator(dir_ / "out")) {
            // A leading dot marks a leftover temporary.
            EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
            ++written;
        }
        // No input may vanish or be reported twice: with 60 inputs, 57 pictures need exactly 3
        // failure lines.
        EXPECT_EQ(written + failures, n) << r.err;
        failed_inputs += failures;
    }
    std::printf("%zu mutated inputs: %zu refused, of which the importer crashed on %zu and was "
                "stopped at the time limit on %zu\n",
                inputs, failed_inputs, crashed, timed_out);
}

}  // namespace
