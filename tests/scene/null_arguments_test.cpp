// SPDX-License-Identifier: MIT
// Null arguments: every operation handed a null display list, z-buffer,
// table (or its address), record, count address or output returns its
// failure value or does nothing, and leaves the live arguments beside the
// null one as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "scene_file_handles.h"
#include "vivavoru61.h"

namespace {

// Live arguments for the positions that are not null in a call.
struct live {
    // Default member initialisers run in declaration order, ahead of the constructor body. dl is
    // therefore created while zb does not exist yet, starts with a null z-buffer, and gets zb in
    // the constructor's last statement.
    displist *dl = displist_create(nullptr);
    zbuffer *zb = zbuffer_create();
    // Second references to the two tables in dl, not tables of their own. Rows that pass &a.points
    // or &a.objects work on these copies, so a reference nulled or replaced by mistake differs
    // from the one dl still holds.
    point_rec *points = nullptr;
    void *objects = nullptr;
    // count equals the number of used records in both tables. It is not 0 because 0 is also the
    // failure value of point_add: an addition that went through at count 2 would give index 2,
    // which cannot be mistaken for a refusal. i, j and k must stay neighbours in this order, since
    // state() copies them as one run.
    int32_t count = 2, i = 5, j = 6, k = 7;
    float f = 1.5f, g = 2.5f, h = 3.5f;
    point_rec pt{};
    // Filled by the constructor with a copy of the plate in the object table, so rows that need a
    // plate record have a real one.
    unsigned char plate[44] = {};
    // Output room for the clipping calls. It starts out zero and is part of state(), so a vertex
    // written before the null argument is noticed shows up as a change.
    clip_point cp[16] = {};
    clip_vertex cv[16] = {};
    // Serves two ends: point indices for plates and point_distribute, and the output array of
    // object_get_selected. The values stay below 2 because the point table holds two points.
    int32_t indices[4] = {0, 1, 0, 1};
    uint16_t tags[4] = {1, 2, 3, 4};

