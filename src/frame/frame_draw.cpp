// SPDX-License-Identifier: MIT
// The frame into the z-buffer: the three jobs of frame_engine.h.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "draw/depth_range.h"
#include "draw/shading.h"
#include "frame/edges.h"
#include "frame/frame_engine.h"
#include "internal/arith.h"
#include "internal/atomic_add.h"
#include "internal/object_layout.h"
#include "internal/record_io.h"
#include "platform/clock.h"
#include "platform/dc.h"
#include "scene/table_room.h"
#include "view/transform.h"
#include "view/view_setup.h"
#include "zbuffer/zb_rows.h"
#include "zbuffer/zb_scan.h"
#include "zbuffer/zb_work.h"

namespace vv {

namespace {

// A band list entry: the object, the next entry of the list (-1 at its end)
// and, in the list of objects that span many bands, their first and last
// band (packed as first << 16 | last; every_band for an object that needs a
// cut, whose rows are known only once it is clipped).
constexpr int32_t entry_words = 3;
constexpr int32_t every_band = -1;

// Objects spanning at most this many bands are listed in each of them; the
// others once, in their member's list of wide objects, which every band
// reads.  So each object takes at most two entries.
constexpr int32_t listed_bands = 2;

// Bands per member: more bands than members let a member that finishes
// early take another, where a mesh covers only part of the window.
constexpr int32_t bands_per_member = 4;

// Object chunks per member, for the same reason.
constexpr int32_t chunks_per_member = 8;

// The fewest points and objects worth a member of their jobs.
constexpr int32_t point_grain = 4096;
constexpr int32_t plate_grain = 2048;

// The plates job of several members does not add shades to the points
// itself, where plates of different members share points: each member logs
// (point, shade) for its plates, sorted by the member that owns the point,
// and in the next job every member adds the entries of its points.  Integer
// sums are the same in every order, so the accumulators are exactly those of
// one thread.  A member's log holds log_per_plate entries per plate of its
// range; what does not fit is added at once, atomically.
constexpr int32_t log_per_plate = 4;

inline uint64_t log_entry(int32_t point, int32_t shade) {
    return static_cast<uint64_t>(static_cast<uint32_t>(shade)) << 32 | static_cast<uint32_t>(point);
}

struct frame_run {
    vvf_frame *f;
    displist *dl;
    zbuffer *zb;
    const frame_style *st;
    point_view pts;
    unsigned char *objects_base;
    int32_t points, objects, room;
    int32_t height;
    int32_t bands = 1, band_rows = 1;
    uint64_t owner_scale = 0;  // the member owning point i: (i x owner_scale) >> 32
    bool cull, two_sided, smooth, vectors, banded;
    int32_t width = 1;                 // of vectors and sides, pixels
    const vvf_edges *edges = nullptr;  // the sides drawn after all plates
    double bias_units = 0, bias_per_depth = 0;  // how much nearer the sides lie
    bool keys = false;  // the device context's frame: depth keys formed too
    // The objects are shared out in chunks, taken by the members as they
    // come free: a member whose chunk held back faces only takes the next.
    int32_t chunks = 1;
    int32_t point_members = 1, plate_members = 1;  // members of the first jobs
    std::atomic<int32_t> next_chunk{0};
    std::atomic<int32_t> next_band{0};

    frame_run(vvf_frame *frame, displist *d, const frame_style *style)
        : f(frame), dl(d), zb(d->zbuffer), st(style), pts(d) {}

