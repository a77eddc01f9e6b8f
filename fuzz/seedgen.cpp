// Writes the seed corpora of the fuzz targets: small valid inputs in the
// order each target reads them, and scenes and geometry files written by the
// library itself.  Run by `scripts/fuzz.sh --seeds`, which replaces the
// folders fuzz/corpus/<target>/ with its output.
//
// Usage: vv_fuzz_seedgen OUTPUT_FOLDER
// A section is compiled for each target that is built (VV_SEEDS_<target>).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/fuzz_input.h"
#include "vivavoru61.h"

namespace fs = std::filesystem;
using vv_fuzz::Output;

namespace {

fs::path out_root;

void write_seed(const std::string &target, const std::string &name, const std::vector<uint8_t> &bytes) {
    fs::path dir = out_root / target;
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct XY {
    int32_t x, y;
};

#ifdef VV_SEEDS_point_in_polygon
void point_in_polygon_seeds() {
    struct Case {
        const char *name;
        std::vector<XY> poly;
        XY p;
        int32_t edge_result;
        uint32_t root;
    };
    const std::vector<Case> cases = {
        {"square_inside", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {5, 5}, 7, 110},
        {"square_on_left_edge", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {0, 5}, 7, 65535},
        {"triangle_on_slope", {{0, 0}, {10, 0}, {0, 10}}, {5, 5}, 0, 4294901761u},
        {"wide_triangle", {{0, 0}, {5, 10}, {-5, 10}}, {2, 5}, 7, 2147483648u},
        {"bow_tie", {{0, 0}, {20, 20}, {20, 0}, {0, 20}}, {10, 5}, 1, 3},
        {"one_vertex", {{4, 4}}, {4, 4}, 9, 0},
        {"large_coordinates", {{-30000, -30000}, {30000, -30000}, {0, 30000}}, {1, 1}, 0, 4294967295u},
    };
    for (const Case &c : cases) {
        Output o;
        o.range(0, 64, static_cast<int32_t>(c.poly.size()));
        o.u16(1);  // PtInPoly sees the count 65536 + n, which counts as n
        o.u8(0);
        o.i32(c.p.x);
        o.i32(c.p.y);
        o.i32(c.edge_result);
        for (XY v : c.poly) {
            o.i32(v.x);
            o.i32(v.y);
        }
        o.u8(0);  // float polygon from the integer one
        o.u32(c.root);
        o.i32(3);
        o.i32(-4);
        o.i32(12);
        write_seed("point_in_polygon", c.name, o.data());
    }
}
#endif

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    out_root = argv[1];
#ifdef VV_SEEDS_point_in_polygon
    point_in_polygon_seeds();
#endif
    return 0;
}
