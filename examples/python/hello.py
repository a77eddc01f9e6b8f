#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""hello: a cube from NumPy arrays to a PNG, and a mesh file if one is named.

    hello.py [MESH]
"""
import sys

import numpy as np
from PIL import Image

import vivavoru61

# A unit cube: eight corners, six quadrilaterals wound counter-clockwise as
# seen from outside (the habit of mesh files), z up.
corners = np.array([[x, y, z] for z in (0, 1) for y in (0, 1) for x in (0, 1)], np.float32)
faces = np.array([[0, 2, 3, 1], [4, 5, 7, 6], [0, 1, 5, 4], [2, 6, 7, 3], [0, 4, 6, 2], [1, 3, 7, 5]])
colours = np.array([[200, 60, 40], [200, 60, 40], [60, 160, 80], [60, 160, 80], [50, 90, 200], [50, 90, 200]])

cube = vivavoru61.Scene(corners, faces, face_colors=colours, up="+z")
Image.fromarray(vivavoru61.render(cube, size=(320, 240), aa=2)).save("cube.png")
print("cube.png, drawn by", vivavoru61.library_path, vivavoru61.version)

if len(sys.argv) > 1:
    Image.fromarray(vivavoru61.render(vivavoru61.Scene.load(sys.argv[1]), size=(640, 480))).save("mesh.png")
    print("mesh.png")
