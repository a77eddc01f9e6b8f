#include "scene_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "atomic_file.h"
#include "errors.h"
#include "scene.h"

namespace render {
namespace {

// Byte offsets of the 220-byte header, as the scene file stores it.
constexpr int64_t header_bytes = 220;
constexpr int64_t object_size_at = 16;
constexpr int64_t point_bytes = 52;

constexpr int32_t largest_plate = 96;  // the most corners the plate clipping takes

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

// The layout of the file: header, point count and points, object count and
// objects of the stored object size, and nothing else.  Returns the size of
// the object block, which displist_open reports when it read it all.
int64_t check_layout(int fd, int64_t size, const std::string &path) {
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
    int64_t end = objects_at + 4 + int64_t{objects} * object_size;
    if (size < end)
        truncated("but its " + count_text(points, "point") + " and " +
                  count_text(objects, "object") + " need " + std::to_string(end));
    if (size > end)
        throw input_error(path, "not a scene file: " + std::to_string(size - end) +
                                    " bytes follow the scene");
    return 4 + int64_t{objects} * object_size;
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
            if (n < 3 || n > room || n > largest_plate)
                bad(i, "is a plate of " + std::to_string(n) + " corners; this file holds 3.." +
                           std::to_string(room < largest_plate ? room : largest_plate));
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

void open_scene(displist *dl, const std::string &path) {
    Fd file{open(path.c_str(), O_RDONLY)};
    if (file.fd < 0) throw input_error(path, std::string("cannot open: ") + std::strerror(errno));
    struct stat st;
    if (fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw input_error(path, "cannot read: not a regular file");
    int64_t object_block = check_layout(file.fd, st.st_size, path);
    lseek(file.fd, 0, SEEK_SET);
    if (displist_open(dl, file.fd) != object_block)
        throw input_error(path, std::string("cannot read: ") + std::strerror(errno));
    check_settings(dl, path);
    check_objects(dl, path);
    // The light vector is a function of the stored angles; forming it again
    // keeps a damaged vector (not a number, say) out of the shading.
    displist_set_light(dl);
}

void save_scene(const displist *dl, const std::string &path) {
    AtomicFile file(path);
    errno = 0;
    if (displist_save(dl, file.fd()) == 0)
        throw input_error(path, std::string("cannot write: ") +
                                    (errno ? std::strerror(errno) : "the scene was refused"));
    file.commit();
}

}  // namespace render
