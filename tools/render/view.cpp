// SPDX-License-Identifier: MIT
#include "view.h"

#include <algorithm>
#include <cmath>

#include "demo_scene.h"
#include "vivavoru61_frame.h"

namespace render {
namespace {

// Turns the command line's options into the camera, light and window state of a display list. The
// radius computed here sets how large the geometry is laid out, the settings are then written to
// the list, and the angles and eye follow for a frame. Aiming reads the projection flag and the
// lens back from the list, so both must be set before it.
constexpr int32_t default_width = VVF_DEFAULT_WIDTH, default_height = VVF_DEFAULT_HEIGHT;
constexpr int32_t default_lens = VVF_DEFAULT_LENS;
constexpr int32_t default_light_azimuth = VVF_DEFAULT_LIGHT_AZIM;
constexpr int32_t default_light_elevation = VVF_DEFAULT_LIGHT_ELEV;

constexpr int32_t parallel_mesh_radius = VVF_MESH_RADIUS_PARALLEL;
constexpr int32_t perspective_mesh_radius = VVF_MESH_RADIUS_PERSPECTIVE;
// 46000 squared is 2,116,000,000, which still fits a signed 32-bit integer.
constexpr double exact_key_distance = 46000;  // 46341^2 > INT32_MAX

}  // namespace

// The scene fills about three quarters of the shorter side, whose half
// shows 100 / lens units per unit of depth.
double eye_distance_radii(const Options &o, int32_t lens) {
    // At lens / 75 radii the half side shows 100 / 75 = 1.33 radii, so a radius fills three
    // quarters of it; lens 150 gives 2 radii. The floor of 1.1 keeps the eye outside the bounding
    // sphere for short lenses.
    return o.distance ? *o.distance : std::max(1.1, lens / 75.0);
}

int32_t scene_radius(const Options &o, bool built_in) {
    const bool perspective = o.perspective.value_or(false);
    double r = built_in      ? world_radius
               : perspective ? perspective_mesh_radius
                             : parallel_mesh_radius;
    if (perspective && o.device_context.value_or(false)) {
        const double reach = built_in ? demo_scene_reach() : 1.0;
        const double eye = eye_distance_radii(o, o.lens.value_or(default_lens));
        // The farthest point lies eye + reach radii from the eye. With eye 2 and reach 1 the limit
        // is floor(46000 / 3) = 15333 units, putting that point at 45999.
        r = std::min(r, std::floor(exact_key_distance / (eye + reach)));
    }
    return static_cast<int32_t>(r);
}

void apply_settings(displist *dl, const Options &o, const Bounds &b, bool kept) {
    if (!kept || o.width) displist_set_size(dl, o.width.value_or(default_width),
                                            o.height.value_or(default_height));
    // Both branches write the bit, because a stored scene may hold either value and the option may
    // be given as false.
    if (!kept || o.device_context) {
        if (o.device_context.value_or(false))
            dl->flags &= ~DL_ZBUFFER;
        else
            dl->flags |= DL_ZBUFFER;
    }
    if (!kept || o.perspective) {
        if (o.perspective.value_or(false))
            dl->flags |= DL_PERSPECTIVE;
        else
            dl->flags &= ~DL_PERSPECTIVE;
    }
    if (!kept || o.lens) dl->lens = o.lens.value_or(default_lens);
    if (!kept || o.view_size) {
        // The diameter plus a tenth as margin: a radius of 18000 gives 39600.
        auto fit = static_cast<int32_t>(std::lround(2.2 * b.radius));
        displist_set_view_size(dl, o.view_size.value_or(fit));
    }
    if (!kept || o.pan) {
        auto pan = o.pan.value_or(std::pair<int, int>{0, 0});
        displist_set_pan(dl, pan.first, pan.second);
    }
    if (!kept || o.light) {
        auto light = o.light.value_or(
            std::pair<int, int>{default_light_azimuth, default_light_elevation});
        displist_init_light(dl, light.first, light.second);
    }
}

void aim(displist *dl, const Options &o, const Bounds &b, int32_t rotation,
         int32_t elevation, bool place_eye) {
    if (!place_eye || !(dl->flags & DL_PERSPECTIVE)) {
        displist_set_angles(dl, rotation, elevation);
        return;
    }
    vvf_view view{};
    for (int k = 0; k < 3; ++k) view.centre[k] = b.centre[k];
    // A distance held in the bounds is already in world units and is used as it stands, unless
    // --distance overrides it; the other value is in radii and needs scaling.
    view.eye_distance = !o.distance && b.eye_distance > 0 ? b.eye_distance
                                                          : eye_distance_radii(o, dl->lens) * b.radius;
    view.shift_x = b.eye_shift[0];
    view.shift_z = b.eye_shift[1];
    vvf_aim(dl, &view, rotation, elevation);
}

}  // namespace render
