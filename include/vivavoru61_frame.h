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

/* Defaults of mesh hosts: what the render tool and the Python package draw
 * with when asked for nothing else, so that both give the same pixels.  The
 * library itself takes none of them. */
#define VVF_DEFAULT_WIDTH      800      /* the picture, in pixels            */
#define VVF_DEFAULT_HEIGHT     600
#define VVF_DEFAULT_ROTATION   30       /* the camera, in degrees            */
#define VVF_DEFAULT_ELEVATION  25
#define VVF_DEFAULT_LIGHT_AZIM 135      /* the light: from the upper left    */
#define VVF_DEFAULT_LIGHT_ELEV (-45)    /* ... and in front of the scene     */
#define VVF_DEFAULT_LENS       200
#define VVF_DEFAULT_BACKGROUND 0x1c2026u
#define VVF_DEFAULT_RAMP       "clay"   /* vvf_ramp_named's name             */
#define VVF_DEFAULT_SHADES     64       /* shades a material, per ramp       */
/* The share of the picture's width and height that vvf_fit_view's margin
 * leaves free on each side, in percent (a margin of 0.05). */
#define VVF_DEFAULT_FIT_MARGIN_PERCENT 5
/* The largest side of the window the hosts draw, supersampling included. */
#define VVF_DEFAULT_MAX_WINDOW 8192

/* ------------------------------------------------------------------------ */
/* Records                                                                   */
/* ------------------------------------------------------------------------ */

typedef struct vvf_frame vvf_frame;
typedef struct vvf_edges vvf_edges;

/* What the frame did with one plate or vector, handed to a style's hook. */
typedef struct vvf_object {
    int32_t index;             /* the record's index in the object table    */
    int32_t kind;              /* OBJ_PLATE or OBJ_VECTOR                   */
    int32_t front;             /* a plate: displist_IsVisible's answer      */
    int32_t shaded;            /* a plate: 1 when it was shaded and drawn (0
                                  for a back face left out by VVF_CULL_BACK) */
    int32_t shade;             /* a shaded plate's shade (0 for a record too
                                  small to hold one)                        */
    int32_t count;             /* vertices of the clipped outline (0: none) */
    const clip_vertex *verts;  /* the outline (disp_clip_plate_slow's or
                                  disp_clip_vector_slow's, no depths)       */
    uint32_t color;            /* what the frame draws it in (flat)         */
} vvf_object;

/* A style's hook: called for every plate and every vector the frame takes
 * (vectors not left out by VVF_NO_VECTORS), in table order, after the
 * object is clipped and before it would be drawn into zb; returns nonzero
 * when it drew the object itself (or wants it left out), 0 to have the
 * frame draw it. */
