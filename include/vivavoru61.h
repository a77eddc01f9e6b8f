/*
 * SPDX-License-Identifier: MIT
 * vivavoru61 -- a small, exact 3-D drawing library with a flat C interface.
 *
 * A host keeps its scene in a display list (`displist`): camera, light and
 * view settings, a table of points in integer world units (`point_rec`) and a
 * table of objects (plates, vectors, texts) that name points by index.  Per
 * frame the library rotates and projects the points, classifies them against
 * the view volume, clips plates and vectors, decides which plates face the
 * viewer, gives every object a depth key and every plate a flat shade, and
 * draws plates either into a device context or into its own software
 * z-buffer.
 *
 * Reading this header.  Records come first, then constants, then the
 * functions by family, in the order a host calls them.  Every integer result
 * follows 32-bit two's-complement wrap-around and truncating division, except
 * where a block says it is formed exactly (the back-face test and the
 * shading normal, depth keys, the transformation's clamped wide products);
 * float fields are IEEE-754 single precision and float intermediates double
 * precision.  Where the library chose a behaviour itself (a refusal, a safe
 * value for an impossible division, a mended fault) the function's block says
 * so in a sentence starting with "Safety:".
 *
 * Null arguments.  Every operation handed a null display list, z-buffer,
 * table reference (or the address of one), record, count address or output
 * pointer returns its failure value (0, -1, VV_INVALID_FILE or null) or
 * does nothing, and touches none of its other outputs; it never faults.
 * The few nulls that mean something are said where they do: a null z-buffer
 * for displist_create and zbuffer_init, a null table with count 0 for the
 * saves, a null index array for a plate of no vertices, a null text for
 * object_gen_text, a null depths array for the clipping, a null prefix,
 * file name, buffer or size for the geometry files.
 *
 * Threads.  Everything runs on the caller's thread.  Every function may run
 * on several threads at once as long as they work on different records: a
 * display list with its point and object tables, a z-buffer, a device
 * context and a file handle are each used by one thread at a time, and a
 * z-buffer shared by display lists is drawn into by one of them at a time.
 * Then the results are exactly those of the same calls made one after
 * another.  Only allocating and releasing a table or a geometry buffer takes
 * a lock, a short one inside the library; looking up a table's capacity
 * takes none and writes no memory that another thread reads.  The work tables of the clipping
 * and of the polygon scan conversion belong to the call (the stack, and for
 * a polygon of more than 16 vertices tables of the calling thread).  Two
 * values are shared by all threads: the geometry-file prefix
 * (geom_set_prefix) and the screen size that sizes the z-buffer planes (the
 * system's, or platform_set_screen_size in the POSIX build).  Neither takes a
 * lock, and a reader never sees part of one setting and part of another: the
 * prefix and the POSIX screen size are each held as one atomic word (the last
 * setting wins), and the Windows DLL asks the system for the width again
 * after the height, repeating both when a display change fell between them.
 * Two hazards remain.  A thread that lowers the screen size makes another
 * thread's zbuffer_create (and the floor of its zbuffer_init) smaller:
 * zbuffer_init always sizes the planes for the window it is asked for, but
 * a record from zbuffer_create may then be too small for a later window,
 * which it neither clears nor draws.  And geometry files are files of the
 * process: two threads that use the same name use one file, where a reader
 * may see part of another thread's geom_write_info and two writers
 * interleave; a host gives each thread names or numbers of its own (the
 * prefix, one for the process, cannot) or serialises the calls on a name.
 *
 * Calling convention.  Every function uses the C default convention (cdecl),
 * also in the 32-bit Windows DLL, whose exports carry the plain names below.
 * The 64-bit Windows DLL exports the same names in the one x64 convention,
 * which __cdecl names there; its records are those of a 64-bit POSIX host.
 *
 * The header compiles as C (C99 and later) and as C++.
 */
#ifndef VIVAVORU61_H
#define VIVAVORU61_H

#include <stddef.h>
#include <stdint.h>

/* The version of this header and of the library built from it (the build
 * reads these lines; CHANGELOG.md says what each version changed). */
#define VIVAVORU61_VERSION_MAJOR 0
#define VIVAVORU61_VERSION_MINOR 2
#define VIVAVORU61_VERSION_PATCH 0
#define VIVAVORU61_VERSION_STRING "0.2.0"

#if defined(_WIN32)
#  define VV_CALL __cdecl
#  define VV_API
#elif defined(VIVAVORU61_BUILDING) && defined(__GNUC__)
#  define VV_CALL
#  define VV_API __attribute__((visibility("default")))
#else
#  define VV_CALL
#  define VV_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------ */
/* Platform handles                                                          */
/* ------------------------------------------------------------------------ */

#if defined(_WIN32)
/* A Win32 file HANDLE opened by the host; INVALID_HANDLE_VALUE is failure. */
typedef void *vv_file;
#  define VV_INVALID_FILE ((vv_file)(intptr_t)-1)
/* A GDI device context (HDC) of the host. */
typedef void *vv_dc;
#else
/* A POSIX file descriptor opened by the host; -1 is failure. */
typedef int vv_file;
#  define VV_INVALID_FILE (-1)
/* The library's own device context over a host pixel buffer; see
 * vivavoru61_platform.h. */
typedef struct platform_dc platform_dc;
typedef platform_dc *vv_dc;
#endif

/* ------------------------------------------------------------------------ */
/* Records                                                                   */
/* ------------------------------------------------------------------------ */

struct zbuffer;

/* One point of the scene, 52 bytes, stored byte for byte in scene files. */
typedef struct point_rec {
    int32_t x, y, z;       /* world position; z is vertical                  */
    int32_t sx, sy;        /* screen position; -1, -1 when outcode != 0      */
    int32_t vx, vy, vz;    /* view space: right, depth (away), up            */
    int32_t sz;            /* screen depth (written with DL_DEPTH_OUT only)  */
    int32_t outcode;       /* OUT_* bits; 0 = inside the view volume         */
    int32_t shade_count;   /* plate shades added since point_reset_shade     */
    int32_t shade_sum;     /* their sum                                      */
    int32_t extra;         /* host value, 256 when added; carried by clipping */
} point_rec;

/*
 * The display list.  On 32-bit builds the record in memory is exactly the
 * 220-byte header of a scene file (offsets in the comments).  On 64-bit
 * builds the same fields follow in the same order and only the three
 * references are wider; scene files are still written in the 220-byte form.
 * A 64-bit Windows host (the x86-64 DLL) sees the same record as a 64-bit
 * POSIX host: every field is a fixed-width type, so the record is not
 * touched by Windows keeping long at 32 bits; the references take 8 bytes
 * and the natural alignment pads before points, objects and zbuffer, 240
 * bytes in all.  Memory is in the host's byte order on every build.
 */
typedef struct displist {
    int32_t  point_count;      /*   0 used point records                    */
    point_rec *points;         /*   4 point table (malloc)                  */
    int32_t  object_count;     /*   8 used object records                   */
    void    *objects;          /*  12 object table, object_size bytes each  */
    uint16_t object_size;      /*  16 bytes per object record (default 44)  */
    uint16_t aux_bits;         /*  18 host flags                            */
    uint32_t flags;            /*  20 DL_* bits (default 0x16)              */
    int32_t  rot_sin;          /*  24 sin(rot_angle) x 1000                 */
    int32_t  rot_cos;          /*  28                                       */
    int32_t  elev_sin;         /*  32                                       */
    int32_t  elev_cos;         /*  36                                       */
    int32_t  rot_angle;        /*  40 degrees, -359..359                    */
    int32_t  elev_angle;       /*  44                                       */
    int32_t  light_elev;       /*  48 degrees                               */
    int32_t  light_azim;       /*  52 degrees                               */
    float    light_x;          /*  56 light vector in view space            */
    float    light_y;          /*  60                                       */
    float    light_z;          /*  64                                       */
    float    light_len;        /*  68                                       */
    int32_t  angle_flag;       /*  72 host flag                             */
    int32_t  lens;             /*  76 perspective factor (default 100): the
                                  half-angle across the smaller side is
                                  atan(100 / lens), 45 degrees at 100       */
    int32_t  reserved1;        /*  80                                       */
    int32_t  eye_x;            /*  84 eye, world units (perspective)        */
    int32_t  eye_y;            /*  88                                       */
    int32_t  eye_z;            /*  92                                       */
    int32_t  dest_x;           /*  96 eye destination, for the host         */
    int32_t  dest_y;           /* 100                                       */
    int32_t  dest_z;           /* 104                                       */
    int32_t  near_persp;       /* 108 near limit, perspective (default 20)  */
    int32_t  persp_lim_x;      /* 112 derived by displist_before_paint      */
    int32_t  persp_lim_z;      /* 116 derived                               */
    float    origin_x;         /* 120 real coordinates of world (0,0,0)     */
    float    origin_y;         /* 124                                       */
    float    origin_z;         /* 128                                       */
    float    scale;            /* 132 world units per real unit             */
    int32_t  view_size;        /* 136 parallel view extent (500..50000)     */
    int32_t  pan_x;            /* 140 parallel pan (-18500..18500): vx, vz
                                  of the picture's centre, after rotation   */
    int32_t  pan_z;            /* 144                                       */
    int32_t  near_par;         /* 148 near limit, parallel (default -20000) */
    int32_t  par_lim;          /* 152 derived                               */
    int32_t  par_lim_x;        /* 156 derived                               */
    int32_t  par_lim_z;        /* 160 derived                               */
    float    units_per_pixel;  /* 164 derived                               */
    int32_t  aux1;             /* 168 host setting (default 1000)           */
    int32_t  depth_bias;       /* 172 screen depth constant (default 1000)  */
    int32_t  depth_scale;      /* 176 screen depth constant (default 50)    */
    int32_t  aux2;             /* 180 host setting (default 6)              */
    int32_t  aux3;             /* 184 host setting (default 5)              */
    int32_t  width;            /* 188 window width in pixels                */
    int32_t  height;           /* 192 window height in pixels               */
    int32_t  min_dim;          /* 196 derived                               */
    float    aspect_x;         /* 200 derived                               */
    float    aspect_z;         /* 204 derived                               */
    struct zbuffer *zbuffer;   /* 208 attached z-buffer (the host's)        */
    float    rounding[2];      /* 212 0.5 and -0.5: real-to-world rounding  */
} displist;