    // Part k of n items cut in `parts` parts.
    static void share(int32_t n, int32_t k, int32_t parts, int32_t &from, int32_t &to) {
        from = static_cast<int32_t>(int64_t{n} * k / parts);
        to = static_cast<int32_t>(int64_t{n} * (k + 1) / parts);
    }
    int32_t *head(int32_t c, int32_t b) const { return &f->heads[2 * (size_t(c) * (bands + 1) + b)]; }
    int32_t owner(int32_t point) const {
        return static_cast<int32_t>((uint64_t(uint32_t(point)) * owner_scale) >> 32);
    }
    // Chunk c's log (its objects' share) and its copy sorted by owner; the
    // owners' starts in the copy.
    uint64_t *log(int32_t c) const {
        int32_t from, to;
        share(objects, c, chunks, from, to);
        return &f->shade_log[size_t(log_per_plate) * size_t(from)];
    }
    uint64_t *sorted(int32_t c) const { return log(c) + size_t(log_per_plate) * size_t(objects); }
    int32_t *starts(int32_t c) const { return &f->log_starts[size_t(c) * size_t(f->members + 1)]; }
};

void points_job(void *context, int32_t m) {
    auto &run = *static_cast<frame_run *>(context);
    int32_t from, to;
    run.share(run.points, m, run.point_members, from, to);
    transform_range(run.dl, from, to);
    // point_reset_shade, on the same range.
    for (point_rec *p = run.dl->points + from, *end = run.dl->points + to; p < end; ++p) {
        p->shade_sum = 0;
        p->shade_count = 0;
    }
}

// Appends object i to chunk c's list of band b (b == bands: the wide list).
void list_in(frame_run &run, int32_t c, int32_t b, int32_t i, int32_t span, int32_t &cursor) {
    int32_t *entry = &run.f->links[size_t(entry_words) * size_t(cursor)];
    entry[0] = i;
    entry[1] = -1;
    entry[2] = span;
    int32_t *h = run.head(c, b);
    if (h[0] < 0)
        h[0] = cursor;
    else
        run.f->links[size_t(entry_words) * size_t(h[1]) + 1] = cursor;
    h[1] = cursor++;
}

// The rows an object's clipped outline can touch, from its points alone:
// false when clipping leaves nothing (a count or index the clipping refuses,
// every point beyond one plane); cut when some point lies outside, so that
// only the clipping knows the rows.  Otherwise the clipped outline is the
// points' own screen positions: a polygon fills rows ymin .. ymax - 1, a
// line covers ymin .. ymax.
bool rows_of(const frame_run &run, const void *rec, bool plate, int32_t &low, int32_t &high,
             bool &cut) {
    int32_t n = 2;
    if (plate) {
        // A record without room for one index may not hold the count either.
        if (run.room <= 0) return false;
        n = load_i32(rec, obj::vertex_count);
        if (n <= 0 || n > run.room) return false;
    } else if (run.dl->object_size < static_cast<int32_t>(obj::vector_size)) {
        return false;
    }
    uint32_t all = ~0u, any = 0;
    int32_t ymin = INT32_MAX, ymax = INT32_MIN;
    for (int32_t k = 0; k < n; ++k) {
        const size_t at = plate ? obj::vertex_index + 4 * size_t(k) : k ? obj::to_index : obj::from_index;
        const point_rec *p = run.pts.named(load_i32(rec, at));
        if (!p) return false;
        all &= static_cast<uint32_t>(p->outcode);
        any |= static_cast<uint32_t>(p->outcode);
        ymin = std::min(ymin, p->sy);
        ymax = std::max(ymax, p->sy);
    }
    if (all != 0) return false;
    cut = any != 0;
    low = ymin;
    high = plate && ymax > INT32_MIN ? ymax - 1 : ymax;
    // A wide line is drawn again moved down a row at a time (wide_line).
    if (!plate) high = wadd(high, run.width - 1);
    return true;
}

void list_object(frame_run &run, frame_member &me, int32_t c, int32_t i, const void *rec,
                 bool plate, int32_t &cursor) {
    int32_t low, high;
    bool cut = false;
    if (!rows_of(run, rec, plate, low, high, cut)) return;
    if (cut) {
        list_in(run, c, run.bands, i, every_band, cursor);
        return;
    }
    // Counted here: the clipping gives its points back as they are.
    ++(plate ? me.plates_drawn : me.vectors_drawn);
    low = std::max(low, 0);
    high = std::min(high, run.height - 1);
    if (low > high) return;
    const int32_t first = low / run.band_rows, last = high / run.band_rows;
    if (last - first < listed_bands) {
        for (int32_t b = first; b <= last; ++b) list_in(run, c, b, i, 0, cursor);
    } else {
        list_in(run, c, run.bands, i, first << 16 | last, cursor);
    }
}

// The shade of a plate for its points, as point_distribute hands it: every
// listed index that names a point, in the log while it has room.
void log_shade(frame_run &run, const void *rec, int32_t shade, uint64_t *log, int32_t &logged,
               int32_t room) {
    const int32_t n = load_i32(rec, obj::vertex_count);
    const bool fits = n <= room - logged;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t i = load_i32(rec, obj::vertex_index + 4 * size_t(k));
        if (i < 0 || i >= run.pts.count) continue;
        if (fits) {
            log[logged++] = log_entry(i, shade);
        } else {
            point_rec &p = run.pts.points[i];
            atomic_add_relaxed(p.shade_sum, shade);
            atomic_add_relaxed(p.shade_count, 1);
        }
    }
}

// Chunk c's log sorted by owner into its copy (a counting sort).
void sort_log(frame_run &run, int32_t c, const uint64_t *log, int32_t logged) {
    int32_t *starts = run.starts(c);
    const int32_t members = run.f->members;
    for (int32_t t = 0; t <= members; ++t) starts[t] = 0;
    for (int32_t k = 0; k < logged; ++k) ++starts[run.owner(static_cast<int32_t>(log[k])) + 1];
    for (int32_t t = 0; t < members; ++t) starts[t + 1] += starts[t];
    // starts[t] is the next slot of owner t while scattering, and ends as
    // the start of owner t + 1: shifted back afterwards.
    uint64_t *sorted = run.sorted(c);
    for (int32_t k = 0; k < logged; ++k) sorted[starts[run.owner(static_cast<int32_t>(log[k]))]++] = log[k];
    for (int32_t t = members; t > 0; --t) starts[t] = starts[t - 1];
    starts[0] = 0;
}

// The objects of chunk c: the back-face test, the shading, the band lists.
void plates_chunk(frame_run &run, frame_member &me, int32_t c) {
    int32_t from, to;
    run.share(run.objects, c, run.chunks, from, to);
    if (run.keys) set_depth_range(run.dl, from, to);
    int32_t cursor = listed_bands * from;
    if (run.banded)
        for (int32_t b = 0; b <= run.bands; ++b) run.head(c, b)[0] = -1;
    const size_t size = run.dl->object_size;
    const bool shared = run.plate_members > 1;
    uint64_t *log = shared ? run.log(c) : nullptr;
    int32_t logged = 0;
    const int32_t log_room = log_per_plate * (to - from);
    for (int32_t i = from; i < to; ++i) {
        void *rec = run.objects_base + size * size_t(i);
        uint8_t state = object_skipped;
        const uint16_t kind = load_u16(rec, obj::kind);
        if (kind == OBJ_PLATE) {
            ++me.plates;
            const bool front = displist_IsVisible(run.dl, rec) != 0;
            state = object_culled;
            if (front || !run.cull) {
                const int32_t r = run.st->range_of(load_i32(rec, obj::value1));
                int32_t shade;
                if (shade_plate(run.dl, run.pts, rec, run.st->first(r), run.st->count(r),
                                !front && run.two_sided,
                                shared ? shade_points::none : shade_points::add, shade) &&
                    shared)
                    log_shade(run, rec, shade, log, logged, log_room);
                state = front ? object_front : object_back;
                const int32_t n = run.room > 0 ? load_i32(rec, obj::vertex_count) : 0;
                if (n <= run.room) me.largest = std::max(me.largest, n);
                if (run.banded) list_object(run, me, c, i, rec, true, cursor);
            }
        } else if (kind == OBJ_VECTOR && run.vectors) {
            state = object_vector;
            if (run.banded) list_object(run, me, c, i, rec, false, cursor);
        }
        run.f->state[size_t(i)] = state;
    }
    if (shared) sort_log(run, c, log, logged);
}

void plates_job(void *context, int32_t m) {
    auto &run = *static_cast<frame_run *>(context);
    frame_member &me = run.f->member[m];
    for (;;) {
        const int32_t c = run.next_chunk.fetch_add(1, std::memory_order_relaxed);
        if (c >= run.chunks) break;
        plates_chunk(run, me, c);
    }
}

// The points' share of the shades: every member adds the entries of the
// points it owns, from every member's log.
void shades_job(void *context, int32_t t) {
    auto &run = *static_cast<frame_run *>(context);
    point_rec *points = run.pts.points;
    for (int32_t c = 0; c < run.chunks; ++c) {
        const uint64_t *sorted = run.sorted(c);
        const int32_t *starts = run.starts(c);
        for (int32_t k = starts[t]; k < starts[t + 1]; ++k) {
            point_rec &p = points[static_cast<uint32_t>(sorted[k])];
            p.shade_sum = wadd(p.shade_sum, static_cast<int32_t>(sorted[k] >> 32));
            p.shade_count = wadd(p.shade_count, 1);
        }
    }
}

// Object i clipped into the member's table: the number of vertices.
int32_t clip_object(const frame_run &run, frame_member &me, const void *rec, uint8_t state) {
    clip_vertex *v = me.clipped.data();
    return state == object_vector ? disp_clip_vector_slow(run.dl, rec, v, nullptr)
                                  : disp_clip_plate_slow(run.dl, rec, v, nullptr);
}

// The flat colour of a clipped object.
uint32_t colour_of(const frame_run &run, const void *rec, uint8_t state) {
    const int32_t value1 = load_i32(rec, obj::value1);
    if (state == object_vector) return run.st->vector_colour(value1);
    return run.st->lookup(value1).colour(load_i32(rec, obj::shade));
}

// The clipped object (n > 0 vertices) drawn on the rows.
// A clipped line of n vertices drawn `width` pixels wide on the rows: again
// and again moved by a pixel across it, sideways for a steep line and
// downwards for a flat one.  Moves the vertices.
void wide_line(zbuffer *zb, clip_vertex *v, int32_t n, uint32_t colour, int32_t width,
               zb_rows rows) {
    zb_line_rows(zb, v, n, colour, 0, rows);
    if (width <= 1 || n < 2) return;
    const bool steep = std::abs(int64_t{v[n - 1].y} - v[0].y) > std::abs(int64_t{v[n - 1].x} - v[0].x);
    for (int32_t step = 1; step < width; ++step) {
        for (int32_t k = 0; k < n; ++k) {
            int32_t &c = steep ? v[k].x : v[k].y;
            c = wadd(c, 1);
        }
        zb_line_rows(zb, v, n, colour, 0, rows);
    }
}

void paint_object(const frame_run &run, frame_member &me, const void *rec, uint8_t state,
                  int32_t n, zb_rows rows) {
    clip_vertex *v = me.clipped.data();
    if (state == object_vector) {
        wide_line(run.zb, v, n, colour_of(run, rec, state), run.width, rows);
        return;
    }
    void *tables = n > zb_stack_vertices ? me.tables.data() : nullptr;
    if (run.smooth)
        zb_shade_rows(run.zb, v, n, run.st->lookup(load_i32(rec, obj::value1)), rows, tables);
    else
        zb_fill_rows(run.zb, v, n, colour_of(run, rec, state), rows, tables);
}

// Object i clipped and drawn on the rows; the number of clipped vertices.
int32_t draw_object(const frame_run &run, frame_member &me, int32_t i, zb_rows rows) {
    const void *rec = run.objects_base + size_t(run.dl->object_size) * size_t(i);
    const uint8_t state = run.f->state[size_t(i)];
    const int32_t n = clip_object(run, me, rec, state);
    if (n > 0) paint_object(run, me, rec, state, n, rows);
    return n;
}

// The frame's objects in table order on the calling thread, each handed to
// the style's hook before it is drawn.
void draw_with_hook(const frame_run &run, int32_t &plates, int32_t &vectors) {
    frame_member &me = run.f->member[0];
    const zb_rows rows{0, run.height};
    for (int32_t i = 0; i < run.objects; ++i) {
        const uint8_t state = run.f->state[size_t(i)];
        if (state == object_skipped) continue;
        const void *rec = run.objects_base + size_t(run.dl->object_size) * size_t(i);
        vvf_object o{};
        o.index = i;
        o.kind = state == object_vector ? OBJ_VECTOR : OBJ_PLATE;
        o.front = state == object_front;
        o.shaded = state == object_front || state == object_back;
        // A record too small for a shade was given none (and clips to nothing).
        if (o.shaded && run.room >= 0) o.shade = load_i32(rec, obj::shade);
        if (state != object_culled) {
            o.count = clip_object(run, me, rec, state);
            if (o.count > 0) {
                o.verts = me.clipped.data();
                o.color = colour_of(run, rec, state);
                ++(state == object_vector ? vectors : plates);
            }
        }
        if (!run.st->s.hook(run.st->s.hook_user, run.zb, &o) && o.count > 0)
            paint_object(run, me, rec, state, o.count, rows);
    }
}

// The sides of every plate the frame drew (front and back faces, not those
// culled), in table order and each side's order, on the rows: a little in
// front of where they lie, so that they win over the plates they border
// while whatever lies well in front still hides them.
void draw_sides(const frame_run &run, frame_member &me, zb_rows rows) {
    const vvf_edges *e = run.edges;
    if (!e) return;
    const int32_t objects = std::min(run.objects, e->object_count);
    alignas(8) unsigned char rec[obj::vector_size] = {};
    store_u16(rec, obj::kind, OBJ_VECTOR);
    clip_vertex *v = me.clipped.data();
    for (int32_t i = 0; i < objects; ++i) {
        const uint8_t state = run.f->state[size_t(i)];
        if (state != object_front && state != object_back) continue;
        for (uint32_t k = e->start[i]; k < e->start[i + 1]; ++k) {
            store_i32(rec, obj::from_index, e->sides[k].from);
            store_i32(rec, obj::to_index, e->sides[k].to);
            const int32_t n = disp_clip_vector_slow(run.dl, rec, v, nullptr);
            if (n < 2) continue;
            if (run.bias_units != 0 || run.bias_per_depth != 0)
                for (int32_t p = 0; p < n; ++p) {
                    const double d = v[p].depth - run.bias_units - run.bias_per_depth * v[p].depth;
                    v[p].depth = static_cast<int32_t>(std::clamp(d, double(INT32_MIN), double(INT32_MAX)));
                }
            wide_line(run.zb, v, n, run.st->s.edge_color, run.width, rows);
        }
    }
}

void clear_rows(zbuffer *zb, int32_t from, int32_t to) {
    const size_t begin = size_t(from) * size_t(zb->width), end = size_t(to) * size_t(zb->width);
    std::fill(zb->color + begin, zb->color + end, zb->background);
    std::fill(zb->depth + begin, zb->depth + end, int32_t{ZB_EMPTY_DEPTH});
}

void bands_job(void *context, int32_t m) {
    auto &run = *static_cast<frame_run *>(context);
    frame_member &me = run.f->member[m];
    const int32_t *links = run.f->links.data();
    for (;;) {
        const int32_t b = run.next_band.fetch_add(1, std::memory_order_relaxed);
        if (b >= run.bands) break;
        const zb_rows rows{b * run.band_rows, std::min(run.height, (b + 1) * run.band_rows)};
        clear_rows(run.zb, rows.from, rows.to);
        // Each chunk's band list and wide list are in table order, and the
        // chunks follow each other: merged, they give the objects of the
        // band in table order.
        for (int32_t c = 0; c < run.chunks; ++c) {
            int32_t own = run.head(c, b)[0], wide = run.head(c, run.bands)[0];
            while (own >= 0 || wide >= 0) {
                const int32_t *e;
                if (wide < 0 || (own >= 0 && links[entry_words * own] < links[entry_words * wide])) {
                    e = links + entry_words * own;
                    own = e[1];
                } else {
                    e = links + entry_words * wide;
                    wide = e[1];
                    if (e[2] != every_band && (b < (e[2] >> 16) || b > (e[2] & 0xFFFF))) continue;
                }
                const int32_t n = draw_object(run, me, e[0], rows);
                if (e[2] == every_band && b == 0 && n > 0)
                    ++(run.f->state[size_t(e[0])] == object_vector ? me.vectors_drawn
                                                                   : me.plates_drawn);
            }
        }
        draw_sides(run, me, rows);
    }
}

// The members' buffers for the largest plate of the frame.
bool reserve_members(vvf_frame *f) {
    int32_t largest = 4;
    for (int32_t m = 0; m < f->members; ++m) largest = std::max(largest, f->member[m].largest);
    const size_t verts = 4 * size_t(largest);
    for (int32_t m = 0; m < f->members; ++m)
        if (!f->member[m].clipped.reserve(verts) ||
            !f->member[m].tables.reserve(zb_work_bytes(static_cast<int32_t>(verts))))
            return false;
    return true;
}

// Members worth waking for n items of which one member should have at
// least `grain`: a small scene is not worth the hand-over.
int32_t members_for(const vvf_frame *f, int32_t n, int32_t grain) {
    return std::max(1, std::min(f->members, n / grain));
}

// The members of the first jobs, their counters, the shade logs of several
// members, and the owner of each point.
bool prepare_logs(frame_run &run) {
    vvf_frame *f = run.f;
    for (int32_t m = 0; m < f->members; ++m) {
        frame_member &me = f->member[m];
        me.plates_drawn = me.vectors_drawn = me.largest = me.plates = 0;
    }
    run.point_members = members_for(f, run.points, point_grain);
    run.plate_members = members_for(f, run.objects, plate_grain);
    if (f->members < 2) return true;
    if (run.pts.count > 0)
        run.owner_scale = (uint64_t{uint32_t(run.plate_members)} << 32) / uint64_t(uint32_t(run.pts.count));
    run.chunks = std::max(1, std::min(run.objects, chunks_per_member * f->members));
    return f->shade_log.reserve(2 * size_t(log_per_plate) * size_t(run.objects) + 1) &&
           f->log_starts.reserve(size_t(run.chunks) * size_t(f->members + 1));
}

// The width of vectors and sides, and the sides' depth bias: about two
// pixels of their plates' slant at the steepest, for the window's smaller
// side (a perspective view's pixels grow with the depth).
void set_lines(frame_run &run, const frame_style &st, const displist *dl) {
    run.width = std::max(1, st.s.line_width);
    if (!(st.s.flags & VVF_EDGES) || !st.s.edges) return;
    run.edges = st.s.edges;
    const double min_dim = std::min(dl->width, dl->height);
    if (dl->flags & DL_PERSPECTIVE)
        run.bias_per_depth = 2.0 * run.width * 200 / (double(dl->lens) * min_dim);
    else
        run.bias_units = 2.0 * run.width * dl->view_size / min_dim;
}

void run_job(vvf_frame *f, platform::team_job job, frame_run &run, int32_t members) {
    if (f->team)
        platform::team_run(f->team, job, &run, members);
    else
        job(&run, 0);
}

// The stages both frames share: the points job, the plates job (and the
// shades job of several members), then the members' buffers for the
// largest plate; t1 and t2 get the clock before each of the first two.
// False, with the engine's message, when memory is short.
bool shade_stages(vvf_frame *f, frame_run &run, double &t1, double &t2) {
    t1 = platform::clock_ms();
    run_job(f, points_job, run, run.point_members);
    t2 = platform::clock_ms();
    run_job(f, plates_job, run, run.plate_members);
    if (run.plate_members > 1) run_job(f, shades_job, run, run.plate_members);
    if (!reserve_members(f)) {
        f->error = "memory is short";
        return false;
    }
    f->stats.plates = 0;
    for (int32_t m = 0; m < f->members; ++m) f->stats.plates += f->member[m].plates;
    return true;
}

// What the frame did and the clock at each stage's end: set-up,
// transformation, shading, drawing (t[0] the start).
void record_stats(vvf_frame *f, const frame_run &run, int32_t plates, int32_t vectors,
                  const double (&t)[5]) {
    f->stats.points = run.points;
    f->stats.plates_drawn = plates;
    f->stats.vectors_drawn = vectors;
    f->stats.threads = f->members;
    f->stats.ms_setup = t[1] - t[0];
    f->stats.ms_transform = t[2] - t[1];
    f->stats.ms_shade = t[3] - t[2];
    f->stats.ms_draw = t[4] - t[3];
    f->stats.ms_total = t[4] - t[0];
}

}  // namespace

