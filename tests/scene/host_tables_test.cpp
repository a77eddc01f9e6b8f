// SPDX-License-Identifier: MIT
// Tables wherever a host keeps them: made by the library, from the host's
// malloc, in a static array, at an offset into a larger block (also one of
// the library's), inside a host record, and on Windows from another C
// runtime's malloc.  Every table operation and a whole frame run over each
// with counts within and beyond its capacity.  Within, every result is the
// same whoever made the table; beyond, the library's own tables are capped
// and refused at their capacity, and a host's table is taken at the host's
// word (its block here has room behind the capacity, so what the host asked
// for stays inside the block).  The sanitizers see every access.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "internal/record_io.h"
#include "scene_file_handles.h"
#include "vivavoru61.h"
#include "vivavoru61_frame.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

using scene_test::bytes;

constexpr int32_t size = 44;      // object_size
constexpr int32_t capacity = 8;   // records the host sized its tables for
constexpr int32_t room = 12;      // records a host's block holds behind them
constexpr int32_t beyond = 10;    // a count past the capacity, within the room

// Where one kind of host keeps its two tables.
struct host_tables {
    point_rec *points = nullptr;
    void *objects = nullptr;
    bool library = false;  // made by point_init and object_init
    std::function<void()> release;
};

void dirty(host_tables &t) {
    const int32_t n = t.library ? capacity : room;
    std::memset(t.points, 0xA5, size_t(n) * sizeof(point_rec));
    std::memset(t.objects, 0xA5, size_t(n) * size);
}

host_tables library_made() {
    host_tables t;
    t.library = true;
    point_init(&t.points, capacity);
    object_init(&t.objects, capacity, size);
    t.release = [t]() mutable {
        int32_t n = 0;
        point_reset(&t.points, &n, 0);
        object_reset(&t.objects, &n, 0);
    };
    return t;
}

host_tables host_malloc() {
    host_tables t;
    t.points = static_cast<point_rec *>(std::malloc(room * sizeof(point_rec)));
    t.objects = std::malloc(room * size);
    t.release = [t] {
        std::free(t.points);
        std::free(t.objects);
    };
    return t;
}

point_rec static_points[room];
alignas(4) unsigned char static_objects[room * size];

host_tables static_array() {
    host_tables t;
    t.points = static_points;
    t.objects = static_objects;
    t.release = [] {};
    return t;
}

// Two records into a block: no allocator can say anything about such a
// reference.  The block is the host's or one the library allocated.
host_tables offset_into_block(bool library_block) {
    host_tables t;
    point_rec *p = nullptr;
    void *o = nullptr;
    if (library_block) {
        point_init(&p, room + 2);
        object_init(&o, room + 2, size);
    } else {
        p = static_cast<point_rec *>(std::malloc((room + 2) * sizeof(point_rec)));
        o = std::malloc((room + 2) * size);
    }
    t.points = p + 2;
    t.objects = static_cast<unsigned char *>(o) + 2 * size;
    t.release = [p, o, library_block]() mutable {
        int32_t n = 0;
        if (library_block) {
            point_reset(&p, &n, 0);
            object_reset(&o, &n, 0);
        } else {
            std::free(p);
            std::free(o);
        }
    };
    return t;
}

// The tables as members of a larger record of the host's.
struct host_scene {
    int32_t id;
    point_rec points[room];
    int32_t between;
    unsigned char objects[room * size];
    int32_t last;
};

host_tables inside_host_record() {
    auto *scene = new host_scene;
    host_tables t;
    t.points = scene->points;
    t.objects = scene->objects;
    t.release = [scene] { delete scene; };
    return t;
}

#if defined(_WIN32)
// A host built against another C runtime (MSVC's, the UCRT) hands in blocks
// of that runtime's heap.
using crt_malloc = void *(__cdecl *)(size_t);
using crt_free = void(__cdecl *)(void *);

bool other_runtime(crt_malloc &m, crt_free &f) {
    HMODULE ucrt = LoadLibraryA("ucrtbase.dll");
    if (!ucrt) return false;
    m = reinterpret_cast<crt_malloc>(reinterpret_cast<void *>(GetProcAddress(ucrt, "malloc")));
    f = reinterpret_cast<crt_free>(reinterpret_cast<void *>(GetProcAddress(ucrt, "free")));
    return m && f;
}

host_tables from_other_runtime() {
    crt_malloc m;
    crt_free f;
    if (!other_runtime(m, f)) return {};
    host_tables t;
    t.points = static_cast<point_rec *>(m(room * sizeof(point_rec)));
    t.objects = m(room * size);
    t.release = [t, f] {
        f(t.points);
        f(t.objects);
    };
    return t;
}
#endif