/*
 * Object records are `object_size` bytes each and may start at any byte
 * offset (the size is the host's choice).  The structs below describe the
 * layout; a host whose record size is a multiple of 4 may use them directly.
 */
typedef struct object_header {
    uint16_t kind;             /*  0 OBJ_TEXT, OBJ_VECTOR, OBJ_PLATE, ...   */
    uint16_t select_bits;      /*  2 host selection bits                    */
    uint16_t tag;              /*  4 host tag                               */
    uint16_t reserved;         /*  6                                        */
    int32_t  depth_key;        /*  8 larger is farther                      */
    int32_t  value1;           /* 12 host value                             */
    int32_t  value2;           /* 16 host value                             */
} object_header;

typedef struct object_plate {
    object_header head;
    int32_t vertex_count;      /* 20 0..65535                               */
    int32_t shade;             /* 24 flat shade                             */
    int32_t vertex_index[4];   /* 28 continues to the end of the record     */
} object_plate;

typedef struct object_vector {
    object_header head;
    int32_t from_index;        /* 20 the smaller point index                */
    int32_t to_index;          /* 24 the larger point index                 */
} object_vector;

typedef struct object_text {
    object_header head;
    int32_t anchor_index;      /* 20                                        */
    char    text[20];          /* 24 zero-terminated, to the record's end   */
} object_text;

/* A screen point, the layout of a GDI POINT. */
typedef struct clip_point {
    int32_t x, y;
} clip_point;

/* A point of the floating-point polygon test. */
typedef struct real_point {
    float x, y;
} real_point;

/* A clipped vertex for the z-buffer; its layout is that of `zb_vertex`. */
typedef struct clip_vertex {
    int32_t x, y;              /* screen position                           */
    int32_t depth;             /* view-space depth (vy): smaller is nearer  */
    int32_t shade;             /* mean vertex shade                         */
    int32_t extra;             /* the point's extra value                   */
    int32_t spare;             /* always 0                                  */
} clip_vertex;

/* Vertex of the z-buffer operations: x, y, depth, then three words that the
 * drawing ignores.  A `clip_vertex` array is handed over unchanged. */
typedef clip_vertex zb_vertex;

/* The software z-buffer: a colour plane and a depth plane of 32-bit cells,
 * row after row with the current `width` as row length.  Colours are stored
 * as the host gives them: no operation of this header reads a channel or an
 * alpha of them (device contexts take COLORREF 0x00BBGGRR instead; the
 * frame API of vivavoru61_frame.h reads them as 0x00RRGGBB). */
typedef struct zbuffer {
    uint32_t valid;            /* 1 once created                            */
    uint32_t *color;           /* colour plane, capacity bytes              */
    int32_t  *depth;           /* depth plane, capacity bytes               */
    uint32_t capacity;         /* bytes per plane                           */
    int32_t  width;            /* current width in pixels                   */
    int32_t  height;           /* current height in pixels                  */
    uint32_t background;       /* colour written by zbuffer_reset_color     */
} zbuffer;

/* The information record that geom_write_info stores at a file's start. */
typedef struct geom_info {
    uint32_t magic;            /* GEOM_MAGIC                                */
    int16_t  entry_count;      /* 0..32767 entries of 76 bytes              */
    uint16_t reserved;
    void    *entries;
} geom_info;

/*
 * Layout checks.  The stored forms (scene files, geometry files) are these
 * records byte for byte, so a compiler that lays them out otherwise (a packing
 * option, a different alignment) must fail here, in the host's build, rather
 * than read or write wrong bytes.  Compiled where the language has static
 * assertions (C11, C++11); define VV_NO_LAYOUT_CHECKS to leave them out.
 */
#if !defined(VV_NO_LAYOUT_CHECKS)
#  if defined(__cplusplus) && (__cplusplus >= 201103L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201103L))
#    define VV_LAYOUT_CHECK(fact) static_assert(fact, #fact)
#  elif !defined(__cplusplus) && defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#    define VV_LAYOUT_CHECK(fact) _Static_assert(fact, #fact)
#  endif
#endif
#ifdef VV_LAYOUT_CHECK
VV_LAYOUT_CHECK(sizeof(point_rec) == 52);
VV_LAYOUT_CHECK(sizeof(clip_point) == 8);
VV_LAYOUT_CHECK(sizeof(real_point) == 8);
VV_LAYOUT_CHECK(sizeof(clip_vertex) == 24);
VV_LAYOUT_CHECK(sizeof(object_header) == 20);
VV_LAYOUT_CHECK(offsetof(object_plate, vertex_index) == 28);
VV_LAYOUT_CHECK(offsetof(object_vector, to_index) == 24);
VV_LAYOUT_CHECK(offsetof(object_text, text) == 24);
VV_LAYOUT_CHECK(sizeof(object_text) == 44);
/* The display list: where references are 4 bytes it is the 220-byte scene
 * header itself, every field in its stored place; where they are 8 bytes
 * (64-bit POSIX and Windows alike) the three references are wider and every
 * other field follows in the same order. */
#  if UINTPTR_MAX == 0xFFFFFFFFu
#    define VV_AT(field, at32, at64) VV_LAYOUT_CHECK(offsetof(displist, field) == at32)
#    define VV_SIZE(record, size32, size64) VV_LAYOUT_CHECK(sizeof(record) == size32)
#  else
#    define VV_AT(field, at32, at64) VV_LAYOUT_CHECK(offsetof(displist, field) == at64)
#    define VV_SIZE(record, size32, size64) VV_LAYOUT_CHECK(sizeof(record) == size64)
#  endif
VV_AT(points, 4, 8);
VV_AT(object_count, 8, 16);
VV_AT(objects, 12, 24);
VV_AT(object_size, 16, 32);
VV_AT(aux_bits, 18, 34);
VV_AT(flags, 20, 36);
VV_AT(rot_sin, 24, 40);
VV_AT(rot_cos, 28, 44);
VV_AT(elev_sin, 32, 48);
VV_AT(elev_cos, 36, 52);
VV_AT(rot_angle, 40, 56);
VV_AT(elev_angle, 44, 60);
VV_AT(light_elev, 48, 64);
VV_AT(light_azim, 52, 68);
VV_AT(light_x, 56, 72);
VV_AT(light_y, 60, 76);
VV_AT(light_z, 64, 80);
VV_AT(light_len, 68, 84);
VV_AT(angle_flag, 72, 88);
VV_AT(lens, 76, 92);
VV_AT(reserved1, 80, 96);
VV_AT(eye_x, 84, 100);
VV_AT(eye_y, 88, 104);
VV_AT(eye_z, 92, 108);
VV_AT(dest_x, 96, 112);
VV_AT(dest_y, 100, 116);
VV_AT(dest_z, 104, 120);
VV_AT(near_persp, 108, 124);
VV_AT(persp_lim_x, 112, 128);
VV_AT(persp_lim_z, 116, 132);
VV_AT(origin_x, 120, 136);
VV_AT(origin_y, 124, 140);
VV_AT(origin_z, 128, 144);
VV_AT(scale, 132, 148);
VV_AT(view_size, 136, 152);
VV_AT(pan_x, 140, 156);
VV_AT(pan_z, 144, 160);
VV_AT(near_par, 148, 164);
VV_AT(par_lim, 152, 168);
VV_AT(par_lim_x, 156, 172);
VV_AT(par_lim_z, 160, 176);
VV_AT(units_per_pixel, 164, 180);
VV_AT(aux1, 168, 184);
VV_AT(depth_bias, 172, 188);
VV_AT(depth_scale, 176, 192);
VV_AT(aux2, 180, 196);
VV_AT(aux3, 184, 200);
VV_AT(width, 188, 204);
VV_AT(height, 192, 208);
VV_AT(min_dim, 196, 212);
VV_AT(aspect_x, 200, 216);
VV_AT(aspect_z, 204, 220);
VV_AT(zbuffer, 208, 224);
VV_AT(rounding, 212, 232);
VV_SIZE(displist, 220, 240);
VV_SIZE(zbuffer, 28, 40);
VV_SIZE(geom_info, 12, 16);
#  undef VV_AT
#  undef VV_SIZE
#  undef VV_LAYOUT_CHECK
#endif

