// SPDX-License-Identifier: MIT
#include "meshes.h"

#include <cmath>
#include <map>
#include <sstream>
#include <tuple>

// Builds the sphere by walking a triangular grid over the icosahedron's faces, pushing grid points
// out to radius 1 and writing OBJ lines as it goes. The vertex helper numbers points through a map
// shared by the whole run and writes a "v" line when a point is new, so the "f" lines that follow
// can refer to it. With n = 0 no grid cell exists and the text is empty.
std::string icosphere_obj(int n) {
    const double t = (1 + std::sqrt(5.0)) / 2;
    const double corner[12][3] = {{-1, t, 0}, {1, t, 0},   {-1, -t, 0}, {1, -t, 0},
                                  {0, -1, t}, {0, 1, t},   {0, -1, -t}, {0, 1, -t},
                                  {t, 0, -1}, {t, 0, 1},   {-t, 0, -1}, {-t, 0, 1}};
    const int face[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                             {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                             {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                             {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    std::ostringstream obj;
    std::map<std::tuple<long, long, long>, int> index;
    auto vertex = [&](const double *a, const double *b, const double *c, int i, int j) {
        double p[3];
        for (int k = 0; k < 3; ++k) p[k] = a[k] + (b[k] - a[k]) * i / n + (c[k] - a[k]) * j / n;
        double len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        // Neighbouring faces compute a shared edge point from different corners, so its last bits
        // may differ; rounding to millionths gives both the same key.
        auto key = std::make_tuple(std::lround(p[0] / len * 1e6), std::lround(p[1] / len * 1e6),
                                   std::lround(p[2] / len * 1e6));
        // The size is read before the insertion, so numbering starts at 1, as OBJ indices do.
        auto [at, added] = index.try_emplace(key, int(index.size()) + 1);
        if (added) obj << "v " << p[0] / len << ' ' << p[1] / len << ' ' << p[2] / len << '\n';
        return at->second;
    };
    for (const auto &f : face) {
        const double *a = corner[f[0]], *b = corner[f[1]], *c = corner[f[2]];
        for (int i = 0; i < n; ++i) {
            for (int j = 0; i + j < n; ++j) {
                int p = vertex(a, b, c, i, j), q = vertex(a, b, c, i + 1, j),
                    r = vertex(a, b, c, i, j + 1);
                obj << "f " << p << ' ' << q << ' ' << r << '\n';
                // Cells on the slanted border have no second triangle: n = 2 gives 3 + 1 = 4 per
                // face.
                if (i + j + 1 < n) {
                    int s = vertex(a, b, c, i + 1, j + 1);
                    obj << "f " << q << ' ' << s << ' ' << r << '\n';
                }
            }
        }
    }
    return obj.str();
}
