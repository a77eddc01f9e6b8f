# SPDX-License-Identifier: MIT
"""render() and turntable(): a Scene to NumPy pictures through the library's
frame engine, with the render tool's defaults, so that the same mesh, options
and size give the tool's pixels."""
import ctypes
import numbers
import threading

import numpy as np

from . import defaults, raw
from .scene import Scene

_U8 = ctypes.POINTER(ctypes.c_uint8)
_U32 = ctypes.POINTER(ctypes.c_uint32)
_I32 = ctypes.POINTER(ctypes.c_int32)

# The z-buffer's planes are sized for the process's screen size, one value
# for the whole process: it only grows, under a lock, so that a render on one
# thread never shrinks the planes another needs.
_screen_lock = threading.Lock()
# The tool's colour of the feature edges (--edge-color).
EDGE_COLOUR = 0x101418
_screen = [0, 0]


def _fit_screen(width, height):
    with _screen_lock:
        if width > _screen[0] or height > _screen[1]:
            _screen[0], _screen[1] = max(width, _screen[0]), max(height, _screen[1])
            raw.platform_set_screen_size(*_screen)


class _Resources:
    """A frame engine per thread count and a z-buffer, for one host thread
    (an engine serves one thread at a time)."""

    def __init__(self):
        self.engines, self.zb = {}, None

    def engine(self, threads):
        if threads not in self.engines:
            f = raw.vvf_frame_create(threads)
            if not f:
                raise RuntimeError("vivavoru61: %s" % raw.vvf_frame_error(None).decode())
            self.engines[threads] = f
        return self.engines[threads]

    def zbuffer(self, width, height, background):
        _fit_screen(width, height)
        zb = raw.zbuffer_init(self.zb, width, height, background)
        self.zb = zb or None
        if not zb:
            raise MemoryError("vivavoru61: no memory for a %d x %d z-buffer" % (width, height))
        return zb

    def __del__(self):
        for f in self.engines.values():
            raw.vvf_frame_destroy(ctypes.byref(f))
        if self.zb:
            raw.zbuffer_destroy(ctypes.byref(self.zb))


class _PerThread(threading.local):
    """Each thread's _Resources, released (its engines' threads stopped)
    when the thread ends and drops its copy."""

    def __init__(self):
        self.resources = _Resources()


_per_thread = _PerThread()


def _int(value, name, low, high):
    if isinstance(value, bool) or not isinstance(value, numbers.Integral):
        raise TypeError("%s must be an integer, not %s" % (name, type(value).__name__))
    if not low <= value <= high:
        raise ValueError("%s must be within %d .. %d, not %d" % (name, low, high, value))
    return int(value)


def _colour(value, name):
    """0x00RRGGBB from an integer or an (r, g, b) triple of bytes."""
    if isinstance(value, (tuple, list, np.ndarray)):
        if len(value) != 3:
            raise ValueError("%s must be 0xRRGGBB or (r, g, b), not %r" % (name, value))
        r, g, b = (_int(c, name, 0, 255) for c in value)
        return r << 16 | g << 8 | b
    return _int(value, name, 0, 0xFFFFFF)


def _ramp(value, n):
    """The palette of n shades of a ramp name or a list of stop colours."""
    out = (ctypes.c_uint32 * n)()
    if isinstance(value, str):
        if not raw.vvf_ramp_named(out, n, value.encode()):
            raise ValueError("ramp must be grey, clay, steel, heat or a list of colours, not %r" % value)
    else:
        stops = [_colour(c, "ramp") for c in value]
        if not 2 <= len(stops) <= 256:
            raise ValueError("ramp needs 2 .. 256 colours, not %d" % len(stops))
        raw.vvf_ramp(out, n, (ctypes.c_uint32 * len(stops))(*stops), len(stops))
    return np.ctypeslib.as_array(out).copy()


