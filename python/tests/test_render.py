# SPDX-License-Identifier: MIT
"""What render() and turntable() hand back: arrays of their own, the
transparent and depth forms, and the same bytes on every thread count."""
import os

import numpy as np
import pytest

import vivavoru61
from meshes import icosphere, lumpy
from vivavoru61 import raw

SIZE = (64, 48)


@pytest.fixture(scope="module")
def sphere():
    return vivavoru61.Scene(*icosphere(2))


def test_pictures_are_arrays_of_their_own(sphere):
    first, depth = vivavoru61.render(sphere, size=SIZE, depth=True)
    kept, kept_depth = first.copy(), depth.copy()
    assert first.shape == (48, 64, 3) and first.dtype == np.uint8
    assert depth.shape == (48, 64) and depth.dtype == np.int32
    # Another scene drawn into the same z-buffer, and the first scene gone.
    vivavoru61.render(vivavoru61.Scene(*lumpy(1)), size=SIZE, depth=True, background=0xffffff)
    del sphere
    assert np.array_equal(first, kept) and np.array_equal(depth, kept_depth)


def test_transparent_pictures_are_the_opaque_ones_with_coverage(sphere):
    opaque = vivavoru61.render(sphere, size=SIZE)
    rgba = vivavoru61.render(sphere, size=SIZE, transparent=True)
    assert rgba.shape == (48, 64, 4)
    alpha = rgba[..., 3]
    assert alpha[0, 0] == 0 and alpha[24, 32] == 255
    covered = alpha == 255
    assert np.array_equal(rgba[..., :3][covered], opaque[covered])


def test_the_depth_plane_is_empty_around_the_sphere_and_nearest_at_its_middle(sphere):
    _, depth = vivavoru61.render(sphere, size=SIZE, depth=True, aa=2)
    assert depth.shape == (48, 64)
    assert depth[0, 0] == raw.ZB_EMPTY_DEPTH
    drawn = depth[depth != raw.ZB_EMPTY_DEPTH]
    assert depth[24, 32] - drawn.min() < (drawn.max() - drawn.min()) // 4


def test_every_thread_count_draws_the_same_bytes(sphere):
    one = vivavoru61.render(sphere, size=SIZE, threads=1, perspective=True)
    for threads in (0, 3):
        assert np.array_equal(vivavoru61.render(sphere, size=SIZE, threads=threads, perspective=True), one)


def test_face_colours_colour_their_faces():
    vertices, faces = icosphere(1)
    red = np.tile([230, 30, 30], (len(faces), 1))
    picture = vivavoru61.render(vivavoru61.Scene(vertices, faces, face_colors=red), size=SIZE)
    middle = picture[24, 32].astype(int)
    assert middle[0] > 2 * middle[1] and middle[0] > 2 * middle[2]


def test_a_turntable_of_one_frame_is_the_render_and_its_frames_turn():
    scene = vivavoru61.Scene(*lumpy(3))
    frames = list(vivavoru61.turntable(scene, frames=1, size=SIZE))
    assert len(frames) == 1 and np.array_equal(frames[0], vivavoru61.render(scene, size=SIZE))
    quarter = list(vivavoru61.turntable(scene, frames=4, size=SIZE))
    assert len(quarter) == 4 and not np.array_equal(quarter[0], quarter[1])


def test_a_host_threads_frame_engine_stops_with_the_thread():
    # In a process of its own: other tests leave threads that come and go.
    import subprocess
    import sys
    # join() returns once Python is done with a thread, a moment before the
    # system has taken it away: the count may need that moment to settle.
    code = """if True:
        import os, threading, time, vivavoru61
        from meshes import icosphere
        scene = vivavoru61.Scene(*icosphere(2))
        before = len(os.listdir("/proc/self/task"))
        for _ in range(5):
            t = threading.Thread(target=vivavoru61.render, args=(scene,), kwargs=dict(size=(64, 48), threads=4))
            t.start()
            t.join()
        deadline = time.monotonic() + 5
        while len(os.listdir("/proc/self/task")) != before and time.monotonic() < deadline:
            time.sleep(0.01)
        print(before, len(os.listdir("/proc/self/task")))
    """
    run = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, check=True,
                         cwd=os.path.dirname(__file__))
    before, after = run.stdout.split()
    assert after == before