/* ------------------------------------------------------------------------ */
/* Constants                                                                 */
/* ------------------------------------------------------------------------ */

/* displist.flags */
#define DL_PERSPECTIVE 0x01u   /* perspective view from eye_x/y/z (which the
                                  host places: they start at the world
                                  origin); parallel when clear              */
#define DL_ANGLES_SET  0x02u   /* set by displist_set_angles                 */
#define DL_FLAG_04     0x04u   /* host flag                                  */
#define DL_DEPTH_OUT   0x08u   /* also produce screen depths; 7-level shades */
#define DL_ZBUFFER     0x10u   /* draw through the attached z-buffer         */

/* object_header.kind */
#define OBJ_TEXT   1
#define OBJ_VECTOR 2
#define OBJ_PLATE  4

/* point_rec.outcode */
#define OUT_TOP    0x01
#define OUT_BOTTOM 0x02
#define OUT_LEFT   0x04
#define OUT_RIGHT  0x08
#define OUT_NEAR   0x10

/* Depth of an empty z-buffer cell; smaller depths are nearer. */
#define ZB_EMPTY_DEPTH 2147483647

/* The most vertices zbuffer_poly draws: 4 x 96, the clipped outline of a
 * plate of 96 corners (disp_clip_plate). */
#define ZB_MAX_VERTICES 384

/* First word of every geometry information file. */
#define GEOM_MAGIC 170261u

/* ------------------------------------------------------------------------ */
/* Display list: creation, settings, lifecycle                               */
/* ------------------------------------------------------------------------ */

/* Allocates a display list (malloc) with every default set (object_size 44,
 * flags 0x16, light azimuth 30 / elevation 60 with the vector (0.433012694,
 * 0.866025388, 0.25) and length 1, view_size 25000, near_par -20000,
 * near_persp 20, lens 100, window 1 x 1, depth_bias 1000, depth_scale 50,
 * aux1 1000, aux2 6, aux3 5, rounding 0.5 / -0.5) and zb as its z-buffer (may
 * be null); every other field is 0.  The scaled sines and cosines stay 0
 * until displist_set_angles, although DL_ANGLES_SET is already set.  The
 * flags include DL_ZBUFFER: displist_set_depth writes no depth key until the
 * host clears it (a device-context host, which sorts by the keys, does).
 * The default light lies behind the scene (see displist_set_light).  Null
 * when memory is short. */
VV_API displist *VV_CALL displist_create(zbuffer *zb);

/* Sets both counts to 0; with keep 0 also releases (free) the point and
 * object tables and nulls their references, with any other keep the tables
 * stay allocated for refilling.  No setting changes.  The tables released
 * are whatever the references hold: a host's static or stack table, or a
 * part of a larger block, is taken out first (its reference set to null),
 * or free is handed what it cannot release. */
VV_API void VV_CALL displist_reset(displist *dl, int32_t keep);

/* Releases the display list and its tables (not its z-buffer) and nulls *ref.
 * A null ref or a null *ref is a harmless no-op.  As displist_reset, it frees
 * whatever the table references hold: null the reference of a host's static
 * or stack table first. */
VV_API void VV_CALL displist_destroy(displist **ref);

/* Stores the window size in pixels without any test; derived fields follow
 * at the next displist_before_paint, which needs both to be positive. */
VV_API void VV_CALL displist_set_size(displist *dl, int32_t width,
                                      int32_t height);

/* Reduces both angles modulo 360 with the dividend's sign (390 -> 30,
 * -390 -> -30) and stores them with their sines and cosines as
 * trunc(v * 1000 + 0.5) in double precision, degrees taken as radians with
 * the factor 0.017453292522222223.  The half is added whatever the sign, so
 * cos 180 is -999 and sin -30 is -499.  Sets DL_ANGLES_SET, no other bit. */
VV_API void VV_CALL displist_set_angles(displist *dl, int32_t rot,
                                        int32_t elev);

/* Reports rot_angle and elev_angle and sets angle_flag to 0. */
VV_API void VV_CALL displist_get_angles(displist *dl, int32_t *rot,
                                        int32_t *elev);

/* Stores the light azimuth and elevation (degrees, not reduced) and forms
 * the vector with displist_set_light. */
VV_API void VV_CALL displist_init_light(displist *dl, int32_t azim,
                                        int32_t elev);

/* Recomputes the light vector from light_elev E and light_azim A:
 * light_y = sin E, light_x = cos E cos A, light_z = cos E sin A, each formed
 * in double precision and stored as a float, and light_len = hypot_F3 of the
 * three stored components.  The vector is in view space (x right, y away
 * from the viewer, z up) and points from the scene toward the light: a
 * plate whose front normal points along it gets the top shade.  A positive
 * elevation puts the light behind the scene, as the default 60 does (a face
 * turned toward the viewer gets the lowest shade); light from the viewer's
 * side has a negative elevation. */
VV_API void VV_CALL displist_set_light(displist *dl);

/* Copies light_x, light_y, light_z. */
VV_API void VV_CALL displist_get_light(const displist *dl, float *x, float *y,
                                       float *z);

/* Stores the real coordinates that map to world (0, 0, 0). */
VV_API void VV_CALL displist_set_origin(displist *dl, float x, float y,
                                        float z);

/* World = trunc((real - origin) * scale + rounding[real - origin < 0]) per
 * axis, the difference held as a float, the rest in double precision: with a
 * positive scale this rounds half away from zero (2.5 -> 3, -2.5 -> -3).
 * Safety: a result beyond the 32-bit range saturates to INT32_MIN or
 * INT32_MAX (infinities included), and a NaN result becomes 0. */
VV_API void VV_CALL displist_real_to_int(const displist *dl, int32_t *x,
                                         int32_t *y, int32_t *z, float rx,
                                         float ry, float rz);

/* Real = world / scale + origin, per axis, in double precision, stored as
 * floats.  Safety: while scale is 0 every axis reports its origin. */
VV_API void VV_CALL displist_int_to_real(const displist *dl, float *rx,
                                         float *ry, float *rz, int32_t x,
                                         int32_t y, int32_t z);

/* Stores the view size clamped to 500..50000 (world units). */
VV_API void VV_CALL displist_set_view_size(displist *dl, int32_t size);

/* Stores the pan, each axis clamped to -18500..18500: the view-plane
 * coordinates (vx to the right and vz up, after the rotation, in world
 * units) of the point at the picture's centre in the parallel view, not
 * world x and z. */
VV_API void VV_CALL displist_set_pan(displist *dl, int32_t pan_x,
                                     int32_t pan_z);

/* Reports pan_x and pan_z. */
VV_API void VV_CALL displist_get_pan(const displist *dl, int32_t *pan_x,
                                     int32_t *pan_z);

/* Reports eye_x, eye_y, eye_z. */
VV_API void VV_CALL displist_get_eye_loc(const displist *dl, int32_t *x,
                                         int32_t *y, int32_t *z);

/* Reports dest_x, dest_y, dest_z. */
VV_API void VV_CALL displist_get_eye_dest(const displist *dl, int32_t *x,
                                          int32_t *y, int32_t *z);