class _Frames:
    """One view set-up of a scene: the options checked, the display list
    framed for all the angles it will draw, and the style."""

    def __init__(self, scene, size, rotate, elevate, perspective, fit, smooth, two_sided, cull,
                 aa, threads, background, transparent, ramp, light, lens, angles, edges=False,
                 edge_color=EDGE_COLOUR):
        if not isinstance(scene, Scene):
            raise TypeError("scene must be a vivavoru61.Scene, not %s" % type(scene).__name__)
        if not isinstance(size, (tuple, list)) or len(size) != 2:
            raise TypeError("size must be a (width, height) pair, not %r" % (size,))
        self.aa = _int(aa, "aa", 1, raw.VVF_MAX_AA)
        limit = defaults.LARGEST_WINDOW // self.aa
        self.width, self.height = (_int(s, "size", 1, limit) for s in size)
        # The tool's ranges.
        self.rotate, self.elevate = _int(rotate, "rotate", -360, 360), _int(elevate, "elevate", -90, 90)
        self.threads = _int(threads, "threads", 0, raw.VVF_MAX_THREADS)
        self.background = _colour(background, "background")
        self.channels = 4 if transparent else 3
        self.perspective = bool(perspective)
        if not isinstance(light, (tuple, list)) or len(light) != 2:
            raise TypeError("light must be an (azimuth, elevation) pair, not %r" % (light,))
        light_azimuth, light_elevation = _int(light[0], "light", -360, 360), _int(light[1], "light", -90, 90)
        lens = None if lens is None else _int(lens, "lens", 1, 100000)
        palette = [_ramp(ramp, defaults.SHADES)]
        face_colours = scene.palette_colours()
        for c in face_colours:
            palette.append(_ramp(defaults.colour_ramp(int(c)), defaults.SHADES))
        self.palette = np.ascontiguousarray(np.concatenate(palette), np.uint32)
        # Colour v + 1 of the palette is value1 v; value1 0 without colours.
        n = len(face_colours)
        self.ranges = np.array([[defaults.SHADES * (v + 1), defaults.SHADES] for v in range(n)], np.int32)

        self.scene = scene
        self.dl = scene.display_list(defaults.radius(self.perspective))
        self.style = raw.vvf_style(
            palette=self.palette.ctypes.data_as(_U32), palette_count=len(self.palette),
            shade_first=0, shade_count=defaults.SHADES,
            ranges=self.ranges.ctypes.data_as(_I32) if n else None, range_count=n,
            flags=((raw.VVF_SMOOTH if smooth else 0) | (raw.VVF_TWO_SIDED if two_sided else 0)
                   | (raw.VVF_CULL_BACK if self._culls(cull, smooth, two_sided) else 0)),
            line_width=self.aa)
        # The sides the tool outlines with --edges: creases sharper than the
        # scene's crease angle, open borders, sides three plates share.
        self.edges = None
        if edges:
            colour = _colour(edge_color, "edge_color")
            with scene.lock:
                self.edges = raw.vvf_edges_create(self.dl, float(raw.VVF_CREASE_DEGREES))
            if not self.edges:
                raise MemoryError("vivavoru61: no memory for the edges of the scene")
            self.style.flags |= raw.VVF_EDGES
            self.style.edges = self.edges
            self.style.edge_color = colour

        self.light = (light_azimuth, light_elevation)
        self.lens = defaults.LENS if lens is None else lens
        self.view = raw.vvf_view()
        radius = defaults.radius(self.perspective)
        with scene.lock:
            self._settings()
            if fit:
                # The tool's eye: lens not given, it stands at the distance
                # of the default lens and the lens zooms to fit; lens given,
                # it comes as near as fits with that lens.
                distance = defaults.eye_distance_radii(self.lens) * radius if lens is None else 0.0
                pairs = np.ascontiguousarray(angles, np.int32)
                if not raw.vvf_fit_view(self.dl, pairs.ctypes.data_as(_I32), len(pairs),
                                        defaults.FIT_MARGIN, distance if self.perspective else 0.0, 0,
                                        ctypes.byref(self.view)):
                    raise ValueError("vivavoru61: the view cannot be fitted to the scene")
            else:
                self.view.view_size = defaults.unfitted_view_size(radius)
                self.view.eye_distance = defaults.eye_distance_radii(self.lens) * radius
                self.view.lens = self.lens

    def __del__(self):
        if getattr(self, "edges", None):
            raw.vvf_edges_destroy(ctypes.byref(self.edges))

    def _culls(self, cull, smooth, two_sided):
        """The tool's rule: a closed solid shows no back face, so culling
        loses nothing and keeps the back faces' shades out of the smooth
        shades of its outline; the flat look (neither smooth nor two-sided)
        culls only when asked."""
        if cull is not None:
            return bool(cull)
        return (smooth or two_sided) and self.scene.closed(defaults.radius(self.perspective))

    def _settings(self):
        """The display list's window, projection, lens and light; the
        scene's lock is held (other views of the scene share the list)."""
        d = self.dl.contents
        raw.displist_set_size(self.dl, self.width * self.aa, self.height * self.aa)
        d.flags = (d.flags | raw.DL_ZBUFFER) & ~raw.DL_PERSPECTIVE
        if self.perspective:
            d.flags |= raw.DL_PERSPECTIVE
        d.lens = self.lens
        raw.displist_init_light(self.dl, *self.light)

    def draw(self, rotation, depth=False):
        """One frame from rotation (and the set-up's elevation): the picture
        and, with depth, the depth plane."""
        resources = _per_thread.resources
        f = resources.engine(self.threads)
        zb = resources.zbuffer(self.width * self.aa, self.height * self.aa, self.background)
        with self.scene.lock:
            self._settings()
            if self.perspective:
                self.dl.contents.lens = self.view.lens
            else:
                raw.displist_set_view_size(self.dl, self.view.view_size)
                raw.displist_set_pan(self.dl, self.view.pan_x, self.view.pan_z)
            self.dl.contents.zbuffer = zb
            raw.vvf_aim(self.dl, ctypes.byref(self.view), rotation, self.elevate)
            drawn = raw.vvf_frame_draw(f, self.dl, ctypes.byref(self.style))
            self.dl.contents.zbuffer = None
        if drawn < 0:
            raise RuntimeError("vivavoru61: %s" % raw.vvf_frame_error(f).decode())
        picture = np.empty((self.height, self.width, self.channels), np.uint8)
        if not raw.vvf_resolve(zb, self.aa, self.channels, picture.ctypes.data_as(_U8),
                               self.width * self.channels):
            raise RuntimeError("vivavoru61: the picture cannot be resolved")
        if not depth:
            return picture
        # A copy, never a view of the plane: the next frame reuses it.
        z = zb.contents
        plane = np.ctypeslib.as_array(z.depth, shape=(z.height, z.width))
        blocks = plane[:self.height * self.aa, :self.width * self.aa].reshape(
            self.height, self.aa, self.width, self.aa)
        return picture, blocks.min(axis=(1, 3)).astype(np.int32)


