// SPDX-License-Identifier: MIT
// Memory running short: every allocating operation is run with its first,
// second, third ... allocation failing, until it runs through without
// reaching the one that would fail.  Each failure gives the operation's
// documented failure result, leaves the display list (record and tables)
// byte for byte as it was, and leaks nothing (LeakSanitizer in the
// sanitized build).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "allocation/failing_allocator.h"
#include "scene/bystander_scene.h"
#include "scene/scene_file_handles.h"
#include "vivavoru61.h"
#include "vivavoru61_frame.h"
#include "vivavoru61_platform.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using scene_test::bystander;
using scene_test::bytes;
using scene_test::state_of;

// One run of an operation with its n-th allocation failing; the library
// call goes through the trial, which arms the allocator around it.
struct trial {
    long n;
    bool failed = false;
    template <class Call>
    auto operator()(Call call) {
        failing_allocator::arm(n);
        auto result = call();
        failed = failing_allocator::disarm() >= n;
        return result;
    }
};

void expect_no_leak() {
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

// Runs the case for n = 1, 2, ... until the operation needs fewer than n
// allocations; returns how many failures were tried.
template <class Case>
long every_failure(Case run) {
    for (long n = 1;; ++n) {
        trial t{n};
        run(t);
        expect_no_leak();
        if (testing::Test::HasFailure()) {
            ADD_FAILURE() << "with allocation " << n << " failing";
            return n;
        }
        if (!t.failed) return n - 1;
        if (n > 200) {
            ADD_FAILURE() << "never runs through";
            return n;
        }
    }
}

// Tables held while an operation runs, so that its own allocation comes at
// every fill level of the library's capacity registry, also where the
// registry has to grow.
template <class Case>
void at_every_fill(Case run) {
    std::vector<point_rec *> held;
    for (int level = 0; level <= 40; ++level) {
        SCOPED_TRACE("tables held: " + std::to_string(level));
        EXPECT_GE(every_failure(run), 1);
        if (testing::Test::HasFailure()) break;
        point_rec *p = nullptr;
        point_init(&p, 1);
        held.push_back(p);
    }
    int32_t n = 0;
    for (point_rec *p : held) point_reset(&p, &n, 0);
}

// A scene with points on a circle in front of the eye and one plate over
// all of them (records large enough for it), or of n points and no plate.
displist *scene(int32_t points, bool plate, int32_t radius = 2000) {
    displist *dl = displist_create(nullptr);
    displist_set_size(dl, 320, 240);
    displist_set_angles(dl, 0, 0);
    dl->flags = DL_PERSPECTIVE;
    dl->object_size = uint16_t(plate ? 28 + 4 * points : 44);
    point_init(&dl->points, points);
    std::vector<int32_t> ring;
    for (int32_t i = 0; i < points; ++i) {
        const double a = 6.283185307179586 * i / points;
        ring.push_back(point_add(dl->points, &dl->point_count, int32_t(radius * std::cos(a)), 6000,
                                 int32_t(radius * std::sin(a))));
    }
    if (plate) {
        object_init(&dl->objects, 1, dl->object_size);
        object_gen_plate(dl->objects, &dl->object_count, dl->object_size, 0, ring.data(), points,
                         0, OBJ_PLATE, 0);
    }
    displist_before_paint(dl);
    displist_transform_point_all(dl);
    return dl;
}

TEST(AllocationFailure, CreationOfDisplayListsAndZBuffers) {
    every_failure([](trial &t) {
        displist *dl = t([] { return displist_create(nullptr); });
        EXPECT_EQ(dl == nullptr, t.failed);
        displist_destroy(&dl);
    });
    every_failure([](trial &t) {
        zbuffer *zb = t([] { return zbuffer_create(); });
        EXPECT_EQ(zb == nullptr, t.failed);
        zbuffer_destroy(&zb);
    });
    every_failure([](trial &t) {
        zbuffer *zb = t([] { return zbuffer_init(nullptr, 64, 48, 0); });
        EXPECT_EQ(zb == nullptr, t.failed);
        zbuffer_destroy(&zb);
    });
    // A replacement: the old record is released once the new one is had;
    // when it cannot be had the old one stays as it was, for the display
    // lists that still hold it.
    every_failure([](trial &t) {
        platform_set_screen_size(320, 240);
        zbuffer *small = zbuffer_init(nullptr, 32, 24, 7);
        platform_set_screen_size(1920, 1080);
        ASSERT_NE(small, nullptr);
        const zbuffer before = *small;
        zbuffer *zb = t([&] { return zbuffer_init(small, 64, 48, 0); });
        EXPECT_EQ(zb == nullptr, t.failed);
        if (t.failed) {
            EXPECT_EQ(small->color, before.color);
            EXPECT_EQ(small->depth, before.depth);
            EXPECT_EQ(small->capacity, before.capacity);
            EXPECT_EQ(small->width, 32);
            EXPECT_EQ(small->background, 7u);
            EXPECT_EQ(small->color[32 * 24 - 1], 7u);
            zbuffer_destroy(&small);
        }
        zbuffer_destroy(&zb);
    });
}

TEST(AllocationFailure, TableAllocation) {
    at_every_fill([](trial &t) {
        displist *dl = displist_create(nullptr);
        const bytes before = state_of(dl);
        const int32_t ok = t([&] { return point_init(&dl->points, 100); });
        EXPECT_EQ(ok, t.failed ? 0 : 1);
        if (t.failed) {
            EXPECT_EQ(state_of(dl), before);
        }
        displist_destroy(&dl);
    });
    at_every_fill([](trial &t) {
        displist *dl = displist_create(nullptr);
        const bytes before = state_of(dl);
        const int32_t ok = t([&] { return object_init(&dl->objects, 100, 44); });
        EXPECT_EQ(ok, t.failed ? 0 : 1);
        if (t.failed) {
            EXPECT_EQ(state_of(dl), before);
        }
        displist_destroy(&dl);
    });
}

const char *const scene_path = "allocation.scene";

void write_scene(displist *dl) {
    vv_file f = scene_test::create_file(scene_path);
    ASSERT_NE(f, VV_INVALID_FILE);
    EXPECT_GT(displist_save(dl, f), 0);
    scene_test::close_handle(f);
}

TEST(AllocationFailure, SceneLoading) {
    displist *source = scene(8, true);
    write_scene(source);
    const int32_t size = 4 + source->object_size;
    displist_destroy(&source);

    at_every_fill([&](trial &t) {
        displist *dl = bystander();
        const bytes before = state_of(dl);
        vv_file f = scene_test::open_file_read_only(scene_path);
        const int32_t got = t([&] { return displist_open(dl, f); });
        scene_test::close_handle(f);
        EXPECT_EQ(got, t.failed ? 0 : size);
        if (t.failed) {
            EXPECT_EQ(state_of(dl), before);
        }
        displist_destroy(&dl);
    });

    // The blocks on their own: a failure leaves the table and its count as
    // they were.
    every_failure([&](trial &t) {
        displist *dl = bystander();
        const bytes before = state_of(dl);
        vv_file f = scene_test::open_file_read_only(scene_path);
        uint8_t header[220];
        ASSERT_EQ(scene_test::host_read(f, header, 220), 220u);
        const int32_t got = t([&] { return point_open(&dl->points, &dl->point_count, f); });
        scene_test::close_handle(f);
        EXPECT_EQ(got, t.failed ? 0 : 4 + 8 * 52);
        if (t.failed) {
            EXPECT_EQ(state_of(dl), before);
        } else {
            EXPECT_EQ(dl->point_count, 8);
        }
        displist_destroy(&dl);
    });
    every_failure([&](trial &t) {
        displist *dl = bystander();
        const bytes before = state_of(dl);
        vv_file f = scene_test::open_file_read_only(scene_path);
        uint8_t skip[220 + 4 + 8 * 52];
        ASSERT_EQ(scene_test::host_read(f, skip, sizeof skip), sizeof skip);
        const int32_t got =
            t([&] { return object_open(&dl->objects, &dl->object_count, 28 + 4 * 8, f); });
        scene_test::close_handle(f);
        EXPECT_EQ(got, t.failed ? 0 : 4 + 60);
        if (t.failed) {
            EXPECT_EQ(state_of(dl), before);
        } else {
            EXPECT_EQ(dl->object_count, 1);
        }
        displist_destroy(&dl);
    });

    // Through a pipe, whose length the loader cannot know: the points come
    // in growing chunks.
    displist *big = scene(30000, false);
    ASSERT_EQ(big->point_count, 30000);
    vv_file f = scene_test::create_file(scene_path);
    displist_save(big, f);
    scene_test::close_handle(f);
    displist_destroy(&big);
    const bytes content = scene_test::read_path(scene_path);
    every_failure([&](trial &t) {
        displist *dl = bystander();
        const bytes before = state_of(dl);
        scene_test::FedPipe pipe(content);
        const int32_t got = t([&] { return displist_open(dl, pipe.read_end()); });
        EXPECT_EQ(got, t.failed ? 0 : 4);
        if (t.failed) {
            EXPECT_EQ(state_of(dl), before);
        }
        displist_destroy(&dl);
    });
}

// Plates of more vertices than the clipping's fixed tables hold: a table of
// their own for the call, and working lists that grow as the cuts need.
TEST(AllocationFailure, ClippingOfLargePlates) {
    for (int32_t radius : {2000, 9000}) {  // inside the view; cut by every side
        SCOPED_TRACE("radius " + std::to_string(radius));
        displist *dl = scene(200, true, radius);
        const bytes before = state_of(dl);
        every_failure([&](trial &t) {
            std::vector<clip_point> out(800, clip_point{-5, -5});
            const int32_t m = t([&] { return disp_clip_plate(dl, dl->objects, out.data(), nullptr); });
            if (t.failed) {
                EXPECT_EQ(m, 0);
                for (const clip_point &p : out) ASSERT_EQ(p.x, -5);
            } else {
                EXPECT_GT(m, 0);
            }
            EXPECT_EQ(state_of(dl), before);
        });
        every_failure([&](trial &t) {
            std::vector<clip_vertex> out(800, clip_vertex{-5, -5, -5, -5, -5, -5});
            const int32_t m =
                t([&] { return disp_clip_plate_slow(dl, dl->objects, out.data(), nullptr); });
            if (t.failed) {
                EXPECT_EQ(m, 0);
                for (const clip_vertex &v : out) ASSERT_EQ(v.x, -5);
            } else {
                EXPECT_GT(m, 0);
            }
            EXPECT_EQ(state_of(dl), before);
        });
        displist_destroy(&dl);
    }
}

TEST(AllocationFailure, GeometryFileReads) {
    std::filesystem::create_directories("geom");
    {
        std::vector<uint8_t> file(300);
        for (size_t i = 0; i < file.size(); ++i) file[i] = uint8_t(i * 7 + 3);
        const uint8_t magic[4] = {0x15, 0x99, 0x02, 0x00};
        std::memcpy(file.data(), magic, 4);
        std::ofstream("geom/geom0001.dba", std::ios::binary)
            .write(reinterpret_cast<const char *>(file.data()), std::streamsize(file.size()));
    }
    at_every_fill([](trial &t) {
        void *info = t([] { return geom_get_info("geom/", 1, nullptr); });
        EXPECT_EQ(info == nullptr, t.failed);
        std::free(info);
    });
    // A buffer too small is released and replaced; when the replacement
    // cannot be had the result is null, the size already set.
    every_failure([](trial &t) {
        void *buffer = std::malloc(8);
        uint32_t size = 8;
        void *got = t([&] { return geom_get_file_ptr("geom/", 1, nullptr, 1, buffer, &size); });
        EXPECT_EQ(got == nullptr, t.failed);
        EXPECT_EQ(size, 64u);
        std::free(got);
    });
}

}  // namespace

