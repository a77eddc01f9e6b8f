# SPDX-License-Identifier: MIT
"""Small meshes made for the tests, and written as OBJ files."""
import numpy as np


def icosphere(subdivisions):
    """A unit sphere of 20 x 4^subdivisions triangles, counter-clockwise
    seen from outside."""
    t = (1 + 5 ** 0.5) / 2
    v = [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t), (0, -1, -t), (0, 1, -t),
         (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]
    f = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4), (11, 10, 2),
         (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8), (3, 8, 9), (4, 9, 5),
         (2, 4, 11), (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    vertices = [np.array(p, float) / np.linalg.norm(p) for p in v]
    for _ in range(subdivisions):
        middle, faces = {}, []

        def mid(a, b):
            key = (min(a, b), max(a, b))
            if key not in middle:
                p = vertices[a] + vertices[b]
                vertices.append(p / np.linalg.norm(p))
                middle[key] = len(vertices) - 1
            return middle[key]
        for a, b, c in f:
            ab, bc, ca = mid(a, b), mid(b, c), mid(c, a)
            faces += [(a, ab, ca), (b, bc, ab), (c, ca, bc), (ab, bc, ca)]
        f = faces
    return np.array(vertices, np.float32), np.array(f, np.int64)


def lumpy(seed, subdivisions=2):
    """An icosphere with its vertices pushed in and out: a different small
    mesh per seed."""
    vertices, faces = icosphere(subdivisions)
    rng = np.random.default_rng(seed)
    scale = rng.uniform(0.8, 1.2, size=(len(vertices), 1)) * rng.uniform(0.5, 2.0, size=3)
    return (vertices * scale).astype(np.float32), faces


def write_obj(path, vertices, faces, lines=()):
    with open(path, "w") as f:
        f.writelines("v %.6f %.6f %.6f\n" % tuple(p) for p in vertices)
        f.writelines("f %s\n" % " ".join(str(i + 1) for i in face) for face in faces)
        f.writelines("l %d %d\n" % (a + 1, b + 1) for a, b in lines)
    return path


def wavy_sheet(n=12):
    """An open surface: an n x n grid of quadrilaterals bent into waves,
    seen from both sides as it turns."""
    u, v = np.meshgrid(np.linspace(-1, 1, n + 1), np.linspace(-1, 1, n + 1))
    vertices = np.stack([u, 0.3 * np.sin(3 * u) * np.cos(2 * v), v], axis=-1).reshape(-1, 3)
    i = np.arange(n)[:, None] * (n + 1) + np.arange(n)[None, :]
    faces = np.stack([i, i + 1, i + n + 2, i + n + 1], axis=-1).reshape(-1, 4)
    return vertices.astype(np.float32), faces


def write_stl(path, vertices, faces):
    """An ASCII STL file (z up by the format's convention)."""
    with open(path, "w") as f:
        f.write("solid mesh\n")
        for face in faces:
            f.write(" facet normal 0 0 0\n  outer loop\n")
            f.writelines("   vertex %.6f %.6f %.6f\n" % tuple(vertices[i]) for i in face)
            f.write("  endloop\n endfacet\n")
        f.write("endsolid mesh\n")
    return path
