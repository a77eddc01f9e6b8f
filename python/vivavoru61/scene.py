# SPDX-License-Identifier: MIT
"""A mesh for the library: vertex, face and line arrays, checked once, and
the display lists the library fills from them."""
import ctypes
import os
import threading
import weakref

import numpy as np

from . import importer, raw


def _array(value, name, kinds, what):
    """value as a NumPy array whose dtype kind is one of kinds; TypeError
    naming the argument otherwise."""
    a = np.asarray(value)
    if a.dtype.kind not in kinds:
        raise TypeError("%s must be an array of %s, not of %s" % (name, what, a.dtype))
    return a


def _indices(value, name, corners, vertex_count):
    """An index array of shape (K, c) for c in corners, every entry naming a
    vertex, as uint32; TypeError or ValueError naming the argument."""
    a = _array(value, name, "iu", "integers")
    if a.ndim != 2 or a.shape[1] not in corners:
        raise ValueError("%s must have shape (K, %s), not %s"
                         % (name, " or ".join(map(str, corners)), a.shape))
    if a.size:
        bad = np.argwhere((a < 0) | (a >= vertex_count))
        if bad.size:
            i, j = bad[0]
            raise ValueError("%s[%d, %d] is %d, which names no vertex (there are %d)"
                             % (name, i, j, a[i, j], vertex_count))
    return np.ascontiguousarray(a, dtype=np.uint32)


# World axes (x right, y away, z up) from a file's axes for each up axis:
# each row a signed file axis (1 x, 2 y, 3 z); a rotation, never a mirror,
# so that fronts stay fronts.  The render tool turns its meshes the same way.
_TURNS = {"+x": (2, 3, 1), "-x": (-2, 3, -1), "+y": (1, -3, 2), "-y": (1, 3, -2),
          "+z": (1, 2, 3), "-z": (1, -2, -3)}


def _turned(vertices, up):
    """vertices turned so that up becomes +z."""
    if up not in _TURNS:
        raise ValueError("up must be one of %s, not %r" % (", ".join(_TURNS), up))
    rows = _TURNS[up]
    return np.stack([vertices[:, abs(r) - 1] * (1 if r > 0 else -1) for r in rows], axis=1)


def _colours(value, name, count):
    """Per-face colours as 0x00RRGGBB words: (count, 3) RGB bytes or
    (count,) integer words."""
    a = _array(value, name, "iu", "integers")
    if a.shape == (count, 3):
        if a.min(initial=0) < 0 or a.max(initial=0) > 255:
            raise ValueError("%s holds a channel outside 0 .. 255" % name)
        a = a.astype(np.uint32)
        return a[:, 0] << 16 | a[:, 1] << 8 | a[:, 2]
    if a.shape == (count,):
        if a.min(initial=0) < 0 or a.max(initial=0) > 0xFFFFFF:
            raise ValueError("%s holds a colour outside 0x000000 .. 0xFFFFFF" % name)
        return a.astype(np.uint32)
    raise ValueError("%s must have shape (%d, 3) or (%d,), not %s" % (name, count, count, a.shape))


