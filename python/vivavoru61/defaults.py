# SPDX-License-Identifier: MIT
"""The render tool's defaults and colour rules, which Python takes so that
its pictures are the tool's.  The values are the library header's defaults
of mesh hosts, which the tool takes too; the rules that are functions (the
eye's distance, the unfitted view size, the kept colour) are restated here
from tools/render (view.cpp, file_colours.cpp), and the side-by-side test of
Python's and the tool's pictures catches a drift."""
import ctypes

from . import raw

SIZE = (raw.VVF_DEFAULT_WIDTH, raw.VVF_DEFAULT_HEIGHT)
ROTATION, ELEVATION = raw.VVF_DEFAULT_ROTATION, raw.VVF_DEFAULT_ELEVATION
LIGHT = (raw.VVF_DEFAULT_LIGHT_AZIM, raw.VVF_DEFAULT_LIGHT_ELEV)
LENS = raw.VVF_DEFAULT_LENS
BACKGROUND = raw.VVF_DEFAULT_BACKGROUND
RAMP = raw.VVF_DEFAULT_RAMP
SHADES = raw.VVF_DEFAULT_SHADES
FIT_MARGIN = raw.VVF_DEFAULT_FIT_MARGIN_PERCENT / 100.0  # as the tool forms it
LARGEST_WINDOW = raw.VVF_DEFAULT_MAX_WINDOW

# A mesh is scaled as large as the view allows.
PARALLEL_RADIUS, PERSPECTIVE_RADIUS = raw.VVF_MESH_RADIUS_PARALLEL, raw.VVF_MESH_RADIUS_PERSPECTIVE


def radius(perspective):
    return PERSPECTIVE_RADIUS if perspective else PARALLEL_RADIUS


def eye_distance_radii(lens):
    """view.cpp eye_distance_radii without --distance: the scene fills
    about three quarters of the shorter side."""
    return max(1.1, lens / 75.0)


def unfitted_view_size(radius):
    """view.cpp apply_settings without --view-size: 2.2 radii across."""
    return int(2.2 * radius + 0.5)


def colour_ramp(c):
    """The stops of the ramp of one colour 0xRRGGBB, dark to light: the
    library's vvf_ramp_colour, which the tool's colour_ramp calls too."""
    out = (ctypes.c_uint32 * 3)()
    raw.vvf_ramp_colour(out, 3, c)
    return list(out)


def kept_colour(rgb):
    """file_colours.cpp kept: a file's colour kept to five bits a channel,
    each in the middle of its step."""
    return (rgb & 0xF8F8F8) | 0x040404