int32_t draw_zbuffer_frame(vvf_frame *f, displist *dl, const frame_style &st) {
    const double t0 = platform::clock_ms();
    zbuffer *zb = dl->zbuffer;
    frame_run run(f, dl, &st);
    const uint32_t flags = st.s.flags;
    run.cull = flags & VVF_CULL_BACK;
    run.two_sided = flags & VVF_TWO_SIDED;
    run.smooth = flags & VVF_SMOOTH;
    run.vectors = !(flags & VVF_NO_VECTORS);
    run.points = transform_count(dl);
    run.objects = dl->objects && dl->object_size >= static_cast<int32_t>(obj::header_size)
                      ? table_room(dl->objects).records(dl->object_count, dl->object_size)
                      : 0;
    run.objects_base = static_cast<unsigned char *>(dl->objects);
    run.room = (int32_t{dl->object_size} - static_cast<int32_t>(obj::vertex_index)) / 4;
    run.height = dl->height;
    run.banded = f->members > 1 && !st.s.hook;
    if (run.banded) {
        run.bands = std::min(run.height, bands_per_member * f->members);
        run.band_rows = (run.height + run.bands - 1) / run.bands;
        run.bands = (run.height + run.band_rows - 1) / run.band_rows;
    }
    if (!f->state.reserve(size_t(run.objects) + 1) || !prepare_logs(run) ||
        (run.banded && (!f->links.reserve(size_t(entry_words) * listed_bands * size_t(run.objects) + 1) ||
                        !f->heads.reserve(2 * size_t(run.chunks) * size_t(run.bands + 1))))) {
        f->error = "memory is short";
        return -1;
    }

    derive_view(dl);
    set_lines(run, st, dl);
    zb->width = dl->width;
    zb->height = dl->height;
    double t1, t2;
    if (!shade_stages(f, run, t1, t2)) {
        zbuffer_reset(zb);
        return -1;
    }
    const double t3 = platform::clock_ms();

    int32_t plates = 0, vectors = 0;
    if (run.banded) {
        run_job(f, bands_job, run, f->members);
        for (int32_t m = 0; m < f->members; ++m) {
            plates += f->member[m].plates_drawn;
            vectors += f->member[m].vectors_drawn;
        }
    } else if (st.s.hook) {
        zbuffer_reset(zb);
        draw_with_hook(run, plates, vectors);
        draw_sides(run, f->member[0], {0, run.height});
    } else {
        zbuffer_reset(zb);
        const zb_rows rows{0, run.height};
        for (int32_t i = 0; i < run.objects; ++i) {
            const uint8_t state = f->state[size_t(i)];
            if (state == object_skipped || state == object_culled) continue;
            if (draw_object(run, f->member[0], i, rows) > 0) ++(state == object_vector ? vectors : plates);
        }
        draw_sides(run, f->member[0], rows);
    }
    record_stats(f, run, plates, vectors, {t0, t1, t2, t3, platform::clock_ms()});
    return plates;
}

