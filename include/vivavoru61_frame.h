/*
 * SPDX-License-Identifier: MIT
 * vivavoru61 frames -- one call draws a frame of a display list.
 *
 * The operations of vivavoru61.h are the steps of a frame; this header is the
 * frame itself, as every host would otherwise write it: before_paint, the
 * transformation, depth keys, the shade reset, the back-face test and the
 * shading of every plate, the clipping and the polygons, on all cores of the
 * machine.  It also holds what a mesh host does before its first frame:
 * filling a display list from float vertex and index arrays, the outline of a
 * mesh's creases and borders, fitting the view to the projected mesh, shade
 * ramps, and turning a drawn z-buffer into RGB or RGBA bytes.  It is part of
 * the same library (the same .so and .dll) and uses its one polygon engine.
 *
 * Exactness.  For every thread count a frame gives the same bytes as with
 * one thread, on every build: the planes, the point records and the plates'
 * shades.  With flat shading and none of the VVF_ flags beyond VVF_CULL_BACK
 * and VVF_NO_VECTORS, a frame is exactly the frame a host draws from the
 * operations of vivavoru61.h: displist_before_paint (as with DL_ZBUFFER),
 * displist_transform_point_all, point_reset_shade, every plate shaded with
 * its range by displist_shade_plate before any is drawn (with VVF_CULL_BACK
 * only those displist_IsVisible finds facing the viewer), then in table
 * order each plate clipped by disp_clip_plate_slow and filled by
 * zbuffer_poly in palette[shade] wherever the clipping returns a vertex, and
 * each vector clipped by disp_clip_vector_slow and drawn by
 * zbuffer_poly_line.  Two choices of the frame differ from that sequence,
 * each said where it applies: a clipped plate of more than 384 corners is
 * drawn (zbuffer_poly refuses it), and with DL_DEPTH_OUT the seven shade
 * levels are spread over the plate's range (vvf_style).
 *
 * Threads.  A vvf_frame owns a pool of threads that work on one frame at a
 * time, with the calling thread; it is used by one host thread at a time,
 * and while a draw runs the display list, its tables, its z-buffer and the
 * style's arrays belong to the frame (the host changes none of them from
 * another thread).  Different vvf_frames on different host threads are
 * independent (the thread rule of vivavoru61.h).  A frame engine of one
 * thread starts no thread at all: the caller's thread draws.  After the
 * first frame of a display list of a size (points, objects, window, the
 * largest plate), later frames start no thread and allocate nothing, but
 * for what the clipping itself takes: a plate of more than 96 corners, or
 * one of more than 16 that must be cut, gets its working lists from the
 * heap for its clipping, as disp_clip_plate_slow does.  The
 * other functions of this header take no lock and follow the thread rule of
 * vivavoru61.h.
 *
 * The header compiles as C (C99 and later) and as C++.
 */
#ifndef VIVAVORU61_FRAME_H
#define VIVAVORU61_FRAME_H

#include "vivavoru61.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------ */
/* Constants                                                                 */
/* ------------------------------------------------------------------------ */

/* Style flags. */
#define VVF_CULL_BACK  0x0001u /* back faces left out                        */
#define VVF_TWO_SIDED  0x0002u /* a back face shaded as seen from its back   */
#define VVF_SMOOTH     0x0004u /* shade interpolated across each plate       */
#define VVF_NO_VECTORS 0x0008u /* vectors left out                           */
#define VVF_EDGES      0x0010u /* the sides of style->edges drawn on top     */

/* The most threads a frame engine takes (vvf_frame_create). */
#define VVF_MAX_THREADS 256

/* ------------------------------------------------------------------------ */
/* Records                                                                   */
/* ------------------------------------------------------------------------ */

typedef struct vvf_frame vvf_frame;
typedef struct vvf_edges vvf_edges;