struct kind_case {
    const char *name;
    std::function<host_tables()> make;
};

std::vector<kind_case> kinds() {
    std::vector<kind_case> k = {
        {"library-made", library_made},
        {"host malloc", host_malloc},
        {"static array", static_array},
        {"offset into a host block", [] { return offset_into_block(false); }},
        {"offset into a library block", [] { return offset_into_block(true); }},
        {"inside a host record", inside_host_record},
    };
#if defined(_WIN32)
    k.push_back({"ucrtbase.dll malloc", from_other_runtime});
#endif
    return k;
}

// Everything a host does with its tables, with n points and n objects
// asked for; every result goes into the transcript, pointers as indices.
std::vector<int64_t> run(host_tables &t, int32_t n) {
    std::vector<int64_t> out;
    auto note = [&](int64_t v) { out.push_back(v); };
    dirty(t);

    // The table operations.
    int32_t points = 0, objects = 0;
    for (int32_t i = 0; i < n; ++i) {
        note(point_add(t.points, &points, (i % 4) * 900 - 1300, 4000 + 300 * i, (i / 4) * 800 - 600));
        note(points);
    }
    for (int32_t i = 0; i < n; ++i) {
        const int32_t quad[] = {i, (i + 1) % n, (i + 5) % n, (i + 4) % n};
        if (i % 3 == 2)
            note(object_gen_vector(t.objects, &objects, size, i, i, (i + 3) % n, -i, OBJ_VECTOR));
        else if (i % 5 == 4)
            note(object_gen_text(t.objects, &objects, size, i, i, "label", 7, OBJ_TEXT));
        else
            note(object_gen_plate(t.objects, &objects, size, i, quad, 4, i, OBJ_PLATE, 100 + i));
        note(objects);
    }
    for (int32_t i = 0; i < n; i += 3) {
        point_rec *p = point_get_ptr(t.points, i);
        note(p ? p - t.points : -1);
        void *o = object_get_ptr(t.objects, i, size);
        note(o ? (static_cast<unsigned char *>(o) - static_cast<unsigned char *>(t.objects)) : -1);
    }
    point_reset_shade(t.points, n);
    const int32_t spread[] = {0, n - 1, 1, n / 2};
    point_distribute(t.points, spread, 4, 9);
    std::vector<uint16_t> tags(size_t(n) + 1, 0);
    for (int32_t i = 0; i <= n; ++i) tags[size_t(i)] = uint16_t(7000 + i);
    object_set_selected_int(t.objects, n, size, tags.data());
    for (int32_t i = 0; i < n; i += 2) object_clear_bit(t.objects, n, size, i, OBJ_PLATE, 0);
    std::vector<int32_t> chosen(size_t(n) + 4, -7);
    note(object_get_selected(t.objects, n, size, chosen.data(), n + 4, OBJ_PLATE, 0xFFFF));
    for (int32_t c : chosen) note(c);

    // A whole frame over the tables, the counts as the host states them,
    // every object the frame engine takes noted as its hook sees it.
    zbuffer *zb = zbuffer_init(nullptr, 320, 240, 0);
    displist *dl = displist_create(zb);
    displist_set_size(dl, 320, 240);
    displist_set_angles(dl, 20, 10);
    dl->flags = DL_PERSPECTIVE | DL_DEPTH_OUT;
    dl->points = t.points;
    dl->point_count = n;
    dl->objects = t.objects;
    dl->object_count = n;
    const uint32_t palette[17] = {};
    vvf_style style{};
    style.palette = palette;
    style.palette_count = 17;
    style.shade_first = 1;
    style.shade_count = 16;
    style.hook_user = &out;
    style.hook = [](void *user, zbuffer *, const vvf_object *o) -> int32_t {
        auto &seen = *static_cast<std::vector<int64_t> *>(user);
        seen.push_back(o->index);
        if (o->kind == OBJ_PLATE) seen.push_back(o->front);
        seen.push_back(o->count);
        for (int32_t k = 0; k < o->count; ++k) {
            const clip_vertex &v = o->verts[k];
            seen.push_back(o->kind == OBJ_PLATE ? int64_t{v.x} << 32 | uint32_t(v.y)
                                                : int64_t{v.depth} << 32 | uint32_t(v.shade));
        }
        return 1;
    };
    vvf_frame *frame = vvf_frame_create(2);
    note(vvf_frame_draw(frame, dl, &style));
    vvf_frame_destroy(&frame);
    // The records the table holds: the host's word, or the library's capacity.
    const int32_t held = t.library && n > capacity ? capacity : n;

    // Saved as a scene: its bytes, but for the reference slots.
    {
        scene_test::ScratchFile file(std::to_string(n));
        vv_file f = file.create();
        note(displist_save(dl, f));
        note(point_save(t.points, n, f));
        note(object_save(t.objects, n, size, f));
        scene_test::close_handle(f);
        bytes b = file.contents();
        if (b.size() >= 220) std::memset(b.data(), 0, 220);
        for (uint8_t c : b) note(c);
    }
    dl->points = nullptr;
    dl->objects = nullptr;
    displist_destroy(&dl);
    zbuffer_destroy(&zb);

    // The records as they stand.
    for (int32_t i = 0; i < held; ++i) {
        const auto *w = reinterpret_cast<const int32_t *>(&t.points[i]);
        for (int k = 0; k < 13; ++k) note(w[k]);
    }
    const auto *o = static_cast<const unsigned char *>(t.objects);
    for (int32_t i = 0; i < held * size; ++i) note(o[i]);
    return out;
}

