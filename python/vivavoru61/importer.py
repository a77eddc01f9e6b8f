# SPDX-License-Identifier: MIT
"""Mesh files through the render tool's importer: its helper executable,
vivavoru61-import, reads the file with Assimp in a child process and hands
the arrays back as the stream of tools/render/import_wire.h, read here with
NumPy.

The helper is found through VIVAVORU61_IMPORT (the tool's own setting),
beside the library (the build's bin/, an installed libexec/ or bin/), then on
PATH.  The stream is checked as the tool checks it: every count against the
bytes that are there, every index against the vertex count.
"""
import os
import shutil
import subprocess

import numpy as np

from . import raw

ENV = "VIVAVORU61_IMPORT"
HELPER = "vivavoru61-import"
MAGIC, END = b"vvimport", b"end."
VERSION = 2
MESH, FAILURE, OUT_OF_MEMORY = 0, 1, 2
MATERIAL_COLOURS, VERTEX_COLOURS = 1, 2
LONGEST_REASON = 4096
LARGEST_COUNT = 0x7FFFFFFF
NO_COLOUR = 0xFFFFFFFF
# The up field, 1 .. 6: the axis the tool takes without --up, which the
# helper chose by the tool's rule (the format's, else the file's, else +y).
UP_AXES = (None, "+x", "+y", "+z", "-x", "-y", "-z")
# The tool's wall-time limit of one import, seconds.
DEFAULT_TIMEOUT = 30


class ImportFailed(ValueError):
    """The importer could not read the file; the message is its reason."""


def find_helper():
    """The helper's path; FileNotFoundError naming VIVAVORU61_IMPORT."""
    if os.environ.get(ENV):
        return os.environ[ENV]
    lib_dir = os.path.dirname(raw.library_path)
    for candidate in (os.path.join(lib_dir, os.pardir, "bin", HELPER),
                      os.path.join(lib_dir, os.pardir, "libexec", HELPER),
                      shutil.which(HELPER)):
        if candidate and os.access(candidate, os.X_OK):
            return os.path.normpath(candidate)
    raise FileNotFoundError("vivavoru61: cannot find the mesh importer %s beside %s or on PATH; "
                            "set %s to its path" % (HELPER, raw.library_path, ENV))


class _Reader:
    """Reads the stream front to back; every read is checked against what is
    left, so a stream that ends early fails instead of reading beyond."""

    def __init__(self, data):
        self.data, self.at = memoryview(data), 0

    def take(self, count, dtype):
        dtype = np.dtype(dtype).newbyteorder("<")
        size = count * dtype.itemsize
        if size > len(self.data) - self.at:
            raise ImportFailed("the importer's stream ends early")
        out = np.frombuffer(self.data, dtype, count, self.at)
        self.at += size
        return out

    def u32(self):
        return int(self.take(1, np.uint32)[0])

    def bytes(self, count):
        return self.take(count, np.uint8).tobytes()


def read_stream(data):
    """The arrays of one stream: a dict with positions (V, 3) float32,
    triangles (T, 3) and lines (L, 2) uint32, triangle_colours,
    line_colours (absent: None) and vertex_colours uint32, and up (one of
    UP_AXES but None: the file's up axis by the tool's rule).  ImportFailed with the importer's reason for a failure
    stream and for a stream that breaks a rule."""
    r = _Reader(data)
    if r.bytes(8) != MAGIC or r.u32() != VERSION:
        raise ImportFailed("the importer's stream does not start as one")
    kind = r.u32()
    if kind in (FAILURE, OUT_OF_MEMORY):
        n = r.u32()
        if n > LONGEST_REASON:
            raise ImportFailed("the importer's reason is too long")
        reason = r.bytes(n).decode("utf-8", "replace")
        if r.at != len(data):
            raise ImportFailed("the importer's stream runs on")
        raise ImportFailed(reason or "the import ran out of memory")
    if kind != MESH:
        raise ImportFailed("the importer's stream is of an unknown kind")
    up, flags, v, t, l = (r.u32() for _ in range(5))
    if not 1 <= up < len(UP_AXES) or flags & ~(MATERIAL_COLOURS | VERTEX_COLOURS) or max(v, t, l) > LARGEST_COUNT:
        raise ImportFailed("the importer's stream breaks its rules")
    out = {"up": UP_AXES[up],
           "positions": r.take(3 * v, np.float32).reshape(v, 3),
           "triangles": r.take(3 * t, np.uint32).reshape(t, 3),
           "lines": r.take(2 * l, np.uint32).reshape(l, 2),
           "triangle_colours": None, "line_colours": None, "vertex_colours": None}
    if flags & MATERIAL_COLOURS:
        out["triangle_colours"] = r.take(t, np.uint32)
        out["line_colours"] = r.take(l, np.uint32)
    if flags & VERTEX_COLOURS:
        out["vertex_colours"] = r.take(v, np.uint32)
    if r.bytes(4) != END or r.at != len(data):
        raise ImportFailed("the importer's stream does not end as one")
    for name in ("triangles", "lines"):
        if out[name].size and int(out[name].max()) >= v:
            raise ImportFailed("the importer's %s name a vertex beyond its %d" % (name, v))
    # Native arrays of our own, not views of the stream.
    return {k: (np.array(a, dtype=a.dtype.newbyteorder("=")) if isinstance(a, np.ndarray) else a)
            for k, a in out.items()}


def face_colours(stream):
    """Each triangle's, then each line's colour by the render tool's rule
    (file_colours.cpp): the mean of its vertices' colours where the file
    has them, else its material's colour, else NO_COLOUR; kept to five bits
    a channel.  None when the file gives no colours."""
    t, l = len(stream["triangles"]), len(stream["lines"])
    vertex, material = stream["vertex_colours"], stream["triangle_colours"]
    by_vertex = vertex is not None and len(vertex) == len(stream["positions"])
    by_material = material is not None and t > 0
    if not by_vertex and not by_material:
        return None
    out = np.full(t + l, NO_COLOUR, np.uint32)
    if by_material:
        out[:t], out[t:] = material, stream["line_colours"]
    if by_vertex:
        for first, corners in ((0, stream["triangles"]), (t, stream["lines"])):
            c = vertex[corners].astype(np.int64)               # (K, corners)
            has = c != NO_COLOUR
            count = has.sum(axis=1)
            mean = 0
            for shift in (16, 8, 0):
                total = np.where(has, c >> shift & 0xFF, 0).sum(axis=1)
                mean = mean | ((total + count // 2) // np.maximum(count, 1)) << shift
            out[first:first + len(corners)] = np.where(count > 0, mean, out[first:first + len(corners)])
    coloured = out != NO_COLOUR
    out[coloured] = (out[coloured] & 0xF8F8F8) | 0x040404
    return out


def run(path, helper=None, max_memory=None, timeout=DEFAULT_TIMEOUT):
    """Imports one file in a child process: read_stream of its output."""
    command = [helper or find_helper()]
    if max_memory:
        command += ["--max-memory", str(int(max_memory))]
    command += ["--timeout", str(int(timeout)), os.fspath(path)]
    try:
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              timeout=timeout + 5)
    except subprocess.TimeoutExpired:
        raise ImportFailed("%s: the import took longer than %d s" % (path, timeout)) from None
    if done.returncode != 0:
        raise ImportFailed("%s: the importer stopped (exit %d)" % (path, done.returncode))
    try:
        return read_stream(done.stdout)
    except ImportFailed as e:
        raise ImportFailed("%s: %s" % (path, e)) from None
