// SPDX-License-Identifier: MIT
#include "demo_scene.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "ramp.h"

namespace render {
namespace {

constexpr int32_t cells = 80;    // grid cells along each side
constexpr int32_t half = 2500;   // the terrain spans +-2500 units ...
constexpr int32_t unit = 1400;   // ... of which 1400 make a radius

// A smooth bump: height at the centre, falling to 0 at `reach`, in units.
struct Hill {
    int32_t x, y, reach, height;
};

const Hill hills[] = {
    {-350, 250, 750, 450},   {450, -150, 650, 620},    {700, 450, 450, 300},
    {-900, -700, 800, 330},  {150, 950, 600, 260},     {-1200, 900, 600, 380},
    {1100, -1000, 700, 420}, {-100, -600, 420, -260},  {-2100, -400, 1000, 300},
    {1900, 800, 1100, 280},  {500, 2200, 1000, 240},   {-800, -2100, 1000, 260},
};

// The masts stand on the tops of the first three hills.
constexpr int32_t masts = 3;
constexpr int32_t base_level = -60;  // sea level is 0

// A small deterministic roughness, in [-6, 6] units.
int32_t roughness(int32_t i, int32_t j) {
    uint32_t h = static_cast<uint32_t>(i) * 73856093u ^ static_cast<uint32_t>(j) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<int32_t>(h % 13) - 6;
}

// Terrain height at a grid position, in units.
int32_t height_at(int64_t x, int64_t y) {
    int64_t h = base_level;
    for (const Hill &hill : hills) {
        int64_t dx = x - hill.x, dy = y - hill.y, r2 = int64_t{hill.reach} * hill.reach;
        int64_t d2 = dx * dx + dy * dy;
        if (d2 >= r2) continue;
        int64_t t = 65536 - d2 * 65536 / r2;  // 1 at the top, 0 at the foot
        h += hill.height * (t * t >> 16) >> 16;
    }
    return static_cast<int32_t>(h);
}

}  // namespace

double demo_scene_reach() { return std::sqrt(2.0) * half / unit; }

void build_demo_scene(displist *dl, int32_t radius) {
    constexpr int32_t side = cells + 1;
    point_init(&dl->points, side * side + masts + 1);
    object_init(&dl->objects, cells * cells + 2 * masts + 1, dl->object_size);

    // Grid points: height in units, then world units.  Below sea level the
    // ground is the flat lake floor at 0.
    std::vector<int32_t> height(side * side);
    std::vector<int32_t> index(side * side);
    for (int32_t j = 0; j < side; ++j) {
        for (int32_t i = 0; i < side; ++i) {
            int32_t gx = -half + 2 * half * i / cells, gy = -half + 2 * half * j / cells;
            int32_t h = height_at(gx, gy) + roughness(i, j);
            height[j * side + i] = h;
            int32_t z = h > 0 ? h : 0;
            index[j * side + i] = point_add(dl->points, &dl->point_count, gx * radius / unit,
                                            gy * radius / unit, z * radius / unit);
        }
    }

    // One plate per cell, corners clockwise as seen from above, which makes
    // the upper side the front.  value1 carries the material, so that the
    // colours travel with the scene file.
    for (int32_t j = 0; j < cells; ++j) {
        for (int32_t i = 0; i < cells; ++i) {
            int32_t c[4] = {j * side + i, (j + 1) * side + i, (j + 1) * side + i + 1,
                            j * side + i + 1};
            int32_t low = height[c[0]], high = height[c[0]];
            for (int32_t k : c) {
                low = height[k] < low ? height[k] : low;
                high = height[k] > high ? height[k] : high;
            }
            int32_t material = high <= 0              ? material_water
                               : high - low > 95      ? material_rock
                               : high > 330           ? material_snow
                               : high > 210           ? material_rock
                                                      : material_meadow;
            int32_t corners[4] = {index[c[0]], index[c[1]], index[c[2]], index[c[3]]};
            object_gen_plate(dl->objects, &dl->object_count, dl->object_size, material,
                             corners, 4, 0, OBJ_PLATE, 0);
        }
    }

    // Masts on three hills, joined by a cable that runs on out of the view.
    int32_t tops[masts];
    for (int32_t m = 0; m < masts; ++m) {
        int32_t i = (hills[m].x + half) * cells / (2 * half);
        int32_t j = (hills[m].y + half) * cells / (2 * half);
        int32_t foot = index[j * side + i];
        const point_rec *p = point_get_ptr(dl->points, foot);
        tops[m] = point_add(dl->points, &dl->point_count, p->x, p->y, p->z + radius / 4);
        object_gen_vector(dl->objects, &dl->object_count, dl->object_size, material_signal,
                          foot, tops[m], 0, OBJ_VECTOR);
    }
    for (int32_t m = 0; m + 1 < masts; ++m)
        object_gen_vector(dl->objects, &dl->object_count, dl->object_size, material_signal,
                          tops[m], tops[m + 1], 0, OBJ_VECTOR);
    int32_t beyond = point_add(dl->points, &dl->point_count, 3600 * radius / unit,
                               -400 * radius / unit, 500 * radius / unit);
    object_gen_vector(dl->objects, &dl->object_count, dl->object_size, material_signal,
                      tops[masts - 1], beyond, 0, OBJ_VECTOR);
}

}  // namespace render