namespace {

// 0x00RRGGBB as a COLORREF, 0x00BBGGRR.
uint32_t colorref(uint32_t rgb) { return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF); }

// The lines of a device-context frame: each a two-corner plate outlined
// with a pen of its colour, then moved a pixel across it and drawn again
// as wide_line does.  The pen is made when the colour changes and the
// host's pen is selected again once the frame is done.
class dc_lines {
public:
    dc_lines(vv_dc dc, int32_t width) : dc_(dc), width_(width) {}
    ~dc_lines() {
        if (pen_) platform::delete_object(platform::select_object(dc_, host_));
    }
    dc_lines(const dc_lines &) = delete;
    dc_lines &operator=(const dc_lines &) = delete;

    // Draws the clipped line (n >= 2 points, moved) in the COLORREF colour;
    // false, with nothing drawn, when its pen cannot be made.
    bool draw(clip_point *p, int32_t n, uint32_t colour) {
        if (!pen_ || colour != colour_) {
            const platform::gdi_object pen = platform::create_pen(colour);
            if (!pen) return false;
            const platform::gdi_object before = platform::select_object(dc_, pen);
            if (!before) {
                platform::delete_object(pen);
                return false;
            }
            if (pen_)
                platform::delete_object(before);
            else
                host_ = before;
            pen_ = pen;
            colour_ = colour;
        }
        displist_draw_plate(dc_, p, n, colour, 1);
        const bool steep = std::abs(int64_t{p[n - 1].y} - p[0].y) > std::abs(int64_t{p[n - 1].x} - p[0].x);
        for (int32_t step = 1; step < width_; ++step) {
            for (int32_t k = 0; k < n; ++k) {
                int32_t &c = steep ? p[k].x : p[k].y;
                c = wadd(c, 1);
            }
            displist_draw_plate(dc_, p, n, colour, 1);
        }
        return true;
    }

private:
    vv_dc dc_;
    int32_t width_;
    platform::gdi_object pen_ = 0, host_ = 0;
    uint32_t colour_ = 0;
};

