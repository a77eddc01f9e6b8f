// SPDX-License-Identifier: MIT
// Meshes the renderer's tests generate, as the text of OBJ files.
#pragma once

#include <string>

// A geodesic sphere of radius 1: every face of an icosahedron cut into n x n
// triangles, 20 n^2 in all (80 for n = 2, 20 480 for n = 32), wound
// counter-clockwise seen from outside, vertices shared.
std::string icosphere_obj(int n);