/* The parallel-view plane position (x, z) that pixel (px, py) shows:
 * x = trunc((px - (width >> 1)) * units_per_pixel) + pan_x and
 * z = trunc(((height >> 1) - py) * units_per_pixel) + pan_z, from the
 * units_per_pixel of the last displist_before_paint.  Safety: pixel offsets
 * are exact however far outside the window; a result beyond the 32-bit range
 * saturates to INT32_MIN or INT32_MAX, and a NaN units_per_pixel counts as an
 * offset of 0 (the pan alone). */
VV_API void VV_CALL displist_get_view_coord(const displist *dl, int32_t *x,
                                            int32_t *z, int32_t px,
                                            int32_t py);

/* ------------------------------------------------------------------------ */
/* Memory of the library's C runtime                                         */
/* ------------------------------------------------------------------------ */

/*
 * The library allocates with malloc and releases with free of its own C
 * runtime: the C library of the POSIX build, msvcrt.dll for both Windows
 * DLLs.  A host built by the same toolchain shares them; a host of another
 * C runtime -- a Windows host built with MSVC links the UCRT, whose heap is
 * another one -- must neither pass a block of the library to its own free
 * nor install a table of its own malloc where the library may free it (the
 * resets, the loaders and displist_destroy free the tables they find, and
 * geom_get_file_ptr frees a buffer it replaces).  These two functions are
 * that runtime's malloc and free, for every host.
 */

/* An uncleared block of bytes bytes (1 for 0) from the library's malloc, or
 * null when memory is short.  A table from here is a host's table in every
 * other respect: the library does not know its size, and a reset or loader
 * may free it. */
VV_API void *VV_CALL vv_malloc(size_t bytes);

/* Releases a block with the library's free: a buffer that geom_get_file_ptr
 * or geom_get_info returned, a block from vv_malloc, or a table of the
 * library's that the host has taken out of its display list.  A null block
 * is a harmless no-op.
 * Safety: a table or buffer that the library allocated is forgotten first,
 * as the library's own releases forget it, so no later block at its address
 * is taken for it. */
VV_API void VV_CALL vv_free(void *block);

/* ------------------------------------------------------------------------ */
/* Point table                                                               */
/* ------------------------------------------------------------------------ */

/*
 * Point and object tables do not record their capacity; the library keeps
 * the capacity of every table it allocated itself (point_init, object_init
 * and the loaders point_open, object_open, displist_open) from allocation
 * to release, and trusts every other table exactly as it is handed in.
 *
 * One bounds rule.  A host's own table -- from malloc, a static or stack
 * array, an offset into a larger block, a table inside a record of the
 * host's, a block of another C runtime -- may be installed in dl->points or
 * dl->objects or passed to any table operation; the host keeps its counts
 * and indices within it, as it keeps every other limit, and the library asks
 * no allocator about it.  (The resets, the loaders and displist_destroy
 * release whatever table they find with free, so a table that they may see
 * must come from malloc of the library's C runtime, or from vv_malloc; a
 * static or stack table, or a part of a larger block, must be taken out of
 * the display list -- its reference set to null -- before any of them.)
 * Safety: on a table the library allocated, every table operation and
 * every per-frame walk (transformation, depth keys, back-face test,
 * shading, shade distribution, clipping, scene save) stays inside it: a
 * count beyond its capacity is capped (or, for an addition or a save,
 * refused) and an index beyond it names no record.  On every table, records
 * smaller than the fields an operation touches (6 bytes for the selection
 * operations) are not visited, and a negative count visits nothing.
 * Release the library's tables through the library (the resets, the
 * loaders, displist_destroy); one freed behind its back leaves its capacity
 * recorded for the next block at that address.  Several threads may
 * allocate, use and release tables of different display lists at once.
 * The record of these capacities takes memory in proportion to the most
 * tables of the library alive at once (at most 512 bytes each on a 64-bit
 * build, 256 on a 32-bit one) and to at most the last 1024 geometry buffers
 * (geom_get_file_ptr), never to how many were made and released: a host that
 * makes and releases tables for hours holds what it held at its busiest.
 */

/* Allocates an uncleared table of n records (n x 52 bytes) into *ref and
 * returns 1, or 0 with a null *ref when memory is short or n is negative or
 * too large for the address space.  An older table is not released. */
VV_API int32_t VV_CALL point_init(point_rec **ref, int32_t n);

/* Sets *count to 0; with keep 0 also releases the table (a null *ref is
 * fine) and nulls *ref. */
VV_API void VV_CALL point_reset(point_rec **ref, int32_t *count, int32_t keep);

/* The record at index i, or null when table is null.  No bounds test on a
 * host's table; on one of the library's, null for an index beyond it. */
VV_API point_rec *VV_CALL point_get_ptr(point_rec *table, int32_t i);

/* Writes x, y, z and extra 256 into record *count (nothing else) and returns
 * its index, raising *count.  Returns 0 and adds nothing when table is null.
 * Safety: also 0 with nothing added when *count is negative or, on one of
 * the library's tables, the table is full.  A host tells a refusal from
 * index 0 by the count, which grows only on success. */
VV_API int32_t VV_CALL point_add(point_rec *table, int32_t *count, int32_t x,
                                 int32_t y, int32_t z);

/* Converts real coordinates with displist_real_to_int and appends the point
 * to dl->points with point_add, whose result it returns (0 and nothing added
 * when the table is absent or full). */
VV_API int32_t VV_CALL displist_add(displist *dl, float x, float y, float z);

/* Adds shade to shade_sum and 1 to shade_count of the points indices[0] to
 * indices[n - 1], in order (an index listed twice counts twice).  Nothing
 * for a null table or n <= 0.  Safety: a negative index, and on one of the
 * library's tables an index beyond it, is skipped. */
VV_API void VV_CALL point_distribute(point_rec *table, const int32_t *indices,
                                     int32_t n, int32_t shade);

/* Zeroes shade_sum and shade_count of records 0 .. n - 1 and nothing else.
 * Nothing for a null table.  Safety: stops at the end of one of the
 * library's tables. */
VV_API void VV_CALL point_reset_shade(point_rec *table, int32_t n);

/* ------------------------------------------------------------------------ */
/* Object table                                                              */
/* ------------------------------------------------------------------------ */

/* Allocates an uncleared table of n records of size bytes into *ref and
 * returns 1, or 0 with a null *ref when memory is short or n or size is
 * negative or n x size too large for the address space.  An older table is
 * not released.  Pass the display list's object_size. */
VV_API int32_t VV_CALL object_init(void **ref, int32_t n, int32_t size);

/* Sets *count to 0; with keep 0 also releases the table (a null *ref is
 * fine) and nulls *ref. */
VV_API void VV_CALL object_reset(void **ref, int32_t *count, int32_t keep);

/* The record at index i of size bytes, or null when table is null.  No
 * bounds test on a host's table; on one of the library's, null for a
 * record beyond it. */
VV_API void *VV_CALL object_get_ptr(void *table, int32_t i, int32_t size);

/*
 * The generators write record *count of the table: kind (its low 16 bits),
 * select_bits 0, value1, value2 and the kind's tail, and nothing else of the
 * record (depth_key and a plate's shade keep what the slot held).  They
 * return the record's index and raise *count, or return 0 with nothing
 * changed when refused; a host tells a refusal from index 0 by the count.
 * Safety: besides the refusals named below, a record is refused when
 * *count is negative, when it would not lie wholly inside one of the
 * library's tables (the table is full), or when size is too small for the
 * kind's tail: a plate
 * of m vertices needs 28 + 4 m bytes (at most 4 in the default 44), a vector
 * 28, a text of L characters 25 + L (at most 19 in 44).  Nothing is cut.
 */

/* Appends a text record anchored at point anchor, the text copied with its
 * zero byte from offset 24; the tag is left as the slot held it.  Refused:
 * null table, anchor -1, a text too long for size.  Safety: a null text is
 * stored as the empty text. */
VV_API int32_t VV_CALL object_gen_text(void *table, int32_t *count,
                                       int32_t size, int32_t value1,
                                       int32_t anchor, const char *text,
                                       int32_t value2, int32_t kind);

/* Appends a plate of m = the low 16 bits of n vertices (65540 counts as 4),
 * copying indices[0 .. m - 1] unchanged (-1 included) and setting its tag to
 * the low 16 bits of tag.  Refused: null table, more vertices than size
 * holds. */
VV_API int32_t VV_CALL object_gen_plate(void *table, int32_t *count,
                                        int32_t size, int32_t value1,
                                        const int32_t *indices, int32_t n,
                                        int32_t value2, int32_t kind,
                                        int32_t tag);

/* Appends a vector between points a and b, the smaller index (signed) first,
 * so either direction gives the same record; the tag is left as the slot held
 * it.  Refused: null table, a or b equal to -1, size below 28. */
