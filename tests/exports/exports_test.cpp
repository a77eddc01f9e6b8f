// The library exports exactly its public functions, spelled as declared.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "symbol_table.h"
#include "vivavoru61.h"
#if !defined(_WIN32)
#include "vivavoru61_platform.h"
#endif

extern "C" int header_c_record_sizes(void);

namespace {

const std::set<std::string> public_functions = {
    // display list
    "displist_create", "displist_reset", "displist_destroy", "displist_set_size",
    "displist_set_angles", "displist_get_angles", "displist_init_light", "displist_set_light",
    "displist_get_light", "displist_set_origin", "displist_real_to_int", "displist_int_to_real",
    "displist_set_view_size", "displist_set_pan", "displist_get_pan", "displist_get_eye_loc",
    "displist_get_eye_dest", "displist_get_view_coord", "displist_add", "displist_save",
    "displist_open", "displist_before_paint", "displist_transform_point",
    "displist_transform_point_all", "displist_get_screen_coord", "displist_IsVisible",
    "displist_set_depth", "displist_shade_plate", "displist_draw_plate",
    // points
    "point_init", "point_reset", "point_get_ptr", "point_add", "point_distribute",
    "point_reset_shade", "point_save", "point_open", "point_in_polygon", "point_in_polygon_int",
    // objects
    "object_init", "object_reset", "object_get_ptr", "object_gen_text", "object_gen_plate",
    "object_gen_vector", "object_clear_bit", "object_get_selected", "object_set_selected_char",
    "object_set_selected_int", "object_save", "object_open",
    // clipping
    "disp_clipGetScreenCoors", "disp_clipObject", "disp_clipObject_slow", "disp_clip_plate",
    "disp_clip_vector", "disp_clip_plate_slow", "disp_clip_vector_slow",
    // z-buffer
    "zbuffer_get_size", "zbuffer_create", "zbuffer_destroy", "zbuffer_reset_color",
    "zbuffer_reset_depth", "zbuffer_reset", "zbuffer_init", "zbuffer_poly", "zbuffer_poly_border",
    "zbuffer_poly_border_and_mask", "zbuffer_poly_line",
    // geometry utilities
    "sqrt_int", "hypot_int", "hypot_int_3d", "hypot_F3", "PtInPoly",
    // geometry files
    "geom_set_prefix", "geom_get_file", "geom_get_file_ptr", "geom_get_info", "geom_write_info",
};

// Functions whose family is still being built; this list only shrinks.
const std::set<std::string> not_yet_built = {
};

#if defined(_WIN32)
const std::set<std::string> platform_functions = {};
#else
const std::set<std::string> platform_functions = {
    "platform_set_screen_size", "platform_dc_create", "platform_dc_set_pen", "platform_dc_destroy"};
#endif

TEST(Exports, EveryPublicFunctionIsCountedOnce) {
    EXPECT_EQ(public_functions.size(), 79u);
    for (const std::string &name : not_yet_built)
        EXPECT_TRUE(public_functions.count(name)) << name << " is not a public function";
}

TEST(Exports, NoUnexpectedName) {
    for (const std::string &name : exported_names()) {
        bool known = public_functions.count(name) || platform_functions.count(name);
        EXPECT_TRUE(known) << "unexpected export " << name;
        EXPECT_FALSE(not_yet_built.count(name)) << name << " is built: take it off the not-yet list";
    }
}

TEST(Exports, NoMissingName) {
    std::set<std::string> names = exported_names();
    for (const std::string &name : public_functions)
        if (!not_yet_built.count(name)) {
            EXPECT_TRUE(names.count(name)) << "missing export " << name;
        }
    for (const std::string &name : platform_functions)
        EXPECT_TRUE(names.count(name)) << "missing export " << name;
}

TEST(Exports, HeaderCompilesAsC) {
    EXPECT_EQ(header_c_record_sizes(), 52 + 24 + 8);
}

}  // namespace
