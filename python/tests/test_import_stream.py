# SPDX-License-Identifier: MIT
"""The importer's stream (tools/render/import_wire.h) read back, and every
kind of damage refused as a failed import rather than read past."""
import struct

import numpy as np
import pytest

from vivavoru61 import importer


def mesh_stream(positions, triangles, lines=(), up=2, flags=0, colours=b"", counts=None, end=b"end."):
    v, t, l = counts or (len(positions), len(triangles), len(lines))
    return (b"vvimport" + struct.pack("<7I", 2, 0, up, flags, v, t, l)
            + np.asarray(positions, "<f4").tobytes() + np.asarray(triangles, "<u4").tobytes()
            + np.asarray(lines, "<u4").reshape(-1).tobytes() + colours + end)


def failure_stream(reason, kind=1):
    return b"vvimport" + struct.pack("<3I", 2, kind, len(reason)) + reason


SQUARE = [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]]
TWO_TRIANGLES = [[0, 1, 2], [0, 2, 3]]


def test_a_mesh_comes_back_as_its_arrays():
    out = importer.read_stream(mesh_stream(SQUARE, TWO_TRIANGLES, [[0, 2]], up=3, flags=1,
                                           colours=struct.pack("<3I", 0xff0000, 0xffffffff, 0x00ff00)))
    assert out["up"] == "+z"
    assert out["positions"].tolist() == SQUARE and out["positions"].dtype == np.float32
    assert out["triangles"].tolist() == TWO_TRIANGLES and out["lines"].tolist() == [[0, 2]]
    assert out["triangle_colours"].tolist() == [0xff0000, 0xffffffff]
    assert out["line_colours"].tolist() == [0x00ff00] and out["vertex_colours"] is None


DAMAGED = [
    ("ends early", mesh_stream(SQUARE, TWO_TRIANGLES)[:-10]),
    ("claims more vertices than it holds", mesh_stream(SQUARE, TWO_TRIANGLES, counts=(1000, 2, 0))),
    ("claims a count beyond 2^31", mesh_stream(SQUARE, TWO_TRIANGLES, counts=(4, 2**31, 0))),
    ("index beyond the vertices", mesh_stream(SQUARE, [[0, 1, 4]])),
    ("unknown flag", mesh_stream(SQUARE, TWO_TRIANGLES, flags=4)),
    ("unknown up axis", mesh_stream(SQUARE, TWO_TRIANGLES, up=7)),
    ("no up axis chosen", mesh_stream(SQUARE, TWO_TRIANGLES, up=0)),
    ("of version 1", b"vvimport" + struct.pack("<I", 1) + mesh_stream(SQUARE, TWO_TRIANGLES)[12:]),
    ("no end mark", mesh_stream(SQUARE, TWO_TRIANGLES, end=b"end!")),
    ("runs on", mesh_stream(SQUARE, TWO_TRIANGLES) + b"x"),
    ("wrong magic", b"vvexport" + mesh_stream(SQUARE, TWO_TRIANGLES)[8:]),
    ("unknown kind", b"vvimport" + struct.pack("<2I", 2, 3)),
    ("reason too long", failure_stream(b"x" * 4097)),
]


@pytest.mark.parametrize("damage, stream", DAMAGED, ids=[d for d, _ in DAMAGED])
def test_a_damaged_stream_is_a_failed_import(damage, stream):
    with pytest.raises(importer.ImportFailed):
        importer.read_stream(stream)


def test_a_failure_carries_the_importers_reason():
    with pytest.raises(importer.ImportFailed, match="cannot import: no faces"):
        importer.read_stream(failure_stream(b"cannot import: no faces"))