VV_API int32_t VV_CALL object_gen_vector(void *table, int32_t *count,
                                         int32_t size, int32_t value1,
                                         int32_t a, int32_t b, int32_t value2,
                                         int32_t kind);

/* Clears the mask bits (the low 16 bits of mask; 1 when those are 0) in
 * select_bits of the records whose kind equals the low 16 bits of kind:
 * records 0 .. count - 1 for start -1, else only record start (count is not
 * consulted then).  Nothing for a null table.  Safety: records beyond one of
 * the library's tables, and a negative start or size, are not visited. */
VV_API void VV_CALL object_clear_bit(void *table, int32_t count, int32_t size,
                                     int32_t start, int32_t kind,
                                     int32_t mask);

/* Lists in out, in increasing order and at most room of them, the indices of
 * the records 0 .. count - 1 whose kind equals the low 16 bits of kind and
 * whose select_bits share a bit with the mask (the low 16 bits of mask; 1
 * when those are 0); returns how many it stored.  0 for a null table.
 * Safety: with room below 1 nothing is written and 0 returned; records
 * beyond one of the library's tables are not visited. */
VV_API int32_t VV_CALL object_get_selected(const void *table, int32_t count,
                                           int32_t size, int32_t *out,
                                           int32_t room, int32_t kind,
                                           int32_t mask);

/* Sets the tag of records 0 .. count - 1 to the tag of the same record of
 * source, a second table of the same record size that the host keeps at
 * least count records long.  Nothing else changes; nothing for a null table.
 * Safety: stops at the end of one of the library's tables. */
VV_API void VV_CALL object_set_selected_char(void *table, int32_t count,
                                             int32_t size, const void *source);

/* Sets the tag of record i to values[i] for i < count, nothing else.  Nothing
 * for a null table.  Safety: stops at the end of one of the library's
 * tables. */
VV_API void VV_CALL object_set_selected_int(void *table, int32_t count,
                                            int32_t size,
                                            const uint16_t *values);

/* ------------------------------------------------------------------------ */
/* Z-buffer surface                                                          */
/* ------------------------------------------------------------------------ */

/* Bytes per plane for the current screen: (width + 4, at least 800) x
 * (height + 4, at least 600) x 4.  The screen is the primary screen's size
 * (GetSystemMetrics) in the Windows DLL and the size given to
 * platform_set_screen_size (default 1920 x 1080) in the POSIX build.
 * Width and height always belong to one setting: the POSIX size is one
 * atomic word, and the Windows DLL asks for the width again after the
 * height, repeating both when a mode change fell between them.
 * zbuffer_create sizes its planes for the screen alone; zbuffer_init sizes
 * them for the screen or for the window it is asked for, whichever needs
 * more.  A window later set larger than the planes hold (by
 * displist_before_paint) is neither cleared nor drawn, without an error,
 * until zbuffer_init is asked for it.
 * Safety: a screen whose plane size does not fit in 32 bits gives 0. */
VV_API uint32_t VV_CALL zbuffer_get_size(void);

/* Allocates a z-buffer record with both planes of zbuffer_get_size bytes
 * (not cleared); valid is 1, capacity the plane size, and width, height and
 * background are 0 until zbuffer_init sets them.  Returns null when the
 * record cannot be allocated.  Safety: when a plane cannot be allocated (or
 * the plane size is 0) it frees what it allocated and returns null, so a
 * z-buffer of the library always has both planes. */
VV_API zbuffer *VV_CALL zbuffer_create(void);

/* Frees the planes (each only if present) and the record and nulls *ref; a
 * null *ref (or a null ref) is a no-op. */
VV_API void VV_CALL zbuffer_destroy(zbuffer **ref);

/* Writes background into the first width x height colour cells; cells
 * beyond are left as they are, and a width or height of 0 clears nothing.
 * Safety: when width or height is negative, or width x height cells do not
 * fit in capacity bytes, nothing is written; an absent plane is skipped.
 * The same holds for both resets below and for every drawing operation. */
VV_API void VV_CALL zbuffer_reset_color(zbuffer *zb);

/* Writes ZB_EMPTY_DEPTH into the first width x height depth cells. */
VV_API void VV_CALL zbuffer_reset_depth(zbuffer *zb);

/* zbuffer_reset_color, then zbuffer_reset_depth. */
VV_API void VV_CALL zbuffer_reset(zbuffer *zb);

/* Creates the z-buffer when zb is null, or replaces it (freeing the old
 * record, whose pointer is then dead) when its capacity is smaller than the
 * planes now needed: zbuffer_get_size, or the bytes the same rule gives for
 * a screen of width x height ((width + 4, at least 800) x (height + 4, at
 * least 600) x 4) when that is more.  A record at least as large is kept.
 * Then sets width, height and background and clears both planes.  Returns
 * the z-buffer to use from now on (store it in every display list that
 * draws into it), or null.
 * Safety: the record returned always holds its width x height cells: a
 * window larger than the screen (a picture rendered off-screen, a Windows
 * service or CI host on a small desktop) gets planes of its own size, never
 * a record claiming more than its planes hold.  A window whose planes would
 * not fit in 32 bits, a screen whose planes would not, or a new record that
 * cannot be allocated returns null and leaves zb, its planes and its fields
 * as they were (keep the old pointer until the result is not null).  A
 * negative width or height asks for no cells: it is stored with planes for
 * the screen, and nothing is cleared or drawn. */
VV_API zbuffer *VV_CALL zbuffer_init(zbuffer *zb, int32_t width,
                                     int32_t height, uint32_t background);

/* ------------------------------------------------------------------------ */
/* One frame: set-up, transformation, visibility, depth keys, shading        */
/* ------------------------------------------------------------------------ */

/* Call once per frame, before any transformation: derives min_dim, the
 * aspect factors, par_lim, persp_lim_x/z, units_per_pixel and par_lim_x/z
 * from width, height, view_size and lens (aspect_x, aspect_z and
 * units_per_pixel are stored as 32-bit floats before later steps use them:
 * a 10 x 7 window has persp_lim_x 69).  With DL_ZBUFFER it copies width and
 * height into the attached z-buffer and clears it with zbuffer_reset;
 * without the flag the z-buffer is not touched.
 * Safety: with DL_ZBUFFER but no z-buffer attached the z-buffer step is
 * skipped.  A window whose cells do not fit the z-buffer's planes (or a
 * negative size) is stored in the z-buffer, which then clears and draws
 * nothing until the window fits again.  A width, height or smaller side of
 * 0 gives 0 for the real quotients that would divide by it, and every
 * integer division by 0 gives 0, so no window size or setting faults. */
VV_API void VV_CALL displist_before_paint(displist *dl);

/* Projects a view-space point (vx, vy depth, vz) to the screen, with the
 * view centre at (width >> 1, height >> 1) and each quotient truncated
 * toward the centre.  Writes the screen depth into *sz only when DL_DEPTH_OUT
 * is set: parallel view ((10000 - vy) scaled, growing toward the viewer),
 * perspective view (vy scaled, growing with the distance).  The host keeps
 * vy >= near_persp > 0 in the perspective view.
 * Safety: *sz is never touched without DL_DEPTH_OUT, nor when sz is null.
 * Products are formed in 64 bits, so every result that fits 32 bits is
 * exact; a result beyond is clamped to the i32 range.  A zero divisor
 * (vy x 200 = 0, view_size 0, a depth divisor of 0) gives a quotient of 0:
 * the point lands on the centre, the depth is 0. */
VV_API void VV_CALL disp_clipGetScreenCoors(const displist *dl, int32_t *sx,
                                            int32_t *sy, int32_t *sz,
                                            int32_t vx, int32_t vy,
                                            int32_t vz);

/* Rotates the point's world position into view space (about the eye in the
 * perspective view, about the world origin and then panned in the parallel
 * view), each line truncated by / 1000 on its own.  The eye is the host's to
 * place, in world units: left at the origin where displist_create puts it, a
 * scene around the origin is seen from inside (often one flat colour).  It
 * stands back from the scene against the view direction, which in world
 * space is (cos e sin r, cos e cos r, -sin e) for rotation r and elevation
 * e.  Stores vx, vy, vz and the
 * outcode; for outcode 0 projects it into sx, sy (and sz with
 * DL_DEPTH_OUT), otherwise sets sx = sy = -1 and leaves sz alone.  The
 * record need not belong to the display list.  Needs a displist_before_paint
 * with the current window, view size and lens.
 * Safety: products and sums are formed in 64 bits, so every value that fits
 * the 32-bit computation is exact; a view coordinate beyond the i32 range
 * is clamped to it (a far-off point stays far off, on its side). */