/*
 * How a frame colours what it draws.  Every plate has a range of shades
 * (first, count): ranges[2 v] and ranges[2 v + 1] for a plate whose value1 v
 * is at least 0 and below range_count, else (shade_first, shade_count).  The
 * range is handed to displist_shade_plate, and the plate is drawn in
 * palette[shade] (the colour is stored in the z-buffer's colour cells as it
 * stands; the device-context frame reads it as 0x00RRGGBB).  A vector is
 * drawn in the middle colour of its range, palette[first + count / 2].
 *
 * Flags.  VVF_CULL_BACK leaves out (neither shades nor draws) the plates
 * that do not face the viewer; without it every plate is shaded and drawn,
 * a back face in its darkest shade (its normal points away from the light).
 * VVF_TWO_SIDED shades a back face as seen from its back: with the normal
 * -N, exactly the negated cosine of displist_shade_plate, whose shade the
 * plate's points then receive.  VVF_SMOOTH fills each plate with the shade
 * interpolated across it from its corners' shades (the means of the point
 * accumulators that disp_clip_plate_slow carries to the clipped corners),
 * stepped exactly in integers along the edges and across every span as the
 * depth is, each pixel in palette[shade]; the depths are those of the flat
 * frame.  VVF_NO_VECTORS leaves the vectors out.  A zeroed style with a
 * palette and a range is a flat, two-faced frame.
 *
 * Seven levels.  With DL_DEPTH_OUT displist_shade_plate gives the levels 1
 * to 7 whatever the range; the frame draws level k in
 * palette[first + (k - 1) x (count - 1) / 6] of the plate's range, so the
 * seven levels span the range from its darkest colour to its lightest (a
 * smooth frame interpolates the level and spreads it the same way).
 *
 * Safety: a style that cannot be drawn is refused (-1, nothing drawn): a
 * null palette or a palette_count below 1, a range (the common one or one
 * of ranges) with a negative first, a count below 1 or an end beyond
 * palette_count, a negative range_count or null ranges with a positive one,
 * a line_width outside 0 .. 64, and a flag this library does not know
 * (VVF_EDGES included, until the library draws sides).
 * Safety: the smooth frame clamps every interpolated shade to the plate's
 * own range: a point shared with plates of another range carries their
 * shades in its mean, which never pulls in a colour outside the range.
 */
typedef struct vvf_style {
    const uint32_t *palette;   /* colours by shade index                    */
    int32_t palette_count;
    int32_t shade_first;       /* the range of a plate without one of its own */
    int32_t shade_count;
    const int32_t *ranges;     /* optional (first, count) pairs by value1   */
    int32_t range_count;
    uint32_t flags;            /* VVF_* style flags                         */
    /* The fields below may be left 0. */
    const vvf_edges *edges;    /* sides drawn with VVF_EDGES                */
    uint32_t edge_color;       /* their colour                              */
    int32_t line_width;        /* vectors and sides, pixels; 0 means 1      */
} vvf_style;

/* What the last successful frame of an engine did, and how long each stage
 * took (milliseconds of the steady clock; with several threads, the stages
 * overlap nothing: each ends on every thread before the next begins). */
typedef struct vvf_stats {
    int32_t points;            /* point records transformed                 */
    int32_t plates;            /* plate records in the object table         */
    int32_t plates_drawn;      /* plates whose clipping returned a vertex   */
    int32_t vectors_drawn;     /* vectors whose clipping returned a vertex  */
    int32_t threads;           /* threads that worked on the frame          */
    int32_t reserved;
    double ms_setup;           /* checks and before_paint's derived fields  */
    double ms_transform;       /* transformation and shade reset            */
    double ms_shade;           /* back-face test and shading (and the depth
                                  keys of the device-context frame)         */
    double ms_draw;            /* z-buffer clear, clipping and polygons (the
                                  painter's sort for a device context)      */
    double ms_total;
} vvf_stats;

/* ------------------------------------------------------------------------ */
/* Frame engine                                                              */
/* ------------------------------------------------------------------------ */