typedef int32_t (VV_CALL *vvf_hook)(void *user, zbuffer *zb, const vvf_object *object);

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
 * Lines.  A vector is drawn line_width pixels wide (0 and 1: one pixel):
 * its clipped line, then again moved by one pixel at a time, line_width - 1
 * times, sideways (x + 1) when it is steeper than 45 degrees from its first
 * clipped vertex to its last, else downwards (y + 1).  VVF_EDGES with a
 * non-null edges draws the sides of style->edges (vvf_edges_create) after
 * all plates and vectors, each as wide as a vector, in edge_color: the sides
 * of every plate the frame drew (with VVF_CULL_BACK the front faces only),
 * in table order and the list's order, each clipped by
 * disp_clip_vector_slow and moved nearer than it lies by about two pixels
 * of its plates' slant at the steepest, for m the smaller of the window's
 * width and height: its clipped depths d become
 * d - 2 x w x view_size / m (parallel) or d - d x 2 x w x 200 / (lens x m)
 * (DL_PERSPECTIVE), w the line width, in doubles, clamped to int32_t and cut
 * toward 0.  So a side wins over the plates it borders while what lies well
 * in front still hides it.  With VVF_EDGES and a null edges no side is
 * drawn.  The device-context frame draws its lines the same width and moved
 * the same way, each a two-corner plate outlined with a pen of its colour
 * (vvf_frame_draw_dc), and the sides of each plate right after the plate,
 * clipped by disp_clip_vector and not moved nearer, so that nearer plates
 * cover them.
 *
 * Hook.  A style with a hook lets a host see every object's answers and
 * outline and draw it its own way (another polygon operation, colours of
 * its own) within the one frame.  With a hook the objects are clipped and
 * drawn on the calling thread, in table order (the earlier stages still use
 * every thread); the hook is called for every plate, a back face that
 * VVF_CULL_BACK leaves out included (shaded 0, count 0, verts null), and for
 * every vector the frame takes, also when the clipping leaves nothing.  The
 * hook must not change the display list or its tables; it may draw into the
 * z-buffer.  The device-context frame calls no hook.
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
 * a line_width outside 0 .. 64, and a flag this library does not know.
 * Safety: a side whose end names no point, or of an object index beyond
 * the display list's object table or the list's, is passed over; a wide line
 * writes only the window's pixels (each of its copies is clipped to the
 * window's rows and columns as one line is).  The frame is the same for
 * every thread count: each band of rows draws every side's pixels on its
 * rows, after the band's plates and vectors.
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
    int32_t line_width;        /* vectors and sides, pixels; 0 means 1 (0 .. 64) */
    vvf_hook hook;             /* optional: called for every object drawn   */
    void *hook_user;           /* handed to the hook                        */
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
 * COLORREF of its palette colour (0x00RRGGBB turned into 0x00BBGGRR), then
 * with VVF_EDGES and a non-null edges its sides in edge_color; a vector by
 * disp_clip_vector and displist_draw_plate outlined with a solid one-pixel
 * pen of its colour, line_width times moved as the Lines paragraph of
 * vvf_style says (the sides too).  Back faces are left out whatever the
 * flags (nearer front faces cover what they would show), and VVF_SMOOTH and
 * VVF_TWO_SIDED change nothing.  The z-buffer is not touched.  Returns the
 * plates drawn.
 * Safety: -1 with nothing drawn as for vvf_frame_draw (a z-buffer is not
 * needed), and also for a null dc.  While lines are drawn the pen selected
 * into dc is the library's (one made for each change of colour); the
 * host's pen is selected again before the call returns, and the library's
 * pens are released.  A line whose pen cannot be made is left out. */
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
#define VVF_MESH_CLOCKWISE    0x0002u /* fronts wind clockwise (else counter-
                                         clockwise, as mesh files do)        */
#define VVF_MESH_KEEP_WINDING 0x0004u /* an inside-out closed mesh stays so  */
#define VVF_MESH_NO_SPLIT     0x0008u /* one point per world position        */

/* An index of vvf_mesh.faces that ends a face early (see vvf_mesh). */
#define VVF_NO_INDEX 0xffffffffu

/* The most vertices and the most faces of a mesh, and the largest radius. */
#define VVF_MESH_MAX_COUNT  (1 << 28)
#define VVF_MESH_MAX_RADIUS (1 << 20)

/* The radius of a mesh whose vvf_mesh.radius is 0. */
#define VVF_MESH_RADIUS 65536

/* The radii the mesh hosts scale a mesh to: as many world units as the view
 * allows, so that plates are many units across and their shading, formed
 * from integer view coordinates, stays smooth.  The parallel view spans at
 * most 50000 units. */
#define VVF_MESH_RADIUS_PARALLEL    18000
#define VVF_MESH_RADIUS_PERSPECTIVE VVF_MESH_RADIUS

/* The crease angle that a crease_degrees of 0 stands for. */
#define VVF_CREASE_DEGREES 30

/* vvf_mesh_info.error: why vvf_mesh_load refused a mesh. */
#define VVF_MESH_OK              0
#define VVF_MESH_BAD_ARGUMENT    1 /* a null, or a count or setting out of
                                      range, or dl not empty               */
#define VVF_MESH_BAD_INDEX       2 /* a face names no vertex of the table  */
#define VVF_MESH_NOT_FINITE      3 /* a vertex has no finite position      */
#define VVF_MESH_NO_EXTENT       4 /* all vertices lie on one point        */
#define VVF_MESH_NOTHING_TO_DRAW 5 /* every face collapses onto one point  */
#define VVF_MESH_NO_MEMORY       6