// The sides of plate i right after it (so that nearer plates cover them),
// each clipped by disp_clip_vector.
void dc_sides(const frame_run &run, dc_lines &lines, clip_point *points, int32_t i) {
    const vvf_edges *e = run.edges;
    if (!e || i >= e->object_count) return;
    alignas(8) unsigned char rec[obj::vector_size] = {};
    store_u16(rec, obj::kind, OBJ_VECTOR);
    const uint32_t colour = colorref(run.st->s.edge_color);
    for (uint32_t k = e->start[i]; k < e->start[i + 1]; ++k) {
        store_i32(rec, obj::from_index, e->sides[k].from);
        store_i32(rec, obj::to_index, e->sides[k].to);
        const int32_t n = disp_clip_vector(run.dl, rec, points, nullptr);
        if (n >= 2) lines.draw(points, n, colour);
    }
}

}  // namespace

int32_t draw_dc_frame(vvf_frame *f, displist *dl, vv_dc dc, const frame_style &st) {
    const double t0 = platform::clock_ms();
    frame_run run(f, dl, &st);
    run.cull = true;
    run.two_sided = false;
    run.smooth = false;
    run.vectors = !(st.s.flags & VVF_NO_VECTORS);
    run.keys = true;
    run.banded = false;
    run.points = transform_count(dl);
    run.objects = depth_key_count(dl);
    if (!dl->points) run.objects = 0;
    run.objects_base = static_cast<unsigned char *>(dl->objects);
    run.room = (int32_t{dl->object_size} - static_cast<int32_t>(obj::vertex_index)) / 4;
    run.height = dl->height;
    if (!f->state.reserve(size_t(run.objects) + 1) || !f->order.reserve(size_t(run.objects) + 1) ||
        !prepare_logs(run)) {
        f->error = "memory is short";
        return -1;
    }
    derive_view(dl);
    set_lines(run, st, dl);
    double t1, t2;
    if (!shade_stages(f, run, t1, t2)) return -1;
    // Painter's order: larger depth keys are farther and go first, ties in
    // table order; one sort of keys made so that ascending order is that.
    int32_t listed = 0;
    for (int32_t i = 0; i < run.objects; ++i) {
        const uint8_t state = f->state[size_t(i)];
        if (state != object_front && state != object_vector) continue;
        const int32_t key = load_i32(run.objects_base + size_t(dl->object_size) * size_t(i), obj::depth_key);
        const uint32_t farther_first = ~(static_cast<uint32_t>(key) ^ 0x80000000u);
        f->order[size_t(listed++)] = uint64_t{farther_first} << 32 | static_cast<uint32_t>(i);
    }
    const double t3 = platform::clock_ms();
    std::sort(f->order.data(), f->order.data() + listed);
    auto *points = reinterpret_cast<clip_point *>(f->member[0].clipped.data());
    int32_t plates = 0, vectors = 0;
    {
        dc_lines lines(dc, run.width);
        for (int32_t k = 0; k < listed; ++k) {
            const int32_t i = static_cast<int32_t>(f->order[size_t(k)] & 0xFFFFFFFFu);
            const void *rec = run.objects_base + size_t(dl->object_size) * size_t(i);
            if (f->state[size_t(i)] == object_vector) {
                const int32_t n = disp_clip_vector(dl, rec, points, nullptr);
                if (n < 2) continue;
                if (lines.draw(points, n, colorref(st.vector_colour(load_i32(rec, obj::value1))))) ++vectors;
                continue;
            }
            const int32_t n = disp_clip_plate(dl, rec, points, nullptr);
            if (n < 1) continue;
            const shade_lookup look = st.lookup(load_i32(rec, obj::value1));
            displist_draw_plate(dc, points, n, colorref(look.colour(load_i32(rec, obj::shade))), 0);
            ++plates;
            dc_sides(run, lines, points, i);
        }
    }
    record_stats(f, run, plates, vectors, {t0, t1, t2, t3, platform::clock_ms()});
    return plates;
}

}  // namespace vv