/* The library's version text, "MAJOR.MINOR.PATCH" as VIVAVORU61_VERSION_STRING
 * of the header the library was built from; a static text, never null. */
VV_API const char *VV_CALL vvf_version(void);

/* A frame engine that draws with `threads` threads, the calling one
 * included (0: one per processor the system runs the process on, at most
 * VVF_MAX_THREADS); threads - 1 threads of the pool are started here and
 * wait for frames.  Null when threads is negative or above VVF_MAX_THREADS,
 * or when the engine's memory or its threads cannot be had (none is left
 * running then; a build without threads makes engines of one thread
 * only). */
VV_API vvf_frame *VV_CALL vvf_frame_create(int32_t threads);

/* Stops the pool (waiting for its threads to end), frees the engine and
 * nulls *ref.  A null ref or a null *ref is a harmless no-op. */
VV_API void VV_CALL vvf_frame_destroy(vvf_frame **ref);

/* Draws the whole frame of dl into dl->zbuffer, from displist_before_paint
 * to the last polygon, and returns the number of plates drawn (those whose
 * clipping returned a vertex).  The z-buffer is sized to the window and
 * cleared as displist_before_paint does with DL_ZBUFFER, whatever that flag
 * says, and depth keys are not formed.  A null style draws with the
 * default: a grey ramp of 64 shades, flat, back faces kept.  The frame
 * writes what the sequence of the operations writes: the derived fields of
 * dl, the point records, the plates' shades, the z-buffer's width, height
 * and planes.
 * Safety: returns -1 with nothing drawn or written (the display list, its
 * tables and its z-buffer as they were) and a message for vvf_frame_error
 * when f or dl is null, the window is empty (a width or height below 1), dl
 * has no z-buffer, one without both planes or one whose planes hold fewer
 * than width x height cells, or the style is refused (vvf_style).  Objects
 * are read as the operations read them: records beyond one of the library's
 * tables are not visited, and a record too small for its kind is passed
 * over.  A plate of any corner count its record holds is drawn, however
 * many corners its clipping gives (the engine's tables grow to the largest
 * plate of the scene).  -1 also when memory for the engine's tables is
 * short; the frame may then be partly drawn. */
VV_API int32_t VV_CALL vvf_frame_draw(vvf_frame *f, displist *dl,
                                      const vvf_style *style);

/* The same frame into a device context in painter's order: the depth keys
 * of displist_set_depth formed (whatever DL_ZBUFFER says), then every front
 * plate and vector drawn, larger depth key first, ties in table order; a
 * plate by disp_clip_plate and displist_draw_plate with no outline in the
 * COLORREF of its palette colour (0x00RRGGBB turned into 0x00BBGGRR), a
 * vector by disp_clip_vector and displist_draw_plate with the context's
 * current pen as its outline.  Back faces are left out whatever the flags
 * (nearer front faces cover what they would show), and VVF_SMOOTH and
 * VVF_TWO_SIDED change nothing.  The z-buffer is not touched.  Returns the
 * plates drawn.
 * Safety: -1 with nothing drawn as for vvf_frame_draw (a z-buffer is not
 * needed), and also for a null dc. */
VV_API int32_t VV_CALL vvf_frame_draw_dc(vvf_frame *f, displist *dl, vv_dc dc,
                                         const vvf_style *style);

/* The message of the engine's last failure, "" after a success: a static
 * text, never null.  For a null f, a text saying why vvf_frame_create gives
 * null. */
VV_API const char *VV_CALL vvf_frame_error(const vvf_frame *f);

/* Copies the stats of the engine's last successful frame into *out (all 0
 * before the first) and returns 1; 0 when f or out is null. */
VV_API int32_t VV_CALL vvf_frame_get_stats(const vvf_frame *f, vvf_stats *out);

/* ------------------------------------------------------------------------ */
/* Meshes                                                                    */
/* ------------------------------------------------------------------------ */