/* A mesh as float vertex and index arrays.  Every face has `corners`
 * indices into the vertex table: 2 (a line), 3 (a triangle) or 4 (a
 * quadrilateral, drawn as the two triangles of the fan from its first
 * corner).  In faces of 3 or 4 indices, trailing VVF_NO_INDEX entries make a
 * face smaller, so that the triangles and lines of one file keep their order
 * in one array: {a, b, c, VVF_NO_INDEX} is a triangle and
 * {a, b, VVF_NO_INDEX, VVF_NO_INDEX} a line.  A zeroed record with its
 * arrays, counts and corners set is a y-up mesh with counter-clockwise
 * fronts, one colour (value1 0), split at creases beyond VVF_CREASE_DEGREES
 * and scaled to VVF_MESH_RADIUS. */
typedef struct vvf_mesh {
    const float *positions;    /* vertex_count x (x, y, z), file units      */
    int32_t vertex_count;      /* 1 .. VVF_MESH_MAX_COUNT                   */
    int32_t corners;           /* indices per face: 2, 3 or 4               */
    const uint32_t *faces;     /* face_count x corners vertex indices       */
    int32_t face_count;        /* 1 .. VVF_MESH_MAX_COUNT                   */
    const int32_t *face_values;/* optional: value1 per face (its colour)    */
    uint32_t flags;            /* VVF_MESH_*                                */
    float crease_degrees;      /* 0 .. 180, see vvf_mesh_load; 0 means
                                  VVF_CREASE_DEGREES                        */
    int32_t radius;            /* world units, 0 .. VVF_MESH_MAX_RADIUS;
                                  0 means VVF_MESH_RADIUS                   */
} vvf_mesh;

/* What vvf_mesh_load made.  Lengths are in file units, in the library's
 * axes (x right, y away, z up: a y-up file's (x, y, z) is (x, -z, y)). */
typedef struct vvf_mesh_info {
    int32_t error;             /* VVF_MESH_OK, or why the load was refused  */
    int32_t points;            /* point records                             */
    int32_t split_points;      /* of them, the copies made by splitting     */
    int32_t plates;
    int32_t vectors;
    int32_t skipped;           /* faces and triangles with two corners on
                                  one world point, left out                 */
    int32_t turned;            /* 1: closed and inside out, turned outward  */
    int32_t closed;            /* 1: the triangles' border encloses no
                                  area (below), so no back face shows:
                                  culling them is free; a mesh with holes,
                                  turned or not, is not closed             */
    float low[3], high[3];     /* bounding box of the vertices              */
    float centre[3];           /* the point at world (0, 0, 0)              */
    float scale;               /* world units per file unit                 */
    double extent;             /* bounding sphere radius about the centre   */
} vvf_mesh_info;

/* Fills the empty display list dl (point_count and object_count 0) from the
 * mesh and returns the number of plates, or -1 with dl unchanged and the
 * reason in info->error.  info may be null; when it is not, it is written
 * on success and on failure (zeroes beside the error).
 *
 * Placing.  The centre of the bounding box of all vertices (each half of
 * low and high added in float) becomes the world origin and the bounding
 * sphere about it (its radius, the extent, measured in double) gets
 * `radius` world units: dl->scale is radius / extent as a float and the
 * origin is set with displist_set_origin, so that displist_real_to_int
 * turns every vertex into its world point.  The extent is measured over all
 * vertices, also those no face uses.
 *
 * Points.  Vertices at the same world point are one point, numbered in the
 * order their first vertex appears.  Unless VVF_MESH_NO_SPLIT is set, a
 * point is then split so that only faces that meet along a side with the
 * same value1 and normals at most crease_degrees apart (the face normals
 * of the world points; 180 joins every such pair) share it, which keeps smooth shading from bleeding
 * across a crease or a colour border: each group of faces round the point
 * that such sides join gets a point of its own.  The group of the point's
 * first face keeps the point's number; the other copies follow all points,
 * in the order of the faces that first use them.  A side shared by three
 * or more faces joins none.  Split points lie on the same world position,
 * so a flat frame draws exactly what it draws without splitting.
 *
 * Plates and vectors.  In face order, a line becomes a vector and every
 * triangle a plate of three corners, value1 the face's value (0 without
 * face_values), value2 and the tag 0.  The corners are reversed unless
 * VVF_MESH_CLOCKWISE is set, since the library's fronts are clockwise as
 * the viewer sees them.  A triangle or line with two corners on one world
 * point is left out (info->skipped).  A mesh bounding a solid whose signed volume is
 * negative (taken with the fronts as the file winds them, which outward
 * fronts make positive) is inside out: all its plates are reversed once more
 * (info->turned), unless VVF_MESH_KEEP_WINDING is set.  Bounding a solid means that
 * the border of the triangles (every side counted once for each triangle
 * running along it one way, less once for each running back) encloses a
 * vector area of at most a sixteenth of their surface: a mesh with small
 * holes, such as eyes left open, bounds one; an open sheet, a bowl, or a
 * mesh whose triangles run different ways is not.  The signed volume is
 * formed exactly from the world points, about the world origin (the holes
 * capped by cones to it).  info->closed is stricter: 1 only when the
 * border encloses no area at all (no border, or only the seams where a
 * face meets others along part of its side), since through any hole the
 * inside shows and culling back faces would open it.
 *
 * Safety: refused (-1, dl unchanged) are a null dl or mesh, null positions
 * or faces, a count, corners, radius or crease angle out of range (a NaN
 * included), an unknown flag, a display list that already holds points or
 * objects or whose object_size is below 40 (VVF_MESH_BAD_ARGUMENT); an
 * index that is
 * not below vertex_count, other than a trailing VVF_NO_INDEX, or a face of
 * fewer than two indices (VVF_MESH_BAD_INDEX); a vertex with an infinite
 * or NaN coordinate (VVF_MESH_NOT_FINITE); an extent of 0
 * (VVF_MESH_NO_EXTENT); no plate or vector left (VVF_MESH_NOTHING_TO_DRAW);
 * memory short (VVF_MESH_NO_MEMORY).
 * Safety: a display list with tables of count 0 gets new tables; the old
 * ones are released (free) only on success.  Every table is allocated by
 * the library (point_init, object_init) with room for exactly what it
 * holds, and all work memory is released before the call returns. */
