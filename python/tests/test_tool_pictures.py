# SPDX-License-Identifier: MIT
"""Python's pictures side by side with vivavoru61-render's: the same mesh
file, options and size give the same bytes."""
import os
import subprocess

import numpy as np
import pytest

import vivavoru61
from meshes import lumpy, wavy_sheet, write_obj, write_stl

Image = pytest.importorskip("PIL.Image")

SIZE = (120, 90)

# (name, the tool's options, render()'s options)
CASES = [
    ("defaults", [], {}),
    ("turned and raised", ["-r", "-70", "-e", "40"], dict(rotate=-70, elevate=40)),
    ("perspective", ["--perspective"], dict(perspective=True)),
    ("perspective lens", ["--perspective", "--lens", "400"], dict(perspective=True, lens=400)),
    ("unfitted", ["--no-fit"], dict(fit=False)),
    ("flat", ["--flat"], dict(smooth=False, two_sided=False)),
    ("colours and light", ["--ramp", "steel", "--background", "ffffff", "--light", "90,-30"],
     dict(ramp="steel", background=0xFFFFFF, light=(90, -30))),
    ("transparent, supersampled", ["--transparent", "--aa", "3"], dict(transparent=True, aa=3)),
    ("edges, supersampled", ["--edges", "--edge-color", "ff00ff", "--aa", "2"],
     dict(edges=True, edge_color=(255, 0, 255), aa=2)),
]
MESHES = {"closed": lumpy(5), "open": wavy_sheet()}
# A sheet with two lines, as wide as the supersampling.
LINES = [[0, 49], [2, 139]]
PAIRS = [(mesh, case) for mesh in sorted(MESHES) for case in CASES] + [
    ("lines", CASES[0]), ("lines", CASES[2]), ("lines", CASES[7]),
    ("z-up stl", CASES[0]), ("z-up stl", ("told -x up", ["--up", "-X"], dict(up="-x")))]


@pytest.fixture(scope="module")
def tool():
    path = os.environ.get("VIVAVORU61_RENDER")
    if not path or not os.access(path, os.X_OK):
        pytest.fail("VIVAVORU61_RENDER names no render tool (scripts/python-test.sh sets it)")
    return path


@pytest.fixture(scope="module")
def mesh_files(tmp_path_factory):
    folder = tmp_path_factory.mktemp("meshes")
    files = {name: write_obj(folder / (name + ".obj"), *mesh) for name, mesh in MESHES.items()}
    files["lines"] = write_obj(folder / "lines.obj", *wavy_sheet(), lines=LINES)
    files["z-up stl"] = write_stl(folder / "lumpy.stl", *lumpy(6))
    return files


@pytest.mark.parametrize("mesh, case", PAIRS, ids=["%s-%s" % (m, c[0]) for m, c in PAIRS])
def test_python_draws_the_tools_picture(tool, mesh_files, tmp_path, mesh, case):
    _, tool_options, options = case
    out = tmp_path / "tool.png"
    options = dict(options)
    aa = options.pop("aa", 1)
    subprocess.run([tool, str(mesh_files[mesh]), "-o", str(out), "-s", "%dx%d" % SIZE, "--aa", str(aa)]
                   + tool_options, check=True, capture_output=True)
    theirs = np.asarray(Image.open(out))
    scene = vivavoru61.Scene.load(mesh_files[mesh], up=options.pop("up", None))
    ours = vivavoru61.render(scene, size=SIZE, aa=aa, **options)
    assert ours.shape == theirs.shape
    assert np.array_equal(ours, theirs), "%d of %d pixels differ" % (
        np.any(ours != theirs, axis=-1).sum(), SIZE[0] * SIZE[1])


def test_a_turntable_is_the_tools_frames(tool, mesh_files, tmp_path):
    subprocess.run([tool, str(mesh_files["open"]), "-o", str(tmp_path / "turn.png"), "-s", "%dx%d" % SIZE,
                    "--aa", "1", "--frames", "3", "--perspective"], check=True, capture_output=True)
    ours = vivavoru61.turntable(vivavoru61.Scene.load(mesh_files["open"]), frames=3, size=SIZE, perspective=True)
    for f, picture in enumerate(ours):
        assert np.array_equal(picture, np.asarray(Image.open(tmp_path / ("turn_%04d.png" % f)))), f


MODELS = "/usr/share/assimp/models/"  # Debian's assimp-testmodels


@pytest.mark.parametrize("model, tool_options, options", [
    ("OBJ/spider.obj", ["--ramp", "steel"], dict(ramp="steel")),           # material colours
    ("Collada/kwxport_test_vcolors.dae", ["-r", "120"], dict(rotate=120)),  # vertex colours
    ("Collada/teapots.DAE", ["--perspective"], dict(perspective=True, aa=2)),
])
def test_python_draws_the_tools_picture_of_a_coloured_file(tool, tmp_path, model, tool_options, options):
    out = tmp_path / "tool.png"
    options = dict(options)
    aa = options.pop("aa", 1)
    subprocess.run([tool, MODELS + model, "-o", str(out), "-s", "%dx%d" % SIZE, "--aa", str(aa)] + tool_options,
                   check=True, capture_output=True)
    ours = vivavoru61.render(vivavoru61.Scene.load(MODELS + model), size=SIZE, aa=aa, **options)
    assert np.array_equal(ours, np.asarray(Image.open(out)))