class Scene:
    """A mesh to render.

    vertices: (N, 3) numbers, in the file's units and axes; up names the
    axis that points up: "+y" (the default, as most mesh formats), "+z",
    "-x" and so on.  faces: (M, 3) triangles or (M, 4) quadrilaterals of vertex
    indices, fronts counter-clockwise as mesh files wind them (clockwise=True
    for the other way).  lines: optional (L, 2) vertex indices, drawn as
    vectors.  face_colors: optional per-face colours, (M, 3) RGB bytes or
    (M,) 0xRRGGBB words; without them every face takes the ramp of render().
    Wrong dtypes raise TypeError, wrong shapes and indices ValueError, each
    naming the argument, before the library sees anything.
    """

    def __init__(self, vertices, faces=None, lines=None, face_colors=None, *, up="+y",
                 clockwise=False):
        v = _array(vertices, "vertices", "fiu", "numbers")
        if v.ndim != 2 or v.shape[1] != 3 or v.shape[0] == 0:
            raise ValueError("vertices must have shape (N, 3) with N >= 1, not %s" % (v.shape,))
        self.up = up
        self.vertices = np.ascontiguousarray(_turned(v.astype(np.float32), up))
        if not np.isfinite(self.vertices).all():
            raise ValueError("vertices holds a coordinate that is not finite (as float32)")
        n = len(self.vertices)
        self.faces = (_indices(faces, "faces", (3, 4), n) if faces is not None
                      else np.empty((0, 3), np.uint32))
        self.lines = (_indices(lines, "lines", (2,), n) if lines is not None
                      else np.empty((0, 2), np.uint32))
        if len(self.faces) + len(self.lines) == 0:
            raise ValueError("the scene needs faces or lines to draw")
        # A colour per entry of the face table (faces, then lines), or
        # importer.NO_COLOUR for the ramp of render(); None: all take it.
        self.colours = None
        if face_colors is not None:
            self.colours = np.full(len(self.faces) + len(self.lines), importer.NO_COLOUR, np.uint32)
            self.colours[:len(self.faces)] = _colours(face_colors, "face_colors", len(self.faces))
        self.clockwise = bool(clockwise)
        self._lists = {}      # radius -> display list
        self._closed = {}     # radius -> whether the library found the mesh closed
        # Held while a display list of the scene is set up or drawn.
        self.lock = threading.RLock()
        self._finalizer = weakref.finalize(self, Scene._release, self._lists)

    @classmethod
    def load(cls, path, *, up=None, helper=None, max_memory=None, timeout=importer.DEFAULT_TIMEOUT):
        """A scene of a mesh file, read by the render tool's importer (see
        vivavoru61.importer); up None takes the axis the importer chose by the
        tool's rule.
        The faces take the file's colours as the tool does
        (importer.face_colours).  ImportFailed with the importer's reason
        when the file cannot be read."""
        stream = importer.run(path, helper=helper, max_memory=max_memory, timeout=timeout)
        if len(stream["triangles"]) + len(stream["lines"]) == 0:
            raise importer.ImportFailed("%s: the mesh has no faces or lines to draw" % os.fspath(path))
        scene = cls(stream["positions"], stream["triangles"], stream["lines"],
                    up=up or stream["up"])
        scene.colours = importer.face_colours(stream)
        return scene

    # The arrays as one vvf_mesh face table: triangles or quadrilaterals,
    # then the lines, padded with VVF_NO_INDEX, in that order.
    def _face_table(self):
        corners = self.faces.shape[1] if len(self.faces) else 3
        table = np.full((len(self.faces) + len(self.lines), corners), raw.VVF_NO_INDEX, np.uint32)
        table[:len(self.faces), :self.faces.shape[1]] = self.faces
        table[len(self.faces):, :2] = self.lines
        return table, corners

    def palette_colours(self):
        """The distinct colours of the faces and lines, in the order of
        their value1 (none without colours)."""
        if self.colours is None:
            return np.empty(0, np.uint32)
        return np.unique(self.colours[self.colours != importer.NO_COLOUR])

    def _face_values(self):
        """value1 per entry of the face table: the index of its colour among
        palette_colours(), -1 for none (the ramp); None without colours."""
        if self.colours is None:
            return None
        values = np.searchsorted(self.palette_colours(), self.colours).astype(np.int32)
        values[self.colours == importer.NO_COLOUR] = -1
        return values

    def display_list(self, radius):
        """The library's display list of this mesh scaled to radius (world
        units), made on first use and kept while the scene lives; it belongs
        to the scene, so a caller holds the scene while using it."""
        with self.lock:
            if radius not in self._lists:
                self._lists[radius], self._closed[radius] = self._load(radius)
            return self._lists[radius]

    def closed(self, radius):
        """Whether the mesh is a closed solid as display_list(radius) holds
        it: then no back face can show."""
        with self.lock:
            self.display_list(radius)
            return self._closed[radius]

    def _load(self, radius):
        table, corners = self._face_table()
        values = self._face_values()
        # The vertices were turned z-up when the scene was made.
        flags = raw.VVF_MESH_Z_UP | (raw.VVF_MESH_CLOCKWISE if self.clockwise else 0)
        mesh = raw.vvf_mesh(
            positions=self.vertices.ctypes.data_as(ctypes.POINTER(ctypes.c_float)),
            vertex_count=len(self.vertices), corners=corners,
            faces=table.ctypes.data_as(ctypes.POINTER(ctypes.c_uint32)), face_count=len(table),
            face_values=(values.ctypes.data_as(ctypes.POINTER(ctypes.c_int32)) if values is not None
                         else None),
            flags=flags, radius=radius)
        info = raw.vvf_mesh_info()
        dl = raw.displist_create(None)
        if not dl:
            raise MemoryError("vivavoru61: no memory for a display list")
        if raw.vvf_mesh_load(dl, ctypes.byref(mesh), ctypes.byref(info)) < 0:
            raw.displist_destroy(ctypes.byref(dl))
            raise ValueError("vivavoru61: the library refused the mesh: %s"
                             % _MESH_ERRORS.get(info.error, "error %d" % info.error))
        return dl, bool(info.closed)

    @staticmethod
    def _release(lists):
        for dl in lists.values():
            raw.displist_destroy(ctypes.byref(dl))
        lists.clear()


_MESH_ERRORS = {
    raw.VVF_MESH_BAD_ARGUMENT: "a count or setting out of range",
    raw.VVF_MESH_BAD_INDEX: "a face names no vertex",
    raw.VVF_MESH_NOT_FINITE: "a vertex has no finite position",
    raw.VVF_MESH_NO_EXTENT: "all vertices lie on one point",
    raw.VVF_MESH_NOTHING_TO_DRAW: "every face collapses onto one point",
    raw.VVF_MESH_NO_MEMORY: "memory is short",
}