VV_API int32_t VV_CALL vvf_mesh_load(displist *dl, const vvf_mesh *mesh,
                                     vvf_mesh_info *info);

/* The sides worth outlining of dl's plates: between two plates whose
 * normals differ by more than crease_degrees (0 means VVF_CREASE_DEGREES),
 * open borders (one plate) and
 * sides of three or more plates.  Points are told apart by their world
 * position, so the sides of a mesh whose points were split are those of the
 * same mesh unsplit, and each side is named by the first point of the table
 * at each of its ends.  The sides within one flat or gently curved surface
 * are left out, which an outline of every plate would draw.  The list
 * belongs to the plates of dl as they are now: drawn with a display list
 * whose tables changed since, it outlines nothing that was not there.
 * Safety: a side with an end that names no point is left out, a plate of
 * fewer than three corners or of more than its record holds has no sides,
 * records beyond one of the library's tables are not read, and the list
 * hands out no side for an object index it was not made for.
 * Null when dl is null, has no point or object table, crease_degrees is not
 * within 0 .. 180 (NaN included), or memory is short. */
VV_API vvf_edges *VV_CALL vvf_edges_create(const displist *dl,
                                           float crease_degrees);

/* The sides of object i (a plate's, in its corner order) as *count pairs
 * (from, to) of point indices, from < to: a pointer into the list, valid
 * until it is destroyed.  Null with *count 0 for a null list, an object
 * without feature sides or an index the list was not made for; nothing is
 * written for a null count. */
VV_API const int32_t *VV_CALL vvf_edges_sides(const vvf_edges *edges,
                                             int32_t i, int32_t *count);

/* The number of sides in the list; 0 for a null list. */
VV_API int32_t VV_CALL vvf_edges_count(const vvf_edges *edges);

/* Frees the sides and nulls *ref; a null ref or *ref is a harmless no-op. */
VV_API void VV_CALL vvf_edges_destroy(vvf_edges **ref);

/* ------------------------------------------------------------------------ */
/* View fitting                                                              */
/* ------------------------------------------------------------------------ */

/* Fit flags. */
#define VVF_FIT_KEEP_SIZE 0x0001u /* parallel: dl's view size stays        */
#define VVF_FIT_KEEP_PAN  0x0002u /* parallel: dl's pan stays              */
#define VVF_FIT_KEEP_LENS 0x0004u /* perspective: dl's lens stays          */

/* The most (rotation, elevation) pairs vvf_fit_view looks at, and the most
 * vvf_turntable_angles samples. */