    // The order matters: the tables are allocated and filled first, and the second references and
    // the plate copy are taken from them afterwards. Taken earlier, points and objects would still
    // be null and the memcpy would have no record to read.
    live() {
        displist_set_size(dl, 64, 48);
        // The angles differ from the starting values of i and j, so a half-done
        // displist_get_angles is visible: storing 10 or 20 over the 5 in i or the 6 in j changes
        // the snapshot.
        displist_set_angles(dl, 10, 20);
        // Room for 4 with 2 points used. A full library table refuses an addition with 0, the same
        // result as a null argument, so the spare room keeps the two reasons apart.
        point_init(&dl->points, 4);
        point_add(dl->points, &dl->point_count, 1, 2, 3);
        point_add(dl->points, &dl->point_count, 4, 5, 6);
        object_init(&dl->objects, 2, 44);
        // The vector becomes record 0 and the plate after it record 1, which fills the table and
        // brings object_count to 2. The memcpy below and the 88 bytes in state() depend on this
        // order and count.
        object_gen_vector(dl->objects, &dl->object_count, 44, 0, 0, 1, 0, OBJ_VECTOR);
        // Takes the first three indices, 0, 1 and 0, all of them points added above.
        object_gen_plate(dl->objects, &dl->object_count, 44, 0, indices, 3, 0, OBJ_PLATE, 0);
        points = dl->points;
        objects = dl->objects;
        // Record 1 starts at byte 1 * 44, just past the vector.
        std::memcpy(plate, static_cast<unsigned char *>(objects) + 44, 44);
        dl->zbuffer = zb;
    }
    // displist_destroy releases both tables with the display list, so points and objects must not
    // be released here as well. It leaves the z-buffer alone, which is why zb needs a call of its
    // own.
    ~live() {
        displist_destroy(&dl);
        zbuffer_destroy(&zb);
    }
    // Everything a call could have changed by mistake.
    std::vector<unsigned char> state() const {
        // Raw bytes suffice because both snapshots are taken from the same object: addresses and
        // padding compare equal unless something wrote to them.
        std::vector<unsigned char> s;
        auto add = [&](const void *p, size_t n) {
            auto *b = static_cast<const unsigned char *>(p);
            s.insert(s.end(), b, b + n);
        };
        // The record holds the table references and counts as well as the settings, so a swapped
        // table or a changed count shows here even if the records themselves are intact.
        add(dl, sizeof *dl);
        // Reads through dl, so the tables must still be allocated when a snapshot is taken. The
        // size covers the two points in use, not the room for 4.
        add(dl->points, 2 * sizeof(point_rec));
        add(dl->objects, 88);
        add(&count, sizeof count);
        // Covers i, j and k, 12 bytes from the address of i; this relies on their being declared
        // side by side with one type.
        add(&i, 3 * sizeof i);
        add(&f, sizeof f);
        add(&g, sizeof g);
        add(&h, sizeof h);
        add(cp, sizeof cp);
        add(cv, sizeof cv);
        return s;
    }
};

// One row of the table: run makes the call on a fixture handed to it and turns the outcome into a
// number that is compared with failure.
struct null_case {
    // Printed as the trace of a failing row.
    const char *call;
    std::function<int64_t(live &)> run;
    int64_t failure;  // the result expected; 0 for operations without one
};

// For calls without a result: the lambda returns 0 once the call is back, so such a row is really
// decided by the comparison of the snapshots. The cast to void keeps rows that use nothing of the
// fixture free of an unused-parameter warning.
#define V(expr) [](live &a) -> int64_t { (void)a; expr; return 0; }
// Widened to 64 bits with the sign kept, so a result of -1 still compares equal to a failure of
// -1.
#define R(expr) [](live &a) -> int64_t { (void)a; return int64_t(expr); }
// A null pointer becomes 0 and any other 1, which lets pointer results share the failure value 0.
#define P(expr) [](live &a) -> int64_t { (void)a; return (expr) == nullptr ? 0 : 1; }

// A live info for geom_write_info, so that the directory is what is null in that row, with -1
// expected. The row after it passes a null info too and expects 0.
const geom_info no_entries{GEOM_MAGIC, 0, 0, nullptr};

// The rows are built on the first call and kept for the rest of the program, so the returned
// reference stays valid. The lambdas capture nothing and get their fixture as a parameter, which
// lets one table serve a fresh fixture per row. A new row should keep the other arguments usable
// where it can, or its failure may come from something other than the null.
const std::vector<null_case> &cases() {
    static const std::vector<null_case> c = {
        // Display list record, settings, lifecycle.
        {"displist_reset(null)", V(displist_reset(nullptr, 0)), 0},
        {"displist_destroy(null)", V(displist_destroy(nullptr)), 0},
        {"displist_set_size(null)", V(displist_set_size(nullptr, 1, 1)), 0},
        {"displist_set_angles(null)", V(displist_set_angles(nullptr, 1, 1)), 0},
        {"displist_get_angles(null, ..)", V(displist_get_angles(nullptr, &a.i, &a.j)), 0},
        {"displist_get_angles(dl, null, ..)", V(displist_get_angles(a.dl, nullptr, &a.j)), 0},
        {"displist_get_angles(dl, .., null)", V(displist_get_angles(a.dl, &a.i, nullptr)), 0},
        {"displist_init_light(null)", V(displist_init_light(nullptr, 1, 1)), 0},
        {"displist_set_light(null)", V(displist_set_light(nullptr)), 0},
        {"displist_get_light(null)", V(displist_get_light(nullptr, &a.f, &a.g, &a.h)), 0},
        {"displist_get_light(dl, null)", V(displist_get_light(a.dl, &a.f, nullptr, &a.h)), 0},
        {"displist_set_origin(null)", V(displist_set_origin(nullptr, 1, 2, 3)), 0},
        {"displist_real_to_int(null)", V(displist_real_to_int(nullptr, &a.i, &a.j, &a.k, 1, 2, 3)), 0},
        {"displist_real_to_int(dl, null)", V(displist_real_to_int(a.dl, &a.i, &a.j, nullptr, 1, 2, 3)), 0},
        {"displist_int_to_real(null)", V(displist_int_to_real(nullptr, &a.f, &a.g, &a.h, 1, 2, 3)), 0},
        {"displist_int_to_real(dl, null)", V(displist_int_to_real(a.dl, nullptr, &a.g, &a.h, 1, 2, 3)), 0},
        {"displist_set_view_size(null)", V(displist_set_view_size(nullptr, 900)), 0},
        {"displist_set_pan(null)", V(displist_set_pan(nullptr, 1, 1)), 0},
        {"displist_get_pan(null)", V(displist_get_pan(nullptr, &a.i, &a.j)), 0},
        {"displist_get_pan(dl, null)", V(displist_get_pan(a.dl, &a.i, nullptr)), 0},
        {"displist_get_eye_loc(null)", V(displist_get_eye_loc(nullptr, &a.i, &a.j, &a.k)), 0},
        {"displist_get_eye_loc(dl, null)", V(displist_get_eye_loc(a.dl, nullptr, &a.j, &a.k)), 0},
        {"displist_get_eye_dest(null)", V(displist_get_eye_dest(nullptr, &a.i, &a.j, &a.k)), 0},
        {"displist_get_eye_dest(dl, null)", V(displist_get_eye_dest(a.dl, &a.i, &a.j, nullptr)), 0},
        {"displist_get_view_coord(null)", V(displist_get_view_coord(nullptr, &a.i, &a.j, 1, 1)), 0},
        {"displist_get_view_coord(dl, null)", V(displist_get_view_coord(a.dl, nullptr, &a.j, 1, 1)), 0},
        // Point table.
        {"point_init(null)", R(point_init(nullptr, 4)), 0},
        {"point_reset(null, ..)", V(point_reset(nullptr, &a.count, 0)), 0},
        {"point_reset(ref, null)", V(point_reset(&a.points, nullptr, 0)), 0},
        {"point_get_ptr(null)", P(point_get_ptr(nullptr, 1)), 0},
        {"point_add(null)", R(point_add(nullptr, &a.count, 1, 2, 3)), 0},
        {"point_add(table, null)", R(point_add(a.points, nullptr, 1, 2, 3)), 0},
        {"displist_add(null)", R(displist_add(nullptr, 1, 2, 3)), 0},
        {"point_distribute(null)", V(point_distribute(nullptr, a.indices, 4, 1)), 0},
        {"point_distribute(table, null)", V(point_distribute(a.points, nullptr, 4, 1)), 0},
        {"point_reset_shade(null)", V(point_reset_shade(nullptr, 4)), 0},
        // Object table.
        {"object_init(null)", R(object_init(nullptr, 4, 44)), 0},
        {"object_reset(null, ..)", V(object_reset(nullptr, &a.count, 0)), 0},
        {"object_reset(ref, null)", V(object_reset(&a.objects, nullptr, 0)), 0},
        {"object_get_ptr(null)", P(object_get_ptr(nullptr, 1, 44)), 0},
        {"object_gen_text(null)", R(object_gen_text(nullptr, &a.count, 44, 0, 1, "t", 0, 1)), 0},
        {"object_gen_text(table, null)", R(object_gen_text(a.objects, nullptr, 44, 0, 1, "t", 0, 1)), 0},
        {"object_gen_plate(null)", R(object_gen_plate(nullptr, &a.count, 44, 0, a.indices, 3, 0, 4, 0)), 0},
        {"object_gen_plate(table, null)", R(object_gen_plate(a.objects, nullptr, 44, 0, a.indices, 3, 0, 4, 0)), 0},
        {"object_gen_plate(.., null indices)", R(object_gen_plate(a.objects, &a.count, 44, 0, nullptr, 3, 0, 4, 0)), 0},
        {"object_gen_vector(null)", R(object_gen_vector(nullptr, &a.count, 44, 0, 1, 2, 0, 2)), 0},
        {"object_gen_vector(table, null)", R(object_gen_vector(a.objects, nullptr, 44, 0, 1, 2, 0, 2)), 0},
        {"object_clear_bit(null)", V(object_clear_bit(nullptr, 2, 44, -1, 4, 1)), 0},
        {"object_get_selected(null)", R(object_get_selected(nullptr, 2, 44, a.indices, 4, 4, 1)), 0},
        {"object_get_selected(table, null)", R(object_get_selected(a.objects, 2, 44, nullptr, 4, 4, 1)), 0},
        {"object_set_selected_char(null)", V(object_set_selected_char(nullptr, 2, 44, a.objects)), 0},
        {"object_set_selected_char(table, null)", V(object_set_selected_char(a.objects, 2, 44, nullptr)), 0},
        {"object_set_selected_int(null)", V(object_set_selected_int(nullptr, 2, 44, a.tags)), 0},
        {"object_set_selected_int(table, null)", V(object_set_selected_int(a.objects, 2, 44, nullptr)), 0},
        // Z-buffer.
        {"zbuffer_destroy(null)", V(zbuffer_destroy(nullptr)), 0},
        {"zbuffer_reset_color(null)", V(zbuffer_reset_color(nullptr)), 0},
        {"zbuffer_reset_depth(null)", V(zbuffer_reset_depth(nullptr)), 0},
        {"zbuffer_reset(null)", V(zbuffer_reset(nullptr)), 0},
        {"zbuffer_poly(null)", V(zbuffer_poly(nullptr, a.cv, 3, 1)), 0},
        {"zbuffer_poly(zb, null)", V(zbuffer_poly(a.zb, nullptr, 3, 1)), 0},
        {"zbuffer_poly_border(null)", V(zbuffer_poly_border(nullptr, a.cv, 3, 1, 2)), 0},
        {"zbuffer_poly_border(zb, null)", V(zbuffer_poly_border(a.zb, nullptr, 3, 1, 2)), 0},
        {"zbuffer_poly_border_and_mask(null)", V(zbuffer_poly_border_and_mask(nullptr, a.cv, 3, 1, 1, 0)), 0},
        {"zbuffer_poly_border_and_mask(zb, null)", V(zbuffer_poly_border_and_mask(a.zb, nullptr, 3, 1, 1, 0)), 0},
        {"zbuffer_poly_line(null)", V(zbuffer_poly_line(nullptr, a.cv, 3, 1, 1)), 0},
        {"zbuffer_poly_line(zb, null)", V(zbuffer_poly_line(a.zb, nullptr, 3, 1, 1)), 0},
        // One frame.
        {"displist_before_paint(null)", V(displist_before_paint(nullptr)), 0},
        {"disp_clipGetScreenCoors(null)", V(disp_clipGetScreenCoors(nullptr, &a.i, &a.j, &a.k, 1, 100, 1)), 0},
        {"disp_clipGetScreenCoors(dl, null)", V(disp_clipGetScreenCoors(a.dl, nullptr, &a.j, &a.k, 1, 100, 1)), 0},
        {"displist_transform_point(null)", V(displist_transform_point(nullptr, &a.pt)), 0},
        {"displist_transform_point(dl, null)", V(displist_transform_point(a.dl, nullptr)), 0},
        {"displist_transform_point_all(null)", V(displist_transform_point_all(nullptr)), 0},
        {"displist_get_screen_coord(null)", R(displist_get_screen_coord(nullptr, &a.i, &a.j, 0, 100, 0)), 0},
        {"displist_get_screen_coord(dl, null)", R(displist_get_screen_coord(a.dl, nullptr, &a.j, 0, 100, 0)), 0},
        {"displist_IsVisible(null)", R(displist_IsVisible(nullptr, a.plate)), 0},
        {"displist_IsVisible(dl, null)", R(displist_IsVisible(a.dl, nullptr)), 0},
        {"displist_set_depth(null)", V(displist_set_depth(nullptr)), 0},
        {"displist_shade_plate(null)", V(displist_shade_plate(nullptr, a.plate, 1, 8)), 0},
        {"displist_shade_plate(dl, null)", V(displist_shade_plate(a.dl, nullptr, 1, 8)), 0},
        // Clipping and drawing.
        {"disp_clipObject(null)", R(disp_clipObject(nullptr, &a.points, 1, a.cp, nullptr, 0)), 0},
        {"disp_clipObject(dl, null list)", R(disp_clipObject(a.dl, nullptr, 1, a.cp, nullptr, 0)), 0},
        {"disp_clipObject(dl, list, null out)", R(disp_clipObject(a.dl, &a.points, 1, nullptr, nullptr, 0)), 0},
        {"disp_clipObject_slow(null)", R(disp_clipObject_slow(nullptr, &a.points, 1, a.cv, nullptr, 0)), 0},
        {"disp_clipObject_slow(dl, null out)", R(disp_clipObject_slow(a.dl, &a.points, 1, nullptr, nullptr, 0)), 0},
        {"disp_clip_plate(null)", R(disp_clip_plate(nullptr, a.plate, a.cp, nullptr)), 0},
        {"disp_clip_plate(dl, null)", R(disp_clip_plate(a.dl, nullptr, a.cp, nullptr)), 0},
        {"disp_clip_plate(dl, plate, null)", R(disp_clip_plate(a.dl, a.plate, nullptr, nullptr)), 0},
        {"disp_clip_plate_slow(null)", R(disp_clip_plate_slow(nullptr, a.plate, a.cv, nullptr)), 0},
        {"disp_clip_plate_slow(dl, plate, null)", R(disp_clip_plate_slow(a.dl, a.plate, nullptr, nullptr)), 0},
        {"disp_clip_vector(null)", R(disp_clip_vector(nullptr, a.objects, a.cp, nullptr)), 0},
        {"disp_clip_vector(dl, null)", R(disp_clip_vector(a.dl, nullptr, a.cp, nullptr)), 0},
        {"disp_clip_vector(dl, vector, null)", R(disp_clip_vector(a.dl, a.objects, nullptr, nullptr)), 0},
        {"disp_clip_vector_slow(null)", R(disp_clip_vector_slow(nullptr, a.objects, a.cv, nullptr)), 0},
        {"disp_clip_vector_slow(dl, vector, null)", R(disp_clip_vector_slow(a.dl, a.objects, nullptr, nullptr)), 0},
        {"displist_draw_plate(null)", V(displist_draw_plate(nullptr, a.cp, 3, 0, 0)), 0},
        // Scene files.
        {"displist_save(null)", R(displist_save(nullptr, VV_INVALID_FILE)), 0},
        {"displist_open(null)", R(displist_open(nullptr, VV_INVALID_FILE)), 0},
        {"point_save(null, 2)", R(point_save(nullptr, 2, VV_INVALID_FILE)), 0},
        {"point_open(null, ..)", R(point_open(nullptr, &a.count, VV_INVALID_FILE)), 0},
        {"point_open(ref, null)", R(point_open(&a.points, nullptr, VV_INVALID_FILE)), 0},
        {"object_save(null, 2)", R(object_save(nullptr, 2, 44, VV_INVALID_FILE)), 0},
        {"object_open(null, ..)", R(object_open(nullptr, &a.count, 44, VV_INVALID_FILE)), 0},
        {"object_open(ref, null)", R(object_open(&a.objects, nullptr, 44, VV_INVALID_FILE)), 0},
        // Geometry files and utilities.
        {"geom_get_file(null dir)", R(geom_get_file(nullptr, 1, nullptr) == VV_INVALID_FILE ? 0 : 1), 0},
        {"geom_get_file_ptr(null dir)", P(geom_get_file_ptr(nullptr, 1, nullptr, 1, nullptr, nullptr)), 0},
        {"geom_get_info(null dir)", P(geom_get_info(nullptr, 1, nullptr)), 0},
        {"geom_write_info(null dir)", R(geom_write_info(nullptr, 1, nullptr, &no_entries)), -1},
        {"geom_write_info(null dir, null info)", R(geom_write_info(nullptr, 1, nullptr, nullptr)), 0},
        {"PtInPoly(null)", R(PtInPoly(clip_point{0, 0}, nullptr, 3)), 0},
        {"point_in_polygon_int(null)", R(point_in_polygon_int(clip_point{0, 0}, nullptr, 3, 1)), 0},
        {"point_in_polygon(null)", R(point_in_polygon(real_point{0, 0}, nullptr, 3, 1)), 0},
    };
    return c;
}

#undef V
#undef R
#undef P

TEST(NullArguments, EveryOperationFailsQuietlyAndChangesNothing) {
    for (const null_case &c : cases()) {
        SCOPED_TRACE(c.call);
        // Built anew for each row and destroyed at the end of the pass, so damage done by one call
        // cannot reach the next row.
        live a;
        // Must come before the call, and from this same fixture, as another one would have other
        // addresses in its record.
        const std::vector<unsigned char> before = a.state();
        EXPECT_EQ(c.run(a), c.failure);
        // Checked apart from the snapshot, which does not contain these second references:
        // point_reset(&a.points, nullptr, 0) asks for a release, and a nulled a.points would go
        // unnoticed without this line.
        EXPECT_EQ(a.points, a.dl->points);
        EXPECT_EQ(a.objects, a.dl->objects);
        // Also part of the snapshot, but compared here by value so that a failure prints the
        // number.
        EXPECT_EQ(a.count, 2);
        // Wrapped in EXPECT_TRUE, so a mismatch prints the short message and not two long byte
        // vectors.
        EXPECT_TRUE(a.state() == before) << "something changed";
    }
}

}  // namespace