namespace {

// The unit cube, y up, wound outward, with one face of another colour: the
// load joins, tests the solid, splits at creases and colours, makes tables.
TEST(AllocationFailure, MeshesAndTheirSides) {
    const float positions[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
    const uint32_t faces[] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                              2, 3, 7, 2, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
    const int32_t values[] = {0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    vvf_mesh m{};
    m.positions = positions;
    m.vertex_count = 8;
    m.corners = 3;
    m.faces = faces;
    m.face_count = 12;
    m.face_values = values;
    every_failure([&](trial &t) {
        displist *dl = displist_create(nullptr);
        const displist before = *dl;  // empty: the record is all it has
        vvf_mesh_info info{};
        const int32_t plates = t([&] { return vvf_mesh_load(dl, &m, &info); });
        if (t.failed) {
            EXPECT_EQ(plates, -1);
            EXPECT_EQ(info.error, VVF_MESH_NO_MEMORY);
            EXPECT_EQ(std::memcmp(&before, dl, sizeof before), 0);
        } else {
            EXPECT_EQ(plates, 12);
        }
        displist_destroy(&dl);
    });
    displist *dl = displist_create(nullptr);
    ASSERT_EQ(vvf_mesh_load(dl, &m, nullptr), 12);
    every_failure([&](trial &t) {
        vvf_edges *e = t([&] { return vvf_edges_create(dl, 30); });
        EXPECT_EQ(e == nullptr, t.failed);
        vvf_edges_destroy(&e);
    });
    displist_destroy(&dl);
}

}  // namespace