#define VVF_FIT_MAX_ANGLES 4096
#define VVF_TURNTABLE_SAMPLES 72

/* How a view is framed.  centre is the host's (the point a perspective eye
 * looks at; zero, the world origin, for a mesh of vvf_mesh_load); the rest
 * is written by vvf_fit_view or set by the host, and vvf_aim places the
 * camera from it. */
typedef struct vvf_view {
    double centre[3];          /* world units                               */
    double eye_distance;       /* perspective: eye to centre, world units   */
    double shift_x, shift_z;   /* perspective: the eye moved right and up   */
    int32_t view_size;         /* parallel: as displist_set_view_size takes */
    int32_t pan_x, pan_z;      /* parallel: as displist_set_pan takes       */
    int32_t lens;              /* perspective: the lens that fits (or dl's) */
} vvf_view;

/* Frames dl's points, seen from each of the angle_count (rotation,
 * elevation) pairs of `angles` (2 x angle_count values, degrees), inside
 * its window less `margin` of the width and of the height on each side.
 * The angles go through displist_set_angles, so the framing is that of the
 * frames drawn from them; dl's angles are restored.
 * Parallel view: the view size and pan under which the union of the
 * projected boxes fits, centred, are written to view (the size rounded up
 * and both clamped to what displist_set_view_size and displist_set_pan
 * take) and set in dl, unless VVF_FIT_KEEP_SIZE or VVF_FIT_KEEP_PAN.
 * Perspective view: the eye looks at view->centre, moved sideways (its
 * direction kept) so that the boxes lie in the middle.  With distance > 0
 * it stands that far from the centre (at least in front of every point),
 * and the largest lens under which the boxes fit (20 .. 1000) is written to
 * view->lens and dl->lens, unless VVF_FIT_KEEP_LENS (then view->lens is
 * dl's and only the eye moves sideways).  With distance 0 the eye comes as
 * near as fits with dl's lens (outside 1.1 times the bounding sphere of the
 * points about the centre), and view->lens is dl's.  eye_distance, shift_x
 * and shift_z are written in both cases.
 * Returns 1, or 2 when a parallel view cannot hold the points whole: the
 * size the fit needs is above 50000 or the pan beyond 18500 (both are set
 * clamped), or a point lies nearer than near_par, where the frame cuts it
 * away.  A mesh for the parallel view should have a radius of at most
 * 18000 world units, as the render tool gives it, which the default
 * near_par of -20000 leaves whole from every angle.
 * Safety: 0 with dl and view unchanged when dl or view is
 * null, dl has no points or a window of no pixels, angles is null,
 * angle_count is
 * not within 1 .. VVF_FIT_MAX_ANGLES, margin is not within 0 .. 0.45 or
 * distance is negative or not finite, flags holds an unknown bit, or (in
 * perspective) dl's lens is not positive. */
VV_API int32_t VV_CALL vvf_fit_view(displist *dl, const int32_t *angles,
                                    int32_t angle_count, double margin,
                                    double distance, uint32_t flags,
                                    vvf_view *view);

/* Sets dl's angles with displist_set_angles and, in the perspective view,
 * places the eye: it stands eye_distance from view->centre against the view
 * direction (cos e sin r, cos e cos r, -sin e), moved shift_x along the
 * view's right (cos r, -sin r, 0) and shift_z along its up
 * (sin e sin r, sin e cos r, cos e), every axis rounded to the nearest
 * world unit (halves away from zero), with the scaled sines and cosines of
 * the display list.  Returns 1, or 0 with dl unchanged for a null dl or
 * view.  Safety: an eye coordinate beyond the 32-bit range (or NaN, as 0)
 * is clamped to it. */
VV_API int32_t VV_CALL vvf_aim(displist *dl, const vvf_view *view,
                               int32_t rotation, int32_t elevation);

/* The angles a fit of a turntable of `frames` frames looks at: frame f is
 * seen from rotation + 360 f / frames (truncating) and `elevation`; every
 * frame, or for more than VVF_TURNTABLE_SAMPLES frames every
 * ceil(frames / VVF_TURNTABLE_SAMPLES)-th from frame 0 (a few degrees
 * apart, closer than a margin can tell).  Writes the (rotation, elevation)
 * pairs to out (room pairs at most) and returns how many it wrote.  The
 * rotations wrap as 32-bit integers.  Safety: 0 with nothing written for a
 * null out, frames below 1 or room below 1. */
