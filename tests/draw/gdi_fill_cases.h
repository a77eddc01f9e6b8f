// SPDX-License-Identifier: MIT
// Polygons whose pixels the device context must cover exactly as GDI does.
// The Windows suite draws them through GDI and keeps the pixels in
// tests/data/gdi_fill.txt; the POSIX suite draws them through the library's
// own device context and compares with that file.
#pragma once

#include <vector>

#include "vivavoru61.h"

namespace gdi_fill {

// Holds the shared input for comparing polygon fills pixel by pixel: a small surface, its colours
// and a table of named polygons. A suite walks the table, draws each polygon on a surface of this
// size filled with the background, and compares the resulting pixels. Sizes, colours and points
// together determine those pixels, so changing one of them makes stored pictures out of date.
constexpr int32_t width = 32;
// Columns run from 0 to 31 and rows from 0 to 23, and some cases depend on that: "surface border"
// has its corners at 31 and 23, while "covering the surface" reaches from -5 to 40 and 30, past
// every side. Another size would change what they test.
constexpr int32_t height = 24;

// Colours of the pictures: what was there, the fill (COLORREF, drawn as
// pixel 0x00996633) and the pen (COLORREF 0x000000FF, pixel 0x00FF0000).
constexpr uint32_t background_pixel = 0x00111111u;
// A COLORREF keeps red in its lowest byte, so this is red 0x99, green 0x66, blue 0x33. The three
// bytes differ, so a mix-up of the channel order shows in the picture.
constexpr uint32_t fill_colorref = 0x00336699u;
// The same colour with red in bits 16 to 23: 0x99 << 16 | 0x66 << 8 | 0x33. It is written out
// rather than computed, so it has to change together with fill_colorref.
constexpr uint32_t fill_pixel = 0x00996633u;
constexpr uint32_t pen_colorref = 0x000000FFu;
// The pen's 0xFF moves from the lowest byte to bits 16 to 23. Background, fill and pen pixels all
// differ, so a wrong pixel also tells which step produced it.
constexpr uint32_t pen_pixel = 0x00FF0000u;

struct polygon_case {
    const char *name;
    int32_t outline;  // 0: no pen, else the solid one-pixel pen
    // Corners in drawing order, with the edge from the last back to the first implied. The count
    // goes from one point to 24, so degenerate shapes are included, and coordinates may be
    // negative or far outside the surface. In "large coordinates with pen" one edge spans
    // -30000000 by 29999987, whose product needs more than 32 bits.
    std::vector<clip_point> points;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// can be kept. Being inline, the function shares one table among all sources that include this
// header.
inline const std::vector<polygon_case> &cases() {
    // In alternate mode a point is filled when a ray from it crosses an odd number of edges. In
    // "square traced twice" a ray to the right from (12, 10) meets the side x = 20 twice, so the
    // inside stays empty. In "frame with a hole" the closing edge retraces the bridge between (2,
    // 2) and (8, 6), cancelling it: from (15, 10) the ray crosses x = 22 and x = 28, a hole, and
    // from (5, 10) also x = 8, which is filled.
    static const std::vector<polygon_case> table = {
        // convex
        {"square", 0, {{4, 3}, {12, 3}, {12, 9}, {4, 9}}},
        {"square with pen", 1, {{4, 3}, {12, 3}, {12, 9}, {4, 9}}},
        {"triangle", 0, {{2, 2}, {20, 6}, {8, 18}}},
        {"triangle with pen", 1, {{2, 2}, {20, 6}, {8, 18}}},
        {"triangle reversed", 0, {{8, 18}, {20, 6}, {2, 2}}},
        {"pentagon", 0, {{16, 1}, {27, 9}, {23, 22}, {9, 22}, {5, 9}}},
        {"pentagon with pen", 1, {{16, 1}, {27, 9}, {23, 22}, {9, 22}, {5, 9}}},
        {"diamond", 0, {{16, 2}, {26, 12}, {16, 22}, {6, 12}}},
        {"diamond with pen", 1, {{16, 2}, {26, 12}, {16, 22}, {6, 12}}},
        {"regular 24-gon", 0, {{27, 13}, {26, 16}, {25, 18}, {23, 20}, {21, 21}, {18, 22},
                               {15, 22}, {12, 21}, {10, 20}, {7, 18}, {6, 16}, {5, 14},
                               {5, 11}, {6, 8}, {7, 6}, {9, 4}, {11, 3}, {14, 2},
                               {17, 2}, {20, 3}, {22, 4}, {25, 6}, {26, 8}, {27, 10}}},
        // concave
        {"L shape", 0, {{2, 2}, {10, 2}, {10, 14}, {20, 14}, {20, 20}, {2, 20}}},
        {"L shape with pen", 1, {{2, 2}, {10, 2}, {10, 14}, {20, 14}, {20, 20}, {2, 20}}},
        {"arrow", 0, {{3, 12}, {14, 3}, {14, 8}, {28, 8}, {28, 16}, {14, 16}, {14, 21}}},
        {"comb", 0, {{2, 20}, {2, 4}, {6, 4}, {6, 14}, {10, 14}, {10, 4}, {14, 4},
                     {14, 14}, {18, 14}, {18, 4}, {22, 4}, {22, 20}}},
        {"comb with pen", 1, {{2, 20}, {2, 4}, {6, 4}, {6, 14}, {10, 14}, {10, 4}, {14, 4},
                              {14, 14}, {18, 14}, {18, 4}, {22, 4}, {22, 20}}},
        // self-intersecting, alternate mode
        {"bow tie", 0, {{2, 2}, {20, 18}, {20, 2}, {2, 18}}},
        {"bow tie with pen", 1, {{2, 2}, {20, 18}, {20, 2}, {2, 18}}},
        {"pentagram", 0, {{16, 1}, {23, 21}, {5, 8}, {27, 8}, {9, 21}}},
        {"pentagram with pen", 1, {{16, 1}, {23, 21}, {5, 8}, {27, 8}, {9, 21}}},
        {"square traced twice", 0, {{4, 4}, {20, 4}, {20, 16}, {4, 16}, {4, 4}, {20, 4},
                                    {20, 16}, {4, 16}}},
        {"frame with a hole", 0, {{2, 2}, {28, 2}, {28, 20}, {2, 20}, {2, 2}, {8, 6},
                                  {8, 16}, {22, 16}, {22, 6}, {8, 6}}},
        // thin
        {"horizontal sliver", 0, {{2, 5}, {28, 6}, {2, 6}}},
        {"vertical strip", 0, {{5, 2}, {6, 2}, {6, 20}, {5, 20}}},
        {"diagonal strip", 0, {{2, 2}, {3, 2}, {23, 22}, {22, 22}}},
        {"needle with pen", 1, {{1, 1}, {30, 3}, {1, 2}}},
        {"two points", 0, {{3, 3}, {20, 15}}},
        {"two points with pen", 1, {{3, 3}, {20, 15}}},
        {"collinear with pen", 1, {{2, 20}, {10, 12}, {18, 4}}},
        // one pixel
        {"unit square", 0, {{7, 7}, {8, 7}, {8, 8}, {7, 8}}},
        {"unit square with pen", 1, {{7, 7}, {8, 7}, {8, 8}, {7, 8}}},
        {"unit triangle", 0, {{7, 7}, {8, 7}, {7, 8}}},
        {"single point with pen", 1, {{7, 7}}},
        {"repeated point with pen", 1, {{7, 7}, {7, 7}, {7, 7}}},
        {"corner step with pen", 1, {{5, 5}, {6, 5}, {6, 6}}},
        // off the surface
        {"crossing the left side", 0, {{-6, 4}, {8, 2}, {6, 14}, {-10, 18}}},
        {"crossing right and bottom with pen", 1, {{24, 14}, {40, 16}, {36, 30}, {22, 28}}},
        {"crossing the top", 0, {{10, -8}, {20, -3}, {18, 6}, {8, 5}}},
        {"covering the surface", 0, {{-5, -5}, {40, -5}, {40, 30}, {-5, 30}}},
        {"covering the surface with pen", 1, {{-5, -5}, {40, -5}, {40, 30}, {-5, 30}}},
        {"surface border with pen", 1, {{0, 0}, {31, 0}, {31, 23}, {0, 23}}},
        {"surface border", 0, {{0, 0}, {31, 0}, {31, 23}, {0, 23}}},
        {"entirely outside with pen", 1, {{40, 2}, {50, 2}, {45, 10}}},
        {"far vertices", 0, {{-100000, -100000}, {100000, 12}, {16, 100000}}},
        {"far vertices with pen", 1, {{-100000, 5}, {100000, 6}, {16, 20}}},
        {"large coordinates with pen", 1, {{-30000000, 11}, {30000000, 13}, {0, 30000000}}},
        // irregular
        {"random 1", 0, {{7, 9}, {16, 14}, {16, -3}, {27, 18}, {18, 0}, {21, 25}}},
        {"random 2", 1, {{6, 17}, {-4, 1}, {7, 17}, {-3, 23}, {5, 4}}},
        {"random 3", 0, {{21, 14}, {14, 17}, {24, 16}, {35, 19}, {7, 12}, {22, 22}, {10, 4},
                         {7, -1}, {30, 19}}},
        {"random 4", 1, {{-4, 20}, {1, 15}, {-4, 23}, {7, 2}, {25, 18}, {0, 21}}},
        {"random 5", 0, {{3, 18}, {35, 16}, {-2, 27}, {13, 23}}},
        {"random 6", 1, {{8, 4}, {0, 21}, {27, 2}, {15, 27}, {22, -3}, {19, 9}}},
        {"random 7", 0, {{19, 6}, {28, 25}, {24, 0}, {2, 9}, {7, 3}, {34, -3}, {21, 11},
                         {9, 12}, {32, 25}}},
        {"random 8", 1, {{16, 27}, {0, 12}, {11, 7}, {2, 6}, {21, 25}, {5, 16}}},
        {"random 9", 0, {{33, 13}, {1, 5}, {5, 19}, {2, 4}}},
        {"random 10", 1, {{27, 0}, {23, 13}, {23, 10}, {23, 25}}},
        {"random 11", 0, {{33, 20}, {29, 0}, {-1, 4}, {29, 17}, {27, 8}, {28, 4}, {32, -2},
                          {-1, 27}, {18, 24}}},
        {"random 12", 1, {{30, 13}, {26, 14}, {4, 13}, {30, 4}, {18, 15}}},
    };
    return table;
}

}  // namespace gdi_fill