/* Mesh flags. */
#define VVF_MESH_Z_UP         0x0001u /* the file's z is up (else its y)     */
#define VVF_MESH_CLOCKWISE    0x0002u /* fronts wind clockwise (else counter-clockwise, as mesh files do) */
#define VVF_MESH_KEEP_WINDING 0x0004u /* an inside-out closed mesh stays so  */

/* A mesh as float vertex and index arrays. */
typedef struct vvf_mesh {
    const float *positions;    /* vertex_count x (x, y, z), file units      */
    int32_t vertex_count;
    const uint32_t *faces;     /* face_count x corners vertex indices       */
    int32_t face_count;
    int32_t corners;           /* 3 or 4                                    */
    const int32_t *face_values;/* optional: value1 per face (its colour)    */
    const uint32_t *lines;     /* optional: line_count x 2 vertex indices   */
    int32_t line_count;
    uint32_t flags;            /* VVF_MESH_*                                */
    float crease_degrees;      /* points split where faces meet more sharply */
    int32_t radius;            /* bounding sphere, world units; 0: 65536    */
} vvf_mesh;

/* What vvf_mesh_load made, in file units. */
typedef struct vvf_mesh_info {
    int32_t points, plates, vectors;
    int32_t turned;            /* 1: closed and inside out, turned outward  */
    float low[3], high[3];     /* bounding box of the used vertices         */
    float centre[3];           /* the point at world (0, 0, 0)              */
    float extent;              /* bounding sphere radius                    */
} vvf_mesh_info;

/* Fills the empty display list dl from the mesh: centred on the world origin
 * and scaled to the bounding sphere of `radius`, in the library's axes (z
 * up), fronts clockwise, value1 of each plate its face value.  Returns the
 * number of plates, or -1 with dl unchanged. */
VV_API int32_t VV_CALL vvf_mesh_load(displist *dl, const vvf_mesh *mesh,
                                     vvf_mesh_info *info);

/* The sides worth outlining of dl's plates: creases sharper than
 * crease_degrees, open borders and sides of three or more plates.  Null when
 * dl is null or memory is short. */
VV_API vvf_edges *VV_CALL vvf_edges_create(const displist *dl,
                                           float crease_degrees);

/* Frees the sides and nulls *ref; a null ref or *ref is a harmless no-op. */
VV_API void VV_CALL vvf_edges_destroy(vvf_edges **ref);

/* ------------------------------------------------------------------------ */
/* View fitting, colours, pictures                                           */
/* ------------------------------------------------------------------------ */

/* Frames dl's points, seen from each of the angle_count (rotation,
 * elevation) pairs of `angles`, within its window less `margin` of each side:
 * the parallel view gets the view size and pan that fit, the perspective view
 * the eye moved sideways and the lens that fit at eye distance `distance`
 * (world units from the origin; 0: the nearest distance that fits with dl's
 * lens).  Returns 1, or 0 with dl unchanged. */
VV_API int32_t VV_CALL vvf_fit_view(displist *dl, const int32_t *angles,
                                    int32_t angle_count, float margin,
                                    double distance);

/* Spreads stop_count colours (0x00RRGGBB, dark to light) evenly over
 * out[0..n-1].  Returns n, or 0 when n or stop_count is below 2. */
VV_API int32_t VV_CALL vvf_ramp(uint32_t *out, int32_t n,
                                const uint32_t *stops, int32_t stop_count);

/* The z-buffer's first width x height colour cells as bytes, averaged over
 * blocks of aa x aa cells: channels 3 (RGB) or 4 (RGBA, alpha 0 where the
 * depth is empty, partial along silhouettes); out holds (height / aa) rows
 * of stride bytes.  Returns 1, or 0 with nothing written. */
VV_API int32_t VV_CALL vvf_resolve(const zbuffer *zb, int32_t aa,
                                   uint32_t background, int32_t channels,
                                   uint8_t *out, int32_t stride);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* VIVAVORU61_FRAME_H */