VV_API int32_t VV_CALL vvf_turntable_angles(int32_t *out, int32_t room,
                                            int32_t rotation,
                                            int32_t elevation,
                                            int32_t frames);

/* ------------------------------------------------------------------------ */
/* Colours and pictures                                                      */
/* ------------------------------------------------------------------------ */

/* Spreads stop_count colours (0x00RRGGBB, dark to light) evenly over
 * out[0 .. n - 1]: entry i lies at p = i (stop_count - 1) 256 / (n - 1)
 * (formed exactly, truncating) along the stops, between stop s = min(p / 256,
 * stop_count - 2) and s + 1, each channel a + (b - a) (p - 256 s) / 256
 * (truncating toward zero).  The first entry is the first stop and the last
 * the last.  Returns n.  Safety: 0 with nothing written when out or stops
 * is null, n is not within 2 .. 65536 or stop_count not within 2 .. 256.
 * The top byte of the stops is ignored and 0 in the ramp. */
VV_API int32_t VV_CALL vvf_ramp(uint32_t *out, int32_t n,
                                const uint32_t *stops, int32_t stop_count);

/* The ramp of one colour, as vvf_ramp of three stops: each channel c moved
 * 4 / 5 of the way to black, c - c 4 / 5 (dark), the colour, and each
 * channel moved half way to white, c + (255 - c) / 2 (light), all
 * truncating.  These are the render tool's shades of a file's colour; with
 * n = 3 the ramp is the three stops.  Same results as vvf_ramp. */
VV_API int32_t VV_CALL vvf_ramp_colour(uint32_t *out, int32_t n,
                                       uint32_t colour);

/* The ramp of a name: "grey", "clay" (the render tool's colour of meshes),
 * "steel" or "heat", as vvf_ramp of its stops.  0 with nothing written for
 * an unknown or null name, and as vvf_ramp. */
VV_API int32_t VV_CALL vvf_ramp_named(uint32_t *out, int32_t n,
                                      const char *name);

/* The most supersampling vvf_resolve takes (aa x aa cells a pixel). */
#define VVF_MAX_AA 16

/* Turns a drawn z-buffer into bytes: each block of aa x aa colour cells
 * becomes one pixel, their mean (a box filter), rounded to nearest.  The
 * picture is (width / aa) x (height / aa) pixels of the z-buffer's current
 * width and height (cells beyond a whole block are not read), written as
 * rows of stride bytes from out: channels 3 gives R, G, B bytes; channels 4
 * R, G, B, A, where a cell whose depth is ZB_EMPTY_DEPTH (nothing drawn on
 * it) has alpha 0 and the others 255: the colours are weighted by alpha, so
 * a silhouette over an empty background blends with nothing but its own
 * colour, and the alpha is the block's mean coverage.  A pixel of alpha 0
 * keeps the colour of its block's first cell.  Returns 1.  Safety: 0 with
 * nothing written when zb or out is null, aa is not within 1 .. VVF_MAX_AA,
 * channels is neither 3 nor 4, the picture has no pixels, stride is below
 * its row, or the z-buffer's planes are absent or smaller than width x
 * height cells. */
VV_API int32_t VV_CALL vvf_resolve(const zbuffer *zb, int32_t aa,
                                   int32_t channels, uint8_t *out,
                                   int32_t stride);

/* The same for a picture of 0x00RRGGBB cells, such as the pixel buffer of
 * a device context: width x height cells, row r from pixels + r x pitch
 * (pitch in cells).  A cell holding `empty` (a value with a top byte, which
 * no drawn colour has) was not drawn on: it counts as `background` with
 * alpha 0 (channels 4) or as the opaque background (channels 3).  Returns
 * 1.  Safety: 0 with nothing written as for vvf_resolve, also for a null
 * pixels array, a width or height below 1 or a pitch below width. */
VV_API int32_t VV_CALL vvf_resolve_pixels(const uint32_t *pixels,
                                          int32_t width, int32_t height,
                                          int32_t pitch, uint32_t empty,
                                          uint32_t background, int32_t aa,
                                          int32_t channels, uint8_t *out,
                                          int32_t stride);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* VIVAVORU61_FRAME_H */
