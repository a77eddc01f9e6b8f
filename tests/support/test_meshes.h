// SPDX-License-Identifier: MIT
// Meshes of the frame tests, made the same way on every build: an icosphere,
// a grid of quads, a cloud of plates or lines.  Only sqrt is used, which is
// exact everywhere, so the points are the same integers on every build.
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace vv_test {

struct Geometry {
    std::vector<int32_t> points;   // x, y, z
    std::vector<int32_t> indices;  // vertices per object, then the indices
};

// An icosphere: the icosahedron's faces split in four `level` times, every
// new point pushed out to the sphere.  Only sqrt is used, which is exact on
// every build.
inline void sphere(Geometry &g, int level, int32_t radius) {
    const double t = (1.0 + std::sqrt(5.0)) / 2.0;
    std::vector<double> p = {-1, t, 0, 1, t, 0, -1, -t, 0, 1, -t, 0, 0, -1, t, 0, 1, t,
                             0, -1, -t, 0, 1, -t, t, 0, -1, t, 0, 1, -t, 0, -1, -t, 0, 1};
    std::vector<int> f = {0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4,
                          11, 10, 2, 10, 7, 6, 7, 1, 8, 3, 9, 4, 3, 4, 2, 3, 2, 6, 3, 6, 8,
                          3, 8, 9, 4, 9, 5, 2, 4, 11, 6, 2, 10, 8, 6, 7, 9, 8, 1};
    auto norm = [&](size_t i) {
        const double l = std::sqrt(p[i] * p[i] + p[i + 1] * p[i + 1] + p[i + 2] * p[i + 2]);
        for (int k = 0; k < 3; ++k) p[i + k] /= l;
    };
    for (size_t i = 0; i < p.size(); i += 3) norm(i);
    for (int l = 0; l < level; ++l) {
        std::map<std::pair<int, int>, int> mid;
        auto middle = [&](int a, int b) {
            auto key = std::make_pair(std::min(a, b), std::max(a, b));
            auto it = mid.find(key);
            if (it != mid.end()) return it->second;
            const int i = static_cast<int>(p.size() / 3);
            for (int k = 0; k < 3; ++k) p.push_back((p[3 * a + k] + p[3 * b + k]) / 2);
            norm(p.size() - 3);
            mid[key] = i;
            return i;
        };
        std::vector<int> next;
        for (size_t i = 0; i < f.size(); i += 3) {
            const int a = f[i], b = f[i + 1], c = f[i + 2];
            const int ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
            for (int v : {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca}) next.push_back(v);
        }
        f = next;
    }
    for (double v : p) g.points.push_back(static_cast<int32_t>(std::lround(v * radius)));
    // The library's front side is the one whose (P1 - P0) x (P1 - P2) faces
    // the viewer: the reverse of the usual order.
    for (size_t i = 0; i < f.size(); i += 3)
        for (int v : {3, f[i], f[i + 2], f[i + 1]}) g.indices.push_back(v);
}

// A flat grid of quads in the x-z plane, facing the viewer at rotation 0.
inline void grid(Geometry &g, int cells, int32_t half) {
    for (int r = 0; r <= cells; ++r)
        for (int c = 0; c <= cells; ++c)
            for (int32_t v : {-half + 2 * half * c / cells, 0, half - 2 * half * r / cells})
                g.points.push_back(v);
    for (int r = 0; r < cells; ++r)
        for (int c = 0; c < cells; ++c) {
            const int a = r * (cells + 1) + c;
            for (int v : {4, a, a + 1, a + cells + 2, a + cells + 1}) g.indices.push_back(v);
        }
}

// Plates and lines of a fixed pseudo-random sequence, anywhere in a cube.
inline uint32_t next_random(uint32_t &s) {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
}

inline void cloud(Geometry &g, int plates, int32_t half, bool lines) {
    uint32_t s = 17;
    auto coord = [&](int32_t range) {
        return static_cast<int32_t>(next_random(s) % uint32_t(2 * range + 1)) - range;
    };
    for (int i = 0; i < plates; ++i) {
        const int first = static_cast<int>(g.points.size() / 3);
        const int32_t cx = coord(half), cy = coord(half), cz = coord(half);
        const int32_t size = 200 + coord(half / 4) + half / 4;
        const int n = lines ? 2 : 3 + static_cast<int>(next_random(s) % 2);
        for (int k = 0; k < n; ++k) {
            g.points.push_back(cx + coord(size));
            g.points.push_back(cy + coord(size));
            g.points.push_back(cz + coord(size));
        }
        g.indices.push_back(n);
        for (int k = 0; k < n; ++k) g.indices.push_back(first + k);
    }
}

}  // namespace vv_test
