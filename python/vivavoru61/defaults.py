# SPDX-License-Identifier: MIT
"""The render tool's defaults and colour rules, which Python takes so that
its pictures are the tool's.  The library does not hold these (its header
names the ramps only), so they are restated here from tools/render
(view.cpp, fit.h, options.h, ramp.h, file_colours.cpp); the
side-by-side test of Python's and the tool's pictures catches a drift."""
import ctypes

from . import raw

SIZE = (800, 600)             # view.cpp default_width, default_height
ROTATION, ELEVATION = 30, 25  # view.h default_rotation, default_elevation
LIGHT = (135, -45)            # view.cpp: azimuth, elevation
LENS = 200                    # view.cpp default_lens
BACKGROUND = 0x1C2026         # options.h default_background
RAMP = "clay"                 # ramp.cpp default_model_ramp
SHADES = 64                   # ramp.h shades_per_material
FIT_MARGIN = 0.05             # fit.h fit_margin
LARGEST_WINDOW = 8192         # the largest supersampled side the tool draws

# view.cpp scene_radius: a mesh is scaled as large as the view allows.
PARALLEL_RADIUS, PERSPECTIVE_RADIUS = 18000, 65536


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