VV_API void VV_CALL displist_transform_point(const displist *dl,
                                             point_rec *pt);

/* displist_transform_point on points 0 .. point_count - 1 of the display
 * list, in order.  Does nothing when the display list has no point table. */
VV_API void VV_CALL displist_transform_point_all(displist *dl);

/* Screen position of a world point: 1 and (*sx, *sy) written when it is
 * inside the view volume, else 0 and nothing written.  The point table is
 * not touched. */
VV_API int32_t VV_CALL displist_get_screen_coord(const displist *dl,
                                                 int32_t *sx, int32_t *sy,
                                                 int32_t x, int32_t y,
                                                 int32_t z);

/*
 * Plate records handed to the three operations below may come from a scene
 * file.  The display list's object_size is taken as the size of every record
 * (also of a plate passed by reference), and a record is read only within it:
 * a plate of object_size bytes holds at most (object_size - 28) / 4 vertex
 * indices, at most 16376 in the largest record.  An index names a point when
 * it is at least 0 and below point_count.
 */

/* 1 when the plate's front side faces the viewer, else 0.  With P0, P1, P2 the
 * points of its first three vertices, A = P1 - P0, B = P1 - P2 and the normal
 * N = A x B over (vx, vy, vz): the parallel view sees the plate when Ny < 0,
 * the perspective view when N . P0 < 0.  An edge-on plate or collinear first
 * vertices (0) are not visible.  Only the DL_PERSPECTIVE flag is read of the
 * settings.  So a plate's front is the side from which its vertices run
 * clockwise as the viewer sees them on the screen: a closed mesh listed
 * counter-clockwise seen from outside (the habit of most mesh formats) must
 * be reversed, or culling keeps exactly the inside faces.
 * Safety: the sign of Ny and of N . P0 is exact for every 32-bit view
 * coordinate (the differences need 33 bits, N . P0 about 101), where a 32-bit
 * computation would wrap and turn front faces round once edge length squared
 * times distance passes about 2^31; wherever that computation does not wrap
 * the result is the same.
 * Safety: 0, reading nothing outside the record or the point table, when dl,
 * plate or the point table is null, the plate has fewer than three vertices
 * or a vertex_count its record cannot hold, or one of its first three indices
 * names no point. */
VV_API int32_t VV_CALL displist_IsVisible(const displist *dl,
                                          const void *plate);

/* Writes the depth key of every text, vector and plate, larger farther.  The
 * perspective view keys by squared distance from the eye, the parallel view by
 * the depth vy, of the text's anchor, of the vector's midpoint (each component
 * the sum of the ends shifted right by one bit: -7 gives -4) or of the mean of
 * the plate's vertices (each sum divided by vertex_count, truncating: -7 / 2
 * gives -3).  Records of any other kind keep their keys.  Does nothing with
 * DL_ZBUFFER set.
 * Safety: sums and squares are formed whole, never wrapping, so keys keep the
 * order of distances: a perspective key is the exact squared distance while
 * that is at most INT32_MAX (a distance below 46341 units) and INT32_MAX
 * beyond, and a parallel key is the exact midpoint or mean depth; wherever
 * 32-bit sums and squares would not wrap the keys are the same.
 * Safety: a record whose key cannot be formed keeps its key: a plate with
 * vertex_count 0 (no vertex to average over), a negative one or one its record
 * cannot hold, an anchor, end or vertex index that names no point, a text or
 * vector record too small for its tail.  Nothing is done when dl, the point
 * table or the object table is null, or object_size is below 20. */
VV_API void VV_CALL displist_set_depth(displist *dl);

/* Gives the plate a flat shade from the light and adds it to its vertices.
 * The normal of the back-face test, formed in double precision from the same
 * exact integer edges (33-bit differences, never wrapped), each component
 * stored as a float, and the light vector give the cosine
 * c = N . light / (hypot_F3(N) x light_len), 0 when either length is 0,
 * clamped to 1.0 from above only.  The shade is first + trunc((count - 1)
 * x c), at least first, so first .. first + count - 1; with DL_DEPTH_OUT it is
 * 1 + trunc(6 c), at least 1, and first and count are ignored.  It is stored in
 * the plate's shade and passed to point_distribute with the plate's vertex
 * list, so each listed vertex, in order, adds it to shade_sum and counts it.
 * Safety: a plate whose edges need more than 32 bits is shaded from its
 * exact normal, so it is lit as the side that displist_IsVisible sees; where
 * no edge wraps in 32 bits the shade is the same as from 32-bit edges.
 * Safety: a plate without a normal (fewer than three vertices, one of the
 * first three indices naming no point, or a null point table) gets c = 0, the
 * lowest shade, and its vertices still receive it; a listed index that
 * names no point (negative, or not below point_count) receives nothing; a
 * plate whose vertex_count is negative or
 * more than its record holds gets the lowest shade and no vertex is touched;
 * a record too small for a shade (object_size below 28), a null dl or plate:
 * nothing is written. */
VV_API void VV_CALL displist_shade_plate(displist *dl, void *plate,
                                         int32_t first, int32_t count);

/* ------------------------------------------------------------------------ */
/* Clipping                                                                  */
/* ------------------------------------------------------------------------ */

/* Clips the polygon (closed != 0) or open line of count transformed points
 * against the top, bottom, left, right and near planes of the view volume
 * (the side planes lie 10 % of the half window beyond its edges) and writes
 * the visible part as screen points, in input order; depths receives a
 * screen depth per point when DL_DEPTH_OUT is set.  Returns the number of
 * points written, at most 4 x count; the output arrays need that room.  0
 * when nothing is visible, also when every point lies beyond one and the
 * same plane (nothing is written then).  Points needing no cut are copied
 * from their stored sx, sy (and sz), not projected again; a cut polygon may
 * start at another vertex than its input.  An edge whose cut has a zero
 * denominator gets no cut point, which can leave a single vertex.
 * Safety: returns 0 and writes nothing for a null display list, list or
 * output, a count of 0 or less or above 268435455, a null entry in the
 * list, and a working list that cannot be allocated.  depths is never
 * touched without DL_DEPTH_OUT, nor when it is null.
 * The cuts are computed in 64 bits: exact wherever the 32-bit computation
 * fits, and long edges of far-off points (products N x delta past 32 bits)
 * are still cut at the right place; a coordinate beyond the i32 range is
 * clamped.  A strongly non-convex polygon is clipped exactly however much
 * room its cuts need on the way; one whose clipped outline would have more
 * than 4 x count vertices is dropped (0, nothing written) rather than cut
 * short into another shape. */
VV_API int32_t VV_CALL disp_clipObject(const displist *dl,
                                       point_rec *const *points,
                                       int32_t count, clip_point *out,
                                       int32_t *depths, int32_t closed);

/* As disp_clipObject, with z-buffer vertices: depth is the view depth vy,
 * shade the point's shade_sum / shade_count (0 for a count of 0), extra the
 * point's extra, spare 0; shade and extra are interpolated at cuts. */
VV_API int32_t VV_CALL disp_clipObject_slow(const displist *dl,
                                            point_rec *const *points,
                                            int32_t count, clip_vertex *out,
                                            int32_t *depths, int32_t closed);

/* Clips a plate record as a closed polygon through disp_clipObject, its
 * points looked up in the display list's point table.  The plate clipping
 * gathers the point references in a table of 96 on the stack.
 * Safety: a plate of more than 96 vertices gets a table from the heap for the
 * call (0 when that cannot be allocated).  Returns 0 and writes nothing for
 * a null display list or plate, a display list without a point table, a
 * vertex_count of 0 or less or more than a record of object_size bytes
 * holds ((object_size - 28) / 4), and a vertex index that is negative or
 * not below point_count.  A record of object_size below 32, which holds no
 * vertex index, is passed over before its vertex_count is read: a plate
 * record too small for the count (20 to 23 bytes, which a scene file may
 * hold) is never read past its end. */
VV_API int32_t VV_CALL disp_clip_plate(const displist *dl, const void *plate,
                                       clip_point *out, int32_t *depths);

/* Clips a vector record as the open line from its from_index point to its
 * to_index point, through disp_clipObject.
 * Safety: returns 0 and writes nothing for a null display list or vector,
 * a display list without a point table, an object_size below 28 (a record
 * too small for a vector's indices) and an index that is negative or not
 * below point_count. */
VV_API int32_t VV_CALL disp_clip_vector(const displist *dl,
                                        const void *vector, clip_point *out,
                                        int32_t *depths);

