// SPDX-License-Identifier: MIT
// vv_page_frame: the page's frame of a mesh file, natively, for the
// benchmark of the page against the native build (bench/page_bench.mjs):
//   vv_page_frame FILE WIDTHxHEIGHT ROTATION ELEVATION AA FRAMES
// draws FRAMES frames through the page's own module code on one thread and
// prints the median time of vvf_frame_draw in ms.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "page_module.h"

int main(int argc, char **argv) {
    int width, height;
    if (argc != 7 || std::sscanf(argv[2], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "usage: vv_page_frame FILE WIDTHxHEIGHT ROTATION ELEVATION AA FRAMES\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    uint8_t *at = page_input(uint32_t(bytes.size()));
    if (!at) return std::fprintf(stderr, "%s: too large\n", argv[1]), 1;
    std::copy(bytes.begin(), bytes.end(), at);
    page_settings(width, height, 0, 0, 0, std::atoi(argv[5]), 0, 0x1c2026);
    if (!page_open(argv[1], uint32_t(bytes.size())))
        return std::fprintf(stderr, "%s: %s\n", argv[1], page_message()), 1;
    std::vector<double> ms;
    for (int f = 0; f < std::max(1, std::atoi(argv[6])); ++f) {
        if (!page_draw(std::atoi(argv[3]), std::atoi(argv[4]), 1.0))
            return std::fprintf(stderr, "%s\n", page_message()), 1;
        ms.push_back(page_frame_ms());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%.3f\n", ms[ms.size() / 2]);
    return 0;
}
