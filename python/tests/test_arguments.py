# SPDX-License-Identifier: MIT
"""Bad arguments are refused before the library sees them, by exceptions
that name the argument."""
import numpy as np
import pytest

import vivavoru61

TRIANGLE = np.array([[0, 0, 0], [1, 0, 0], [0, 1, 0]], np.float32)
ONE_FACE = np.array([[0, 1, 2]])

SCENES = [
    # (arguments, exception, words of the message)
    (dict(vertices=TRIANGLE.astype(complex), faces=ONE_FACE), TypeError, "vertices"),
    (dict(vertices=[["a", "b", "c"]] * 3, faces=ONE_FACE), TypeError, "vertices"),
    (dict(vertices=TRIANGLE[:, :2], faces=ONE_FACE), ValueError, "vertices must have shape (N, 3)"),
    (dict(vertices=np.empty((0, 3)), faces=ONE_FACE), ValueError, "vertices"),
    (dict(vertices=[[0, 0, np.inf], [1, 0, 0], [0, 1, 0]], faces=ONE_FACE), ValueError, "not finite"),
    (dict(vertices=TRIANGLE, faces=ONE_FACE.astype(float)), TypeError, "faces"),
    (dict(vertices=TRIANGLE, faces=[[0, 1]]), ValueError, "faces must have shape (K, 3 or 4)"),
    (dict(vertices=TRIANGLE, faces=[0, 1, 2]), ValueError, "faces must have shape"),
    (dict(vertices=TRIANGLE, faces=[[0, 1, 3]]), ValueError, "faces[0, 2] is 3, which names no vertex"),
    (dict(vertices=TRIANGLE, faces=[[0, 1, 2], [-1, 1, 2]]), ValueError, "faces[1, 0] is -1"),
    (dict(vertices=TRIANGLE, faces=ONE_FACE, lines=[[0, 5]]), ValueError, "lines[0, 1] is 5"),
    (dict(vertices=TRIANGLE, faces=ONE_FACE, lines=[[0, 1, 2]]), ValueError, "lines must have shape (K, 2)"),
    (dict(vertices=TRIANGLE), ValueError, "faces or lines"),
    (dict(vertices=TRIANGLE, faces=ONE_FACE, up="z"), ValueError, "up must be one of"),
    (dict(vertices=TRIANGLE, faces=ONE_FACE, face_colors=[[1.0, 0, 0]]), TypeError, "face_colors"),
    (dict(vertices=TRIANGLE, faces=ONE_FACE, face_colors=[[256, 0, 0]]), ValueError, "face_colors"),
    (dict(vertices=TRIANGLE, faces=ONE_FACE, face_colors=[1, 2]), ValueError, "face_colors must have shape (1, 3) or (1,)"),
]


@pytest.mark.parametrize("arguments, exception, words", SCENES)
def test_a_bad_scene_is_refused_naming_its_argument(arguments, exception, words):
    with pytest.raises(exception) as raised:
        vivavoru61.Scene(**arguments)
    assert words in str(raised.value)


RENDERS = [
    (dict(size=(0, 10)), ValueError, "size"),
    (dict(size=(10, 10, 3)), TypeError, "size"),
    (dict(size=(10.5, 10)), TypeError, "size"),
    (dict(aa=0), ValueError, "aa"),
    (dict(aa=17), ValueError, "aa"),
    (dict(size=(5000, 10), aa=2), ValueError, "size"),
    (dict(threads=-1), ValueError, "threads"),
    (dict(background=(256, 0, 0)), ValueError, "background"),
    (dict(background="black"), TypeError, "background"),
    (dict(ramp="pink"), ValueError, "ramp"),
    (dict(ramp=[0x102030]), ValueError, "ramp"),
    (dict(rotate=1.5), TypeError, "rotate"),
    (dict(elevate=91), ValueError, "elevate"),
    (dict(light=135), TypeError, "light"),
]


@pytest.mark.parametrize("options, exception, words", RENDERS)
def test_a_bad_render_option_is_refused_naming_it(options, exception, words):
    scene = vivavoru61.Scene(TRIANGLE, ONE_FACE)
    with pytest.raises(exception) as raised:
        vivavoru61.render(scene, **options)
    assert words in str(raised.value)


def test_render_takes_a_scene():
    with pytest.raises(TypeError, match="scene"):
        vivavoru61.render(TRIANGLE)


def test_a_mesh_the_library_refuses_is_a_value_error_with_its_reason():
    scene = vivavoru61.Scene(np.ones((3, 3)), ONE_FACE)
    with pytest.raises(ValueError, match="all vertices lie on one point"):
        vivavoru61.render(scene)
