# SPDX-License-Identifier: MIT
"""The scene of the C examples (examples/cube_scene.h) through the raw layer:
a lit cube and a vector standing on one of its top corners."""
import ctypes

from vivavoru61 import raw

WIDTH, HEIGHT, GREYS = 160, 120, 64
BACKGROUND = 0x203040
VECTOR_COLOUR = 0xffc040

# Corner i is (+-h, +-h, +-h), bit 0 for x, bit 1 for y, bit 2 for z;
# every face lists its corners clockwise as seen from outside.
FACES = ((5, 7, 3, 1), (2, 6, 4, 0), (3, 7, 6, 2), (4, 5, 1, 0), (6, 7, 5, 4), (1, 3, 2, 0))


def grey(shade):
    g = 48 + shade * 200 // (GREYS - 1)
    return g << 16 | g << 8 | g


def build_cube(dl):
    d = dl.contents
    h = 1000
    count = ctypes.c_int32()
    points = ctypes.POINTER(raw.point_rec)()
    assert raw.point_init(ctypes.byref(points), 9)
    d.points = points
    objects = ctypes.c_void_p()
    assert raw.object_init(ctypes.byref(objects), 7, d.object_size)
    d.objects = objects
    index = [raw.point_add(d.points, ctypes.byref(count), h if i & 1 else -h, h if i & 2 else -h,
                           h if i & 4 else -h) for i in range(8)]
    d.point_count = count.value
    objects = ctypes.c_int32()
    for face in FACES:
        corners = (ctypes.c_int32 * 4)(*(index[c] for c in face))
        raw.object_gen_plate(d.objects, ctypes.byref(objects), d.object_size, 0, corners, 4, 0,
                             raw.OBJ_PLATE, 0)
    mast_top = raw.point_add(d.points, ctypes.byref(count), h, h, 2 * h)
    d.point_count = count.value
    raw.object_gen_vector(d.objects, ctypes.byref(objects), d.object_size, 0, index[7], mast_top, 0,
                          raw.OBJ_VECTOR)
    d.object_count = objects.value


def set_view(dl):
    raw.displist_set_size(dl, WIDTH, HEIGHT)
    raw.displist_set_angles(dl, 30, 25)
    raw.displist_set_view_size(dl, 4000)
    raw.displist_init_light(dl, 135, -45)


def ppm(pixels):
    """A binary PPM of an (HEIGHT, WIDTH) array of 0x00RRGGBB words."""
    import numpy as np
    rgb = np.stack([(pixels >> 16) & 0xff, (pixels >> 8) & 0xff, pixels & 0xff], axis=-1)
    return b"P6\n%d %d\n255\n" % (WIDTH, HEIGHT) + rgb.astype(np.uint8).tobytes()