def render(scene, size=defaults.SIZE, rotate=defaults.ROTATION, elevate=defaults.ELEVATION,
           perspective=False, fit=True, smooth=True, two_sided=True, cull=None, aa=1,
           threads=0, background=defaults.BACKGROUND, transparent=False, depth=False,
           ramp=defaults.RAMP, light=defaults.LIGHT, lens=None, edges=False, edge_color=EDGE_COLOUR):
    """The picture of scene as an (H, W, 3) uint8 array, (H, W, 4) with
    transparent (alpha 0 where nothing was drawn); with depth also the
    (H, W) int32 depth plane (smaller is nearer, ZB_EMPTY_DEPTH where
    nothing was drawn; with aa the nearest of each block).

    size (width, height) in pixels; rotate and elevate in degrees; fit
    frames the mesh in the picture; cull leaves back faces out (None: when
    the mesh is a closed solid); aa supersamples aa x aa cells a pixel;
    threads 0 takes every core; background 0xRRGGBB or (r, g, b); ramp a
    ramp name or a list of colours, dark to light; light (azimuth,
    elevation) in degrees; lens the perspective factor (None: the eye keeps
    the default lens's distance and the lens zooms to fit); edges outlines
    the feature edges (creases sharper than the scene's crease angle, open
    borders) in edge_color, as the tool's --edges."""
    frames = _Frames(scene, size, rotate, elevate, perspective, fit, smooth, two_sided, cull, aa, threads,
                     background, transparent, ramp, light, lens, [(rotate, elevate)], edges, edge_color)
    return frames.draw(frames.rotate, depth)


def turntable(scene, frames=36, size=defaults.SIZE, rotate=defaults.ROTATION,
              elevate=defaults.ELEVATION, depth=False, **options):
    """Yields the frames of a turn about the vertical axis: frame f seen from
    rotate + 360 f / frames, all framed alike (the fit looks at every
    frame, or an even sample of them).  The options are render()'s."""
    count = _int(frames, "frames", 1, 3600)
    angles = (ctypes.c_int32 * (2 * raw.VVF_TURNTABLE_SAMPLES + 2))()
    n = raw.vvf_turntable_angles(angles, raw.VVF_TURNTABLE_SAMPLES + 1, _int(rotate, "rotate", -360, 360),
                                 _int(elevate, "elevate", -90, 90), count)
    pairs = np.ctypeslib.as_array(angles)[:2 * n].reshape(n, 2).copy()
    o = dict(perspective=False, fit=True, smooth=True, two_sided=True, cull=None, aa=1,
             threads=0, background=defaults.BACKGROUND, transparent=False, ramp=defaults.RAMP,
             light=defaults.LIGHT, lens=None, edges=False, edge_color=EDGE_COLOUR)
    unknown = set(options) - set(o)
    if unknown:
        raise TypeError("turntable() got unknown options %s" % ", ".join(sorted(unknown)))
    o.update(options)
    view = _Frames(scene, size, rotate, elevate, angles=pairs, **o)
    for f in range(count):
        yield view.draw(rotate + 360 * f // count, depth)