TEST(HostTables, WithinCapacityEveryTableGivesTheSameResults) {
    for (int32_t n : {0, 1, 5, capacity}) {
        host_tables lib = library_made();
        const std::vector<int64_t> want = run(lib, n);
        lib.release();
        for (const kind_case &k : kinds()) {
            SCOPED_TRACE(std::string(k.name) + ", count " + std::to_string(n));
            host_tables t = k.make();
            if (!t.points || !t.objects) {
                ADD_FAILURE() << "no tables";
                continue;
            }
            EXPECT_EQ(run(t, n), want);
            t.release();
        }
    }
}

TEST(HostTables, BeyondCapacityTheHostIsTakenAtItsWord) {
    host_tables reference = host_malloc();
    const std::vector<int64_t> want = run(reference, beyond);
    reference.release();
    for (const kind_case &k : kinds()) {
        host_tables t = k.make();
        if (t.library) {
            t.release();
            continue;
        }
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(t.points && t.objects);
        EXPECT_EQ(run(t, beyond), want);
        t.release();
    }
}

// The library's own tables stop at their capacity, whatever count is
// claimed: additions and generations are refused, walks are capped, the
// save refuses records the table does not hold.
TEST(HostTables, BeyondCapacityTheLibrarysTablesStopAtIt) {
    host_tables lib = library_made();
    run(lib, beyond);  // the sanitizers watch every access
    int32_t count = 0;
    for (int32_t i = 0; i < beyond; ++i)
        EXPECT_EQ(point_add(lib.points, &count, i, i, i), i < capacity ? i : 0) << i;
    EXPECT_EQ(count, capacity);
    count = 0;
    for (int32_t i = 0; i < beyond; ++i)
        EXPECT_EQ(object_gen_vector(lib.objects, &count, size, 0, 1, 2, 0, OBJ_VECTOR),
                  i < capacity ? i : 0)
            << i;
    EXPECT_EQ(count, capacity);
    EXPECT_NE(point_get_ptr(lib.points, capacity - 1), nullptr);
    EXPECT_EQ(point_get_ptr(lib.points, capacity), nullptr);
    EXPECT_EQ(object_get_ptr(lib.objects, capacity, size), nullptr);
    std::vector<int32_t> chosen(beyond, -1);
    for (int32_t i = 0; i < capacity; ++i)
        vv::store_u16(lib.objects, size_t(i) * size + 2, 1);  // select_bits
    EXPECT_EQ(object_get_selected(lib.objects, beyond, size, chosen.data(), beyond, OBJ_VECTOR, 1),
              capacity);
    scene_test::ScratchFile file;
    vv_file f = file.create();
    EXPECT_EQ(object_save(lib.objects, beyond, size, f), 0);
    EXPECT_EQ(point_save(lib.points, beyond, f), 0);
    EXPECT_EQ(object_save(lib.objects, capacity, size, f), 4 + capacity * size);
    scene_test::close_handle(f);
    lib.release();

    // Transformation and shading stop at the table too.
    point_rec *table = nullptr;
    ASSERT_EQ(point_init(&table, 3), 1);
    std::memset(table, 0x5A, 3 * sizeof(point_rec));
    displist *dl = displist_create(nullptr);
    displist_set_size(dl, 64, 48);
    displist_set_angles(dl, 0, 0);
    dl->flags = 0;
    dl->points = table;
    dl->point_count = 1000;
    displist_before_paint(dl);
    displist_transform_point_all(dl);
    point_reset_shade(table, 1000);
    EXPECT_EQ(table[2].shade_count, 0);
    EXPECT_EQ(point_get_ptr(table, 3), nullptr);
    displist_destroy(&dl);
}

}  // namespace