/* disp_clip_plate through disp_clipObject_slow. */
VV_API int32_t VV_CALL disp_clip_plate_slow(const displist *dl,
                                            const void *plate,
                                            clip_vertex *out,
                                            int32_t *depths);

/* disp_clip_vector through disp_clipObject_slow. */
VV_API int32_t VV_CALL disp_clip_vector_slow(const displist *dl,
                                             const void *vector,
                                             clip_vertex *out,
                                             int32_t *depths);

/* ------------------------------------------------------------------------ */
/* Drawing                                                                   */
/* ------------------------------------------------------------------------ */

/* Fills the polygon of count points into the device context with a solid
 * brush of color (0x00BBGGRR, used as PALETTERGB: the context's palette
 * supplies the nearest colour).  On Windows the fill mode is the one the
 * host's context has (ALTERNATE unless the host called SetPolyFillMode: the
 * context is the host's); the POSIX device context always fills in
 * alternate mode.  With outline 0 no
 * outline is drawn and the right and bottom boundaries stay unfilled, as GDI
 * fills; with a nonzero outline the context's current pen draws it.  The
 * steps are GDI's: CreateSolidBrush, SelectObject, GetStockObject(NULL_PEN)
 * and SelectObject when outline is 0, Polygon, then the old brush selected
 * again, the new one deleted and the old pen selected again, so the context
 * keeps the brush and pen it had.  When the brush cannot be created or
 * selected (a null dc) nothing is drawn.  On POSIX dc is the library's device
 * context of vivavoru61_platform.h and draws the same pixels.
 * Safety: a null points array draws nothing, on both platforms. */
VV_API void VV_CALL displist_draw_plate(vv_dc dc, const clip_point *points,
                                        int32_t count, uint32_t color,
                                        int32_t outline);

/* Scan-converts the closed polygon verts[0..count-1] (screen x, y and a
 * depth per vertex; the other three words of each vertex are not read) into
 * the z-buffer in fill_color, with the depth interpolated along the edges
 * and across every span; a pixel is written only where the polygon is
 * strictly nearer than the stored depth.  Rows ymin to ymax - 1 are drawn,
 * spans from the left crossing to the right one, both included; crossings
 * are paired in x order (even-odd).  Lines and spans off the surface are
 * clipped, the depth of a clipped span continuing as if unclipped.
 * The work tables live on the stack for up to 16 vertices; a larger polygon
 * uses tables of the calling thread, allocated by its first such polygon
 * and released when the thread ends.
 * Safety: at most ZB_MAX_VERTICES (384) vertices (the plate clipper's
 * output for a plate of 96); a call with more, with count below 1, with null verts or zb, or on a
 * z-buffer with an absent plane or whose width x height cells do not fit
 * its capacity draws nothing, and so does a polygon of more than 16
 * vertices when the thread's tables cannot be allocated.  x and depth
 * differences beyond 32767, which the 16.16 arithmetic cannot step in 32
 * bits, are stepped exactly in 64 bits; no vertex value, up to the ends of
 * the 32-bit range, can make it write outside the planes. */
VV_API void VV_CALL zbuffer_poly(zbuffer *zb, const zb_vertex *verts,
                                 int32_t count, uint32_t fill_color);

/* As zbuffer_poly, with the outline drawn in border_color, at least one
 * pixel wide, and the interior in fill_color; rows ymin to ymax are drawn
 * and span ends are excluded.  Same limits and safety as zbuffer_poly. */
VV_API void VV_CALL zbuffer_poly_border(zbuffer *zb, const zb_vertex *verts,
                                        int32_t count, uint32_t fill_color,
                                        uint32_t border_color);

/* Mask mode: walks the polygon like zbuffer_poly (border 0) or
 * zbuffer_poly_border (border nonzero) but changes only pixels where the
 * polygon lies strictly behind the stored depth: there the colour becomes
 * (colour & mask) | fill_color inside and colour & mask on the outline, and
 * the polygon's depth is stored.  Span ends are excluded in both forms, and
 * on a freshly cleared z-buffer nothing changes.  Same limits and safety as
 * zbuffer_poly. */
VV_API void VV_CALL zbuffer_poly_border_and_mask(zbuffer *zb,
                                                 const zb_vertex *verts,
                                                 int32_t count,
                                                 uint32_t fill_color,
                                                 int32_t border,
                                                 uint32_t mask);

/* Draws the chain verts[0] to verts[count-1] (closed back to verts[0] when
 * closed is nonzero) one pixel wide in line_color, both ends of every
 * segment included, with the depth interpolated along each segment and
 * every pixel nearer-wins; where segments meet, the nearer write stays.
 * Pixels off the surface are skipped one by one.  Uses no shared state.
 * Safety: count below 1, null verts or zb, or a z-buffer that zbuffer_poly
 * would refuse draws nothing; depth differences beyond 32767 are stepped
 * exactly in 64 bits, and stretches of a segment off the surface are
 * skipped without being walked, so a segment across the whole 32-bit range
 * costs no more than one across the surface. */
VV_API void VV_CALL zbuffer_poly_line(zbuffer *zb, const zb_vertex *verts,
                                      int32_t count, uint32_t line_color,
                                      int32_t closed);

/* ------------------------------------------------------------------------ */
/* Scene files                                                               */
/* ------------------------------------------------------------------------ */

/*
 * A scene is one run of bytes at the handle's current position: the 220-byte
 * header (the display list field by field at the offsets of the record's
 * 32-bit layout, little-endian, on every build), then the point block (an
 * i32 count P and P records of 52 bytes), then the object block (an i32
 * count O and O records of object_size bytes, S below), 228 + 52 P + S O
 * bytes in all.  The records are stored as they lie in memory, per-frame
 * results included.  The header's three reference slots (offsets 4, 12 and
 * 208) are never read back; files of earlier versions hold the low 32 bits
 * of the writer's references there.  A scene written by one build loads in
 * every other.
 * Safety: the saves store 0 in the reference slots, never an address of
 * the writing process, so the same scene gives the same bytes in every run
 * and on every build.
 *
 * Every stored field is little-endian, also on a big-endian build, which
 * turns each field around on its way in and out.  Safety: what a field is
 * follows from the record's kind: the point fields, the object header, a
 * plate's 32-bit words to the end of its record, a vector's two indices, a
 * text's anchor.  Bytes the library gives no meaning to (a text's
 * characters, the rest of a vector or text record, the bytes past a plate's
 * last whole word, everything after the header of any other kind) are
 * stored as they lie in memory, on every build, and so are the bytes of a
 * field that a record too small for it cuts off.
 *
 * The library reads and writes only consecutive bytes at the handle's
 * position (the host may keep data of its own before and after a scene); it
 * never opens, positions or closes the handle.  Transfers go on after short
 * reads and writes (and, on POSIX, interrupted calls).
 *
 * A block holds records of any size from 0 bytes on, as many as keep its
 * size 4 + count x size a positive i32 (a records part of at most 2^31 - 5
 * bytes); a block with count 0 is valid whatever the record size, and is
 * written and read as its 4-byte count alone.  The saves and the loaders
 * accept exactly the same blocks, so every scene the library writes it can
 * read back.
 *
 * Safety: a failed or short write is lost data and returns 0; the saves do
 * not report success for a scene that did not reach the file.  The saves
 * refuse (0, nothing written) a negative count, a negative record size with
 * records, a block whose size would overflow 32 bits, a null table with
 * records (records of 0 bytes too, which the loaders give a table), and a
 * count beyond one of the library's tables.  A failed read never leaves a
 * half-loaded scene, nor a table lost: see displist_open and point_open.
 */

/* Writes the header, the point block and the object block.  Returns
 * 4 + object_count x object_size; 0 when dl is null or a block is refused
 * (nothing is written then), and 0 when any write fails or comes up short
 * (the scene is then incomplete in the file). */
VV_API int32_t VV_CALL displist_save(const displist *dl, vv_file file);

/* Reads a scene into dl, replacing its tables (the old ones are freed) and
 * every setting except its z-buffer reference; the tables get exactly the
 * stored counts (null references for 0).  Returns 4 + O x S of the scene
 * read.
 * Safety: any stored object_size loads, also one too small for the records'
 * tails, so that every scene the library wrote loads; the drawing
 * operations pass over such records as over any record too small for its
 * kind (see displist_IsVisible, displist_set_depth and the clipping).  The
 * whole scene is read before dl changes.  On a short read anywhere (inside
 * the header or a block), a negative count, or a block larger than
 * 2^31 - 5 bytes, than the file holds or than memory allows, it returns 0
 * and dl keeps its settings, tables, counts and z-buffer.  A regular file's
 * remaining length is checked before
 * anything is allocated; from a pipe or other stream the records are read in
 * chunks of growing size (from 1 MiB), so a count claiming more than arrives
 * never allocates much more than what did.  The bytes consumed by a failed
 * call are not put back.  0 for a null dl, without a transfer. */
