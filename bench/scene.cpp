// SPDX-License-Identifier: MIT
#include "scene.h"
#include "vivavoru61_platform.h"

#include <stdexcept>

namespace bench {

// Builds a display list from one mesh and draws it either through the frame engine or step by step
// with the library's own operations. The constructor fills the list and the style once; after that
// a frame changes only the camera and what the library derives from it. Both ways of drawing share
// the list, its z-buffer and the palette, and both start with place_camera. The engine is made
// last, because set_threads draws a frame at once and needs the finished list and style.
LibraryScene::LibraryScene(const WorldMesh &mesh, const View &view, int32_t threads)
    : view_(view) {
    // The planes are sized for the screen, so the screen is made the window
    // (one value for the process: every scene of a run has the same window).
    platform_set_screen_size(view.width, view.height);
    zb_ = zbuffer_init(nullptr, view.width, view.height, 0);
    dl_ = displist_create(zb_);
    if (!zb_ || !dl_)
        throw std::runtime_error("out of memory");
    // Capacity is compared in bytes, 4 per pixel: a 1024x768 window needs 3145728. The product is
    // formed in 64 bits so that a large window cannot wrap it.
    if (uint64_t(zb_->capacity) < uint64_t(view.width) * uint64_t(view.height) * 4)
        throw std::runtime_error("z-buffer planes smaller than the window");
    displist_set_size(dl_, view.width, view.height);
    displist_set_angles(dl_, first_rotation, view.elevation);
    dl_->flags |= DL_PERSPECTIVE | DL_ZBUFFER;
    dl_->lens = view.lens;
    dl_->near_persp = view.near_limit;
    // Light from the viewer's side, up and to the right.
    displist_init_light(dl_, 30, -45);

    int32_t points = static_cast<int32_t>(mesh.point_count());
    int32_t plates = static_cast<int32_t>(mesh.triangle_count());
    if (!point_init(&dl_->points, points) || !object_init(&dl_->objects, plates, dl_->object_size))
        throw std::runtime_error("out of memory");
    // Points go in mesh order, so the mesh's triangle indices serve unchanged as the plates'
    // corner indices.
    for (int32_t i = 0; i < points; ++i)
        point_add(dl_->points, &dl_->point_count, mesh.points[3 * i], mesh.points[3 * i + 1],
                  mesh.points[3 * i + 2]);
    for (int32_t t = 0; t < plates; ++t) {
        // The library's front side is the one whose (P1 - P0) x (P1 - P2)
        // points at the viewer: the reverse of the file's order.
        int32_t corners[3] = {int32_t(mesh.triangles[3 * t]), int32_t(mesh.triangles[3 * t + 2]),
                              int32_t(mesh.triangles[3 * t + 1])};
        object_gen_plate(dl_->objects, &dl_->object_count, dl_->object_size, 0, corners, 3, 0,
                         OBJ_PLATE, 0);
    }
    // One flag per plate, at the plate's index in the list. The size is fixed here, so plates
    // added later would be outside it.
    visible_.assign(static_cast<size_t>(plates), 0);
    // Multiplying by 0x010101 copies the shade into three bytes: 128 becomes 0x808080.
    for (uint32_t s = 0; s < 256; ++s)
        palette_[s] = s * 0x010101u;
    style_.palette = palette_;
    style_.palette_count = 256;
    style_.shade_first = first_shade;
    // 256 - 32 = 224 shades, so the last one is 255, the end of the palette.
    style_.shade_count = 256 - first_shade;
    style_.flags = VVF_CULL_BACK;
    if (!set_threads(threads))
        throw std::runtime_error("the frame engine cannot be made");
}

LibraryScene::~LibraryScene() {
    // Taken down in the reverse of the order in which they were made, users before what they use.
    vvf_frame_destroy(&engine_);
    displist_destroy(&dl_);
    zbuffer_destroy(&zb_);
}

// Also makes the first engine, when engine_ is still null. A negative result from the trial frame
// counts as failure, just like a null engine.
bool LibraryScene::set_threads(int32_t threads) {
    vvf_frame_destroy(&engine_);
    engine_ = vvf_frame_create(threads);
    // A first frame, so that the stats name the engine's threads.
    return engine_ && vvf_frame_draw(engine_, dl_, &style_) >= 0;
}

// Changes only the style that later engine frames read; hand_frame does not look at it and stays
// flat.
void LibraryScene::set_smooth(bool smooth) {
    style_.flags = smooth ? style_.flags | VVF_SMOOTH : style_.flags & ~VVF_SMOOTH;
}

vvf_stats LibraryScene::stats() const {
    vvf_stats s{};
    vvf_frame_get_stats(engine_, &s);
    return s;
}

void LibraryScene::place_camera(int32_t rotation) {
    Camera cam = camera_for(view_, rotation);
    // The list gets the angle reduced, 725 becoming 5, while camera_for gets the rotation as
    // passed.
    displist_set_angles(dl_, rotation % 360, view_.elevation);
    dl_->eye_x = cam.eye_x;
    dl_->eye_y = cam.eye_y;
    dl_->eye_z = cam.eye_z;
}

void LibraryScene::cull_and_shade() {
    displist_set_depth(dl_);
    point_reset_shade(dl_->points, dl_->point_count);
    char *objects = static_cast<char *>(dl_->objects);
    // Plates are reached by byte offset, since their size is a run-time value of the list.
    const size_t size = dl_->object_size;
    for (int32_t i = 0; i < dl_->object_count; ++i) {
        void *plate = objects + size_t(i) * size;
        visible_[size_t(i)] = static_cast<uint8_t>(displist_IsVisible(dl_, plate));
        // Back-facing plates are left unshaded; hand_frame skips them by the same flag and so
        // never reads their shade.
        if (visible_[size_t(i)])
            displist_shade_plate(dl_, plate, first_shade, 256 - first_shade);
    }
}

int32_t LibraryScene::frame(int32_t rotation) {
    place_camera(rotation);
    return vvf_frame_draw(engine_, dl_, &style_);
}

int32_t LibraryScene::hand_frame(int32_t rotation) {
    place_camera(rotation);

    displist_before_paint(dl_);
    displist_transform_point_all(dl_);
    cull_and_shade();

    char *objects = static_cast<char *>(dl_->objects);
    const size_t size = dl_->object_size;
    const int32_t count = dl_->object_count;
    int32_t drawn = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (!visible_[size_t(i)])
            continue;
        const object_plate *plate = reinterpret_cast<const object_plate *>(objects + size_t(i) * size);
        int32_t n = disp_clip_plate_slow(dl_, plate, out_, nullptr);
        // A plate with no vertices left after clipping is neither drawn nor counted. out_ is
        // reused for the next plate, so it must be drawn before the loop goes on.
        if (n > 0) {
            zbuffer_poly(dl_->zbuffer, out_, n, palette_[plate->shade & 255]);
            ++drawn;
        }
    }
    return drawn;
}

// The order must match the indices that frame_stages fills.
const char *const LibraryScene::stage_names[stage_count] = {"set-up", "transform", "cull+shade",
                                                           "clear+draw"};

void LibraryScene::frame_stages(int32_t rotation, double ms[stage_count]) {
    // The frame is drawn first so that the stats read next describe this rotation.
    frame(rotation);
    const vvf_stats s = stats();
    ms[0] = s.ms_setup;
    ms[1] = s.ms_transform;
    ms[2] = s.ms_shade;
    ms[3] = s.ms_draw;
}

}  // namespace bench
