// SPDX-License-Identifier: MIT
#include "draw.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>

#include "view.h"
#include "vivavoru61_frame.h"
#include "vivavoru61_platform.h"

namespace render {
namespace {

// A display list of its own with copies of the point and object tables
// (drawing writes into both: screen positions, shades, depth keys).
void copy_scene(const Scene &from, Scene &to) {
    const displist &src = *from.dl;
    point_rec *points = nullptr;
    void *objects = nullptr;
    if (!point_init(&points, src.point_count > 0 ? src.point_count : 1) ||
        !object_init(&objects, src.object_count > 0 ? src.object_count : 1, src.object_size)) {
        std::free(points);
        throw std::bad_alloc();
    }
    if (src.point_count) std::memcpy(points, src.points, sizeof(point_rec) * src.point_count);
    if (src.object_count)
        std::memcpy(objects, src.objects, size_t(src.object_size) * src.object_count);
    to.dl = displist_create(nullptr);
    if (!to.dl) {
        std::free(points);
        std::free(objects);
        throw std::bad_alloc();
    }
    displist_reset(to.dl, 0);
    *to.dl = src;
    to.dl->points = points;
    to.dl->objects = objects;
    to.dl->zbuffer = nullptr;
    to.bounds = from.bounds;
    to.from_file = from.from_file;
    to.width = from.width, to.height = from.height, to.aa = from.aa;
}

}  // namespace

void attach_zbuffer(Scene &scene, uint32_t background) {
    displist *dl = scene.dl;
    // The z-buffer's planes are sized for the screen; the renderer's
    // screen is its image.  The screen size is one value for the process,
    // so a batch's threads (whose pictures may differ in size) set it and
    // size their z-buffers one at a time.
    static std::mutex screen;
    std::lock_guard<std::mutex> lock(screen);
    platform_set_screen_size(dl->width, dl->height);
    scene.zb = zbuffer_init(nullptr, dl->width, dl->height, background);
    if (!scene.zb || !scene.zb->color || !scene.zb->depth) throw std::bad_alloc();
    dl->zbuffer = scene.zb;
}

Drawer::Drawer(Scene &scene, bool copy, const Options &o, const DrawSettings &draw,
               const Palette &palette, const FeatureEdges *edges, const FrameLook &look)
    : scene_(&scene), o_(o), background_(draw.background) {
    if (copy) {
        copy_scene(scene, own_);
        if (scene.zb) attach_zbuffer(own_, draw.background);
        scene_ = &own_;
    }
    displist &dl = *scene_->dl;
    renderer_ = std::make_unique<FrameRenderer>(dl, palette, look);
    renderer_->set_line_width(scene_->aa);
    renderer_->set_point_size(o.point_size * scene_->aa);
    if (edges) renderer_->set_edges(edges, o.edge_colour);
    if (!(dl.flags & DL_ZBUFFER)) canvas_.resize(size_t(dl.width) * dl.height);
}

Picture Drawer::draw(int32_t rotation, int32_t elevation, bool moved, FrameStats *stats) {
    displist *dl = scene_->dl;
    aim(dl, o_, scene_->bounds, rotation, elevation, moved);
    const bool count = stats != nullptr;
    FrameStats s;
    // Filtered down by the library: RGB, or RGBA with alpha 0 where nothing
    // was drawn.
    const int32_t aa = scene_->aa, channels = o_.transparent ? 4 : 3;
    Picture p;
    p.width = dl->width / aa;
    p.height = dl->height / aa;
    const int32_t stride = p.width * channels;
    bytes_.resize(size_t(stride) * size_t(p.height));
    int32_t resolved;
    if (dl->flags & DL_ZBUFFER) {
        s = renderer_->draw_zbuffer(count);
        resolved = vvf_resolve(scene_->zb, aa, channels, bytes_.data(), stride);
    } else {
        s = renderer_->draw_device_context(canvas_.data(), count);
        resolved = vvf_resolve_pixels(canvas_.data(), dl->width, dl->height, dl->width,
                                      FrameRenderer::unwritten, background_, aa, channels,
                                      bytes_.data(), stride);
    }
    if (!resolved) throw std::runtime_error("the picture could not be filtered down");
    if (stats) *stats = s;
    p.argb.resize(size_t(p.width) * size_t(p.height));
    const uint8_t *b = bytes_.data();
    for (uint32_t &px : p.argb) {
        px = uint32_t(channels == 4 ? b[3] : 255) << 24 | uint32_t(b[0]) << 16 |
             uint32_t(b[1]) << 8 | b[2];
        b += channels;
    }
    return p;
}

}  // namespace render