VV_API int32_t VV_CALL displist_open(displist *dl, vv_file file);

/* Writes a point block (count, records); returns 4 + count x 52, or 0 when
 * the block is refused or a write fails. */
VV_API int32_t VV_CALL point_save(const point_rec *table, int32_t count,
                                  vv_file file);

/* Reads a point block into a new table of exactly the count read (null for
 * 0), then frees the old *ref and stores the new table and the count read;
 * returns 4 + 52 x the count read.
 * Safety: on failure (as displist_open) returns 0 and leaves *ref, its table
 * and *count as they were: the block goes into a new table, which replaces
 * the old one only once it is whole, so a short or damaged file never costs
 * the host its table (and never leaves a count claiming records that were
 * not read). */
VV_API int32_t VV_CALL point_open(point_rec **ref, int32_t *count,
                                  vv_file file);

/* Writes an object block of records of size bytes; returns 4 + count x
 * size, or 0 when the block is refused or a write fails. */
VV_API int32_t VV_CALL object_save(const void *table, int32_t count,
                                   int32_t size, vv_file file);

/* Reads an object block of records of size bytes into a new table of
 * exactly the count read (null for 0), then frees the old *ref and stores the
 * new table and the count read; returns 4 + size x the count read.
 * Safety: on failure (as displist_open, a negative size with records
 * included) returns 0 and leaves *ref, its table and *count as they were,
 * as point_open does. */
VV_API int32_t VV_CALL object_open(void **ref, int32_t *count, int32_t size,
                                   vv_file file);

/* ------------------------------------------------------------------------ */
/* Geometry information files                                                */
/* ------------------------------------------------------------------------ */

/*
 * Numbered geometry files are named dir + prefix + number + ".dba", the
 * number with at least four digits ("data/" and 7 give data/geom0007.dba);
 * with a file name the name is dir + name and prefix and number are unused.
 * The directory text is used as it stands (the caller supplies its trailing
 * separator).  A geometry file is one whose first 4 bytes hold GEOM_MAGIC
 * (15 99 02 00); the library never makes a file valid by itself.
 *
 * Safety: a composed name longer than 259 characters (the 260-character
 * buffer with its zero) is refused: geom_get_file returns VV_INVALID_FILE,
 * geom_get_file_ptr and geom_get_info null, geom_write_info -1, and no file
 * is touched, where cutting the name short would open another file.
 */

/* Stores the first 4 characters of prefix ("geom" for null; an empty text
 * stores the empty text, which numbered names then replace by "geom") as the
 * prefix of numbered names, and returns the stored text, which belongs to the
 * library.  The prefix is one value for all callers of the process, held as
 * one atomic word: a name composed while another thread sets it uses the
 * whole old or the whole new prefix.
 * Safety: the returned text is the calling thread's own copy of what this
 * call stored, unchanged until the thread's next geom_set_prefix (it stays
 * readable while other threads set other prefixes) and released when the
 * thread ends; null, with the prefix stored all the same, when memory for
 * that copy is short. */
VV_API const char *VV_CALL geom_set_prefix(const char *prefix);

/* Opens the named file for reading and writing, shared with other readers
 * and writers, creating it empty when it does not exist (the empty file
 * stays).  Returns the open handle positioned at offset 0 when the file
 * begins with GEOM_MAGIC; otherwise closes it and returns VV_INVALID_FILE.
 * The caller closes the handle (CloseHandle, close). */
VV_API vv_file VV_CALL geom_get_file(const char *dir, int32_t number,
                                     const char *name);

/* Reads the whole file, or its first 64 bytes when header_only is nonzero,
 * and returns the buffer holding them.  A buffer handed in (from malloc of
 * the library's C runtime, or vv_malloc) is reused when *size says it holds
 * the amount; otherwise, and always when size is null, it is freed, *size
 * (when given) set to the amount and a new buffer of exactly the amount
 * allocated.  The file is opened for reading
 * only: a missing file is not created.  Null when the file cannot be opened
 * or lacks the magic (buffer and *size left alone), when it is empty, when
 * memory is short, and when fewer bytes than the amount can be read (the
 * destination buffer, also the caller's, is then freed).  The caller frees
 * the result with free (vv_free on a host of another C runtime).
 * Safety: a buffer handed in without a size is replaced like one whose
 * *size is too small, never written: nothing else tells its size.  A buffer
 * that this function or geom_get_info returned is reused only when it was
 * also allocated for at least the amount, whatever *size claims; a smaller
 * one is replaced.  (The host frees these buffers without telling the
 * library, so it remembers the last 1024 it returned; an older one is taken
 * at *size, as a buffer of the host's.)  No allocator is asked about any
 * other buffer.
 * Safety: a read never changes the folder: where geom_get_file would create
 * a missing file, this function and geom_get_info leave it missing. */
VV_API void *VV_CALL geom_get_file_ptr(const char *dir, int32_t number,
                                       const char *name, int32_t header_only,
                                       void *buffer, uint32_t *size);

/* geom_get_file_ptr of the whole file into a new buffer: the file's bytes
 * in a malloc'd buffer the caller frees (free or vv_free), or null (and a
 * missing file is not created). */
VV_API void *VV_CALL geom_get_info(const char *dir, int32_t number,
                                   const char *name);

/* Writes the 12-byte header (magic, entry_count, reserved as little-endian
 * u32, i16, u16, then a 32-bit slot stored as 0, where the entries pointer
 * lies in a 32-bit record) and entry_count entries of 76 bytes at the start
 * of the file; later bytes of the file stay as they were.  The file is
 * opened as geom_get_file opens it (a missing one is created empty, then
 * refused).  -1 when the file cannot be opened or lacks the magic; 1 when
 * everything was written and the file closed; 0 when a write or the close
 * failed.
 * Safety: a write that fails or comes up short returns 0 (lost data is never
 * reported as success).  A null info, a negative entry_count, or null entries
 * with a positive count return 0 before any file is opened: nothing is
 * written, and no file is created.
 * Safety: the entries slot is 0 and never the writer's address, so the same
 * record gives the same file in every run and on every build. */
VV_API int32_t VV_CALL geom_write_info(const char *dir, int32_t number,
                                       const char *name,
                                       const geom_info *info);

/* ------------------------------------------------------------------------ */
/* Geometry utilities                                                        */
/* ------------------------------------------------------------------------ */

/* The integer nearest to the square root of a: r + 1 when a - r*r > r for
 * r = floor(sqrt(a)), else r.  Never exceeds 65536; a negative int passed in
 * is read as its unsigned pattern (-1 gives 65536).  An integer routine of
 * shifts, ORs, comparisons and subtractions only, for hosts without (or
 * avoiding) floating point: it stays so, although a rounded double root would
 * be faster where a floating-point unit exists. */
VV_API int32_t VV_CALL sqrt_int(uint32_t a);

/* sqrt_int of x*x + y*y formed modulo 2^32: exact while the true sum is below
 * 2^32 (all |x|, |y| <= 46340), wrapped beyond. */
VV_API int32_t VV_CALL hypot_int(int32_t x, int32_t y);

/* sqrt_int of x*x + y*y + z*z formed modulo 2^32. */
VV_API int32_t VV_CALL hypot_int_3d(int32_t x, int32_t y, int32_t z);

/* sqrt((x*x + y*y) + z*z) in double precision, returned as a float. */
VV_API float VV_CALL hypot_F3(float x, float y, float z);

/* Even-odd test of p against the polygon of the low 16 bits of count
 * (read as signed) vertices; no special boundary treatment.  1 inside,
 * 0 outside or when that count is 0 or less. */
VV_API int32_t VV_CALL PtInPoly(clip_point p, const clip_point *verts,
                                int32_t count);

/* Even-odd test with boundary handling: a point on a horizontal or vertical
 * edge returns edge_result at once; with a nonzero edge_result a crossing
 * exactly at p counts as lying to its left.  0 for count <= 0. */
VV_API int32_t VV_CALL point_in_polygon_int(clip_point p,
                                            const clip_point *verts,
                                            int32_t count,
                                            int32_t edge_result);

/* The same test on 32-bit floats; the crossing abscissa is formed in double
 * precision and rounded to float before it is compared. */
VV_API int32_t VV_CALL point_in_polygon(real_point p, const real_point *verts,
                                        int32_t count, int32_t edge_result);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* VIVAVORU61_H */
