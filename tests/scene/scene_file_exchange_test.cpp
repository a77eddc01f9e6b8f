// SPDX-License-Identifier: MIT
// Scenes move between builds: the committed fixture file loads on every
// build, and in the round of builds (support/build_round.h) each build
// leaves its own scene and loads, byte for byte and field by field, the
// scenes every other build left.
#include <gtest/gtest.h>

#include <filesystem>

#include "scene_file_handles.h"
#include "scene_file_layout.h"
#include "support/build_round.h"
#include "vivavoru61.h"

namespace {

using namespace scene_test;
namespace fs = std::filesystem;

// The fixture's bytes with the three reference slots as the file holds them.
bytes fixture_bytes_with_slots_of(const bytes &file) {
    displist dl;
    fill_fixture(dl, nullptr);
    bytes want = stored_scene(dl);
    free_fixture(dl);
    for (size_t slot : {points_slot, objects_slot, zbuffer_slot})
        for (size_t i = 0; i < 4 && slot + i < file.size(); ++i) want[slot + i] = file[slot + i];
    return want;
}

// Loads the scene at path into a display list of its own and checks it
// against the fixture, field for field.
void expect_fixture_loads(const fs::path &path) {
    SCOPED_TRACE(path.string());
    const bytes content = read_path(path);
    EXPECT_EQ(content, fixture_bytes_with_slots_of(content));

    zbuffer *own = reinterpret_cast<zbuffer *>(uintptr_t(0x4242));
    displist *dl = displist_create(own);
    vv_file f = open_file_read_only(path);
    ASSERT_NE(f, VV_INVALID_FILE);
    EXPECT_EQ(displist_open(dl, f), 92);
    close_handle(f);

    displist want;
    fill_fixture(want, nullptr);
    for (const HeaderField &field : header_fields())
        EXPECT_EQ(field.get(*dl), field.get(want)) << field.name;
    EXPECT_EQ(dl->zbuffer, own);
    EXPECT_EQ(stored_points(dl->points, dl->point_count), stored_points(want.points, 3));
    EXPECT_EQ(stored_objects(dl->objects, dl->object_count, 44),
              stored_objects(want.objects, 2, 44));
    free_fixture(want);
    displist_destroy(&dl);
}

// Its reference slots hold A5 bytes, which the reader ignores.
TEST(SceneFileExchange, CommittedFixtureLoads) {
    expect_fixture_loads(fs::path(VV_TEST_DATA) / "scene_fixture.scene");
}

TEST(BuildRound, SceneFiles) {
    if (vv_test::exchange_dir().empty()) GTEST_SKIP() << "VV_EXCHANGE_DIR is not set";

    displist dl;
    fill_fixture(dl, reinterpret_cast<zbuffer *>(uintptr_t(0x0BADF00D)));
    const fs::path own = vv_test::own_exchange_file("scene", ".scene");
    vv_file f = create_file(own);
    ASSERT_NE(f, VV_INVALID_FILE);
    EXPECT_EQ(displist_save(&dl, f), 92);
    close_handle(f);
    free_fixture(dl);
    const bytes mine = read_path(own);

    // Every build writes the same bytes, the reference slots (0) included.
    for (const auto &[build, theirs] : vv_test::other_exchange_files("scene", ".scene")) {
        SCOPED_TRACE(build);
        EXPECT_EQ(read_path(theirs), mine);
        expect_fixture_loads(theirs);
    }
}

// The render tool keeps drawing settings of its own after the scenes it
// saves (its tests leave one here); every build reads the scene and stops
// where it ends, before them.
TEST(SceneFileExchange, SceneSavedByTheRenderToolLoads) {
    const char *dir = std::getenv("VV_EXCHANGE_DIR");
    if (!dir || !*dir) GTEST_SKIP() << "VV_EXCHANGE_DIR is not set";
    const fs::path path = fs::path(dir) / "render-tool.vvs";
    if (!fs::exists(path)) GTEST_SKIP() << path.string() << " not written";
    const bytes content = read_path(path);
    ASSERT_GT(content.size(), 228u);
    auto le = [&](size_t at, size_t width) {
        uint32_t v = 0;
        for (size_t k = 0; k < width; ++k) v |= uint32_t(content[at + k]) << 8 * k;
        return v;
    };
    const size_t size = le(16, 2), objects_at = 224 + 52 * size_t(le(220, 4));
    const size_t objects = le(objects_at, 4), end = objects_at + 4 + objects * size;
    ASSERT_LT(end, content.size());

    displist *dl = displist_create(nullptr);
    vv_file f = open_file_read_only(path);
    ASSERT_NE(f, VV_INVALID_FILE);
    EXPECT_EQ(displist_open(dl, f), int32_t(4 + objects * size));
    uint8_t after[8] = {};
    EXPECT_EQ(host_read(f, after, sizeof after), sizeof after);
    EXPECT_EQ(bytes(after, after + 8), bytes(content.begin() + end, content.begin() + end + 8));
    close_handle(f);
    EXPECT_EQ(dl->object_count, int32_t(objects));
    displist_destroy(&dl);
}

}  // namespace
