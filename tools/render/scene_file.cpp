// SPDX-License-Identifier: MIT
#include "scene_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

#include "errors.h"
#include "scene.h"

namespace render {
namespace {

// Byte offsets of the 220-byte header, as the scene file stores it.
constexpr int64_t header_bytes = 220;
constexpr int64_t object_size_at = 16;
constexpr int64_t point_bytes = 52;

// The largest block the library reads or writes: 4 + count x size must stay
// a positive i32.
constexpr int64_t largest_block_records = 2147483643;

// The tool's trailer after the scene: how it draws what the display list
// holds.  Little-endian: the magic, the version, the bytes that follow, the
// background 0x00RRGGBB, flag bits (1: back faces culled, 2: smooth
// shading), the number of
// ramp stops and the stops, dark to light.  The library reads exactly the
// scene and stops before it, so any host still loads the file.
constexpr char trailer_magic[8] = {'v', 'v', 'r', 'e', 'n', 'd', 'e', 'r'};
constexpr uint32_t trailer_version = 1;
constexpr int64_t trailer_head = 16;     // magic, version, bytes that follow
constexpr int64_t trailer_fixed = 12;    // background, flags, stop count
constexpr uint32_t trailer_cull = 1;
constexpr uint32_t trailer_smooth = 2;

struct Fd {
    int fd;
    ~Fd() { close(fd); }
};

bool read_at(int fd, void *out, size_t bytes, int64_t offset) {
    return pread(fd, out, bytes, offset) == static_cast<ssize_t>(bytes);
}

std::string count_text(int64_t n, const char *what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

struct Layout {
    int64_t object_block;  // what displist_open reports when it read it all
    int64_t end;           // the first byte after the scene
};

// The layout of the file: header, point count and points, object count and
// objects of the stored object size; the bytes after them are checked apart.
Layout check_layout(int fd, int64_t size, const std::string &path) {
    auto truncated = [&](const std::string &what) {
        throw input_error(path, "truncated scene file: " + std::to_string(size) +
                                    " bytes, " + what);
    };
    if (size < header_bytes + 4) truncated("too short for the header and the point count");
    uint16_t object_size;
    int32_t points;
    read_at(fd, &object_size, 2, object_size_at);
    read_at(fd, &points, 4, header_bytes);
    if (points < 0)
        throw input_error(path, "not a scene file: negative point count " + std::to_string(points));
    if (points * point_bytes > largest_block_records)
        throw input_error(path, "not a scene file: " + count_text(points, "point") +
                                    " are more than a scene's point block holds");
    int64_t objects_at = header_bytes + 4 + points * point_bytes;
    if (size < objects_at + 4)
        truncated("but " + count_text(points, "point") + " and the object count need " +
                  std::to_string(objects_at + 4));
    int32_t objects;
    read_at(fd, &objects, 4, objects_at);
    if (objects < 0)
        throw input_error(path,
                          "not a scene file: negative object count " + std::to_string(objects));
    if (objects > 0 && object_size < sizeof(object_header) + 8)
        throw input_error(path, "not a scene file: object size " +
                                    std::to_string(object_size) + " is too small for any object");
    if (int64_t{objects} * object_size > largest_block_records)
        throw input_error(path, "not a scene file: " + count_text(objects, "object") + " of " +
                                    std::to_string(object_size) +
                                    " bytes are more than a scene's object block holds");
    int64_t end = objects_at + 4 + int64_t{objects} * object_size;
    if (size < end)
        truncated("but its " + count_text(points, "point") + " and " +
                  count_text(objects, "object") + " need " + std::to_string(end));
    return {4 + int64_t{objects} * object_size, end};
}

uint32_t u32_at(const std::vector<uint8_t> &bytes, size_t at) {
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
}

void put_u32(std::vector<uint8_t> &bytes, uint32_t v) {
    for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(v >> 8 * k));
}

// The bytes after the scene: nothing, or exactly one trailer of this tool.
std::optional<DrawSettings> read_trailer(int fd, int64_t at, int64_t size,
                                         const std::string &path) {
    if (size == at) return std::nullopt;
    auto extra = [&] {
        return input_error(path, "not a scene file: " + std::to_string(size - at) +
                                     " bytes follow the scene");
    };
    std::vector<uint8_t> head(trailer_head);
    if (size - at < trailer_head || !read_at(fd, head.data(), head.size(), at) ||
        std::memcmp(head.data(), trailer_magic, sizeof trailer_magic) != 0)
        throw extra();
    if (u32_at(head, 8) != trailer_version)
        throw input_error(path, "the drawing settings after the scene are of version " +
                                    std::to_string(u32_at(head, 8)) + ", not " +
                                    std::to_string(trailer_version));
    int64_t rest = u32_at(head, 12);
    if (rest != size - at - trailer_head || rest < trailer_fixed)
        throw input_error(path, "damaged drawing settings after the scene");
    std::vector<uint8_t> body(static_cast<size_t>(rest));
    if (!read_at(fd, body.data(), body.size(), at + trailer_head))
        throw input_error(path, std::string("cannot read: ") + std::strerror(errno));
    DrawSettings d;
    d.background = u32_at(body, 0);
    d.cull = (u32_at(body, 4) & trailer_cull) != 0;
    d.smooth = (u32_at(body, 4) & trailer_smooth) != 0;
    int64_t stops = u32_at(body, 8);
    if (rest != trailer_fixed + 4 * stops || stops < 2 || d.background > 0xffffff)
        throw input_error(path, "damaged drawing settings after the scene");
    for (int64_t k = 0; k < stops; ++k) {
        uint32_t c = u32_at(body, static_cast<size_t>(trailer_fixed + 4 * k));
        if (c > 0xffffff) throw input_error(path, "damaged drawing settings after the scene");
        d.ramp.push_back(c);
    }
    return d;
}

// Settings the renderer draws with must lie where the library's limits are.
void check_settings(const displist *dl, const std::string &path) {
    auto bad = [&](const std::string &what) {
        throw input_error(path, "not a scene file: " + what);
    };
    if (dl->width < 1 || dl->width > 8192 || dl->height < 1 || dl->height > 8192)
        bad("window size " + std::to_string(dl->width) + "x" + std::to_string(dl->height) +
            " outside 1..8192");
    if (dl->view_size < 500 || dl->view_size > 50000)
        bad("view size " + std::to_string(dl->view_size) + " outside 500..50000");
    if (dl->lens < 1 || dl->lens > 100000) bad("lens " + std::to_string(dl->lens));
    if (dl->near_persp < 1) bad("perspective near limit " + std::to_string(dl->near_persp));
    if (dl->rot_angle < -359 || dl->rot_angle > 359 || dl->elev_angle < -359 ||
        dl->elev_angle > 359)
        bad("camera angles " + std::to_string(dl->rot_angle) + "," +
            std::to_string(dl->elev_angle));
    if (dl->light_azim < -36000 || dl->light_azim > 36000 || dl->light_elev < -36000 ||
        dl->light_elev > 36000)
        bad("light angles " + std::to_string(dl->light_azim) + "," +
            std::to_string(dl->light_elev));
}

// Every object must name points of the table and fit its record.
void check_objects(const displist *dl, const std::string &path) {
    auto bad = [&](int32_t i, const std::string &what) {
        throw input_error(path, "not a scene file: object " + std::to_string(i) + " " + what);
    };
    auto point_ok = [&](int32_t p) { return p >= 0 && p < dl->point_count; };
    const int32_t room = (dl->object_size - static_cast<int32_t>(offsetof(object_plate, vertex_index))) / 4;
    for (int32_t i = 0; i < dl->object_count; ++i) {
        const void *rec = object_get_ptr(dl->objects, i, dl->object_size);
        uint16_t kind = field<uint16_t>(rec, offsetof(object_header, kind));
        if (kind == OBJ_PLATE) {
            int32_t n = field<int32_t>(rec, offsetof(object_plate, vertex_count));
            // What the library takes: up to as many corners as the record
            // holds (a plate of fewer than three is never drawn).
            if (n < 0 || n > room)
                bad(i, "is a plate of " + std::to_string(n) + " corners, but records of " +
                           std::to_string(dl->object_size) + " bytes hold " +
                           (room < 1 ? std::string("none") : "at most " + std::to_string(room)));
            for (int32_t k = 0; k < n; ++k)
                if (!point_ok(field<int32_t>(rec, offsetof(object_plate, vertex_index) + 4 * k)))
                    bad(i, "names a point outside the table");
        } else if (kind == OBJ_VECTOR) {
            if (!point_ok(field<int32_t>(rec, offsetof(object_vector, from_index))) ||
                !point_ok(field<int32_t>(rec, offsetof(object_vector, to_index))))
                bad(i, "names a point outside the table");
        } else if (kind == OBJ_TEXT) {
            if (!point_ok(field<int32_t>(rec, offsetof(object_text, anchor_index))))
                bad(i, "names a point outside the table");
        } else {
            bad(i, "has the unknown kind " + std::to_string(kind));
        }
    }
}

}  // namespace

std::optional<DrawSettings> open_scene(displist *dl, const std::string &path) {
    // Non-blocking, so that a FIFO put in place of the file cannot hold the open.
    Fd file{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) throw input_error(path, std::string("cannot open: ") + std::strerror(errno));
    struct stat st;
    if (fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw input_error(path, "cannot read: not a regular file");
    Layout layout = check_layout(file.fd, st.st_size, path);
    std::optional<DrawSettings> settings = read_trailer(file.fd, layout.end, st.st_size, path);
    lseek(file.fd, 0, SEEK_SET);
    errno = 0;
    if (displist_open(dl, file.fd) != layout.object_block)
        throw input_error(path, std::string("cannot read: ") +
                                    (errno ? std::strerror(errno) : "the library refused the scene"));
    check_settings(dl, path);
    check_objects(dl, path);
    // The light vector is a function of the stored angles; forming it again
    // keeps a damaged vector (not a number, say) out of the shading.
    displist_set_light(dl);
    return settings;
}

void save_scene(const displist *dl, const DrawSettings &settings, OutputFile &file) {
    std::vector<uint8_t> trailer(trailer_magic, trailer_magic + sizeof trailer_magic);
    put_u32(trailer, trailer_version);
    put_u32(trailer, static_cast<uint32_t>(trailer_fixed + 4 * settings.ramp.size()));
    put_u32(trailer, settings.background);
    put_u32(trailer, (settings.cull ? trailer_cull : 0) | (settings.smooth ? trailer_smooth : 0));
    put_u32(trailer, static_cast<uint32_t>(settings.ramp.size()));
    for (uint32_t c : settings.ramp) put_u32(trailer, c);

    int fd = file.begin();
    errno = 0;
    if (displist_save(dl, fd) == 0)
        file.fail(errno ? std::strerror(errno) : "the library refused the scene");
    file.write(trailer.data(), trailer.size());
    file.finish();
}

}  // namespace render
