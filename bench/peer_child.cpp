// SPDX-License-Identifier: MIT
// The peer child: one mesh drawn through Mesa's off-screen GL in the
// driver the environment chose, timed, and frame 0 read back for the
// checks (peer.h).  GL set-up, the frame, the read-back and the report are
// each a function of their own.
#define GL_GLEXT_PROTOTYPES 1
#include "peer.h"
#include "picture.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/osmesa.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

namespace bench {
namespace {

const double far_limit = 1.0e6;

// Column-major GL matrices that reproduce the library's perspective mapping:
// view space (vx right, vy depth, vz up) is GL eye space (vx, vz, -vy), and
// screen x = width/2 + vx * lens * min_dim / (200 vy), likewise for y.
void load_projection(const View &view) {
    double m = std::min(view.width, view.height);
    double n = view.near_limit, f = far_limit;
    double p[16] = {};
    p[0] = view.lens * m / (100.0 * view.width);
    p[5] = view.lens * m / (100.0 * view.height);
    p[10] = -(f + n) / (f - n);
    p[11] = -1;
    p[14] = -2 * f * n / (f - n);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(p);
}

// The modelview matrix (column-major) of the library's camera.
void modelview(const Camera &c, double m[16]) {
    // Rows of the library's rotation (units of 1/1000000), as in its
    // transformation: vx = (a rc - b rs), t = (a rs + b rc), vy = t ec - c es,
    // vz = t es + c ec.
    double vx[3] = {c.rot_cos * 1000.0, -c.rot_sin * 1000.0, 0};
    double vy[3] = {double(c.elev_cos) * c.rot_sin, double(c.elev_cos) * c.rot_cos,
                    -c.elev_sin * 1000.0};
    double vz[3] = {double(c.elev_sin) * c.rot_sin, double(c.elev_sin) * c.rot_cos,
                    c.elev_cos * 1000.0};
    const double *rows[3] = {vx, vz, vy};
    const double sign[3] = {1, 1, -1};
    double eye[3] = {double(c.eye_x), double(c.eye_y), double(c.eye_z)};
    std::fill(m, m + 16, 0.0);
    for (int r = 0; r < 3; ++r) {
        double t = 0;
        for (int k = 0; k < 3; ++k) {
            m[k * 4 + r] = sign[r] * rows[r][k] / 1.0e6;
            t += m[k * 4 + r] * eye[k];
        }
        m[12 + r] = -t;
    }
    m[15] = 1;
}

void load_modelview(const Camera &c) {
    double m[16];
    modelview(c, m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(m);
}

// The library's light (azimuth 30, elevation -45) in eye space: toward the
// viewer, right and up.
void eye_light(double out[3]) {
    double e = -45 * 0.017453292522222223, a = 30 * 0.017453292522222223;
    out[0] = std::cos(e) * std::cos(a);
    out[1] = std::cos(e) * std::sin(a);
    out[2] = -std::sin(e);
}

// Unindexed triangles with one face normal per corner: what flat shading
// with fixed-function lighting needs.
struct FlatTriangles {
    std::vector<float> corners;  // x, y, z, nx, ny, nz per corner
    std::vector<float> normals;  // nx, ny, nz per triangle
};

FlatTriangles flat_triangles(const WorldMesh &mesh) {
    FlatTriangles flat;
    flat.corners.reserve(mesh.triangle_count() * 18);
    flat.normals.reserve(mesh.triangle_count() * 3);
    for (size_t t = 0; t < mesh.triangle_count(); ++t) {
        double p[3][3];
        for (int k = 0; k < 3; ++k)
            for (int a = 0; a < 3; ++a)
                p[k][a] = mesh.points[3 * mesh.triangles[3 * t + k] + a];
        double u[3], v[3], nrm[3];
        for (int a = 0; a < 3; ++a) {
            u[a] = p[1][a] - p[0][a];
            v[a] = p[2][a] - p[0][a];
        }
        nrm[0] = u[1] * v[2] - u[2] * v[1];
        nrm[1] = u[2] * v[0] - u[0] * v[2];
        nrm[2] = u[0] * v[1] - u[1] * v[0];
        double len = std::sqrt(nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2]);
        if (len == 0)
            len = 1;
        for (int a = 0; a < 3; ++a)
            flat.normals.push_back(float(nrm[a] / len));
        for (int k = 0; k < 3; ++k) {
            for (int a = 0; a < 3; ++a)
                flat.corners.push_back(float(p[k][a]));
            for (int a = 0; a < 3; ++a)
                flat.corners.push_back(float(nrm[a] / len));
        }
    }
    return flat;
}

// The peer's GL state in the current context: the triangles in a buffer
// object, depth test, back-face culling, flat shading and the light; with
// CPU colours, a colour buffer rewritten every frame.
class PeerGl {
public:
    PeerGl(const WorldMesh &mesh, const View &view, PeerShading shading)
        : view_(view), flat_(flat_triangles(mesh)), cpu_(shading == PeerShading::cpu_colours),
          all_corners_(GLsizei(mesh.triangle_count() * 3)) {
        upload();
        set_state();
    }
    ~PeerGl() {
        glDeleteBuffers(1, &buffer_);
        if (cpu_)
            glDeleteBuffers(1, &colour_buffer_);
    }
    PeerGl(const PeerGl &) = delete;
    PeerGl &operator=(const PeerGl &) = delete;

    GLsizei all_corners() const { return all_corners_; }

    // One frame at rotation, drawing the first corners corners (0: the
    // driver's fixed cost alone), finished.
    void frame(int32_t rotation, GLsizei corners) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Camera camera = camera_for(view_, rotation);
        load_modelview(camera);
        if (cpu_ && corners > 0)
            write_colours(camera);
        glDrawArrays(GL_TRIANGLES, 0, corners);
        glFinish();
    }

private:
    void upload() {
        glGenBuffers(1, &buffer_);
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(flat_.corners.size() * sizeof(float)),
                     flat_.corners.data(), GL_STATIC_DRAW);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glVertexPointer(3, GL_FLOAT, 6 * sizeof(float), nullptr);
        glNormalPointer(GL_FLOAT, 6 * sizeof(float), reinterpret_cast<void *>(3 * sizeof(float)));
        // Per-face colours computed on the CPU: one grey per corner, in a
        // buffer object rewritten every frame.
        if (cpu_) {
            colours_.assign(size_t(all_corners_), 0);
            glGenBuffers(1, &colour_buffer_);
            glBindBuffer(GL_ARRAY_BUFFER, colour_buffer_);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(colours_.size() * 4), nullptr, GL_STREAM_DRAW);
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_UNSIGNED_BYTE, 0, nullptr);
        }
    }

    void set_state() {
        glViewport(0, 0, view_.width, view_.height);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        glShadeModel(GL_FLAT);
        if (!cpu_) {
            glEnable(GL_LIGHTING);
            glEnable(GL_LIGHT0);
        }
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Shades 32..255 of the library's grey ramp.
        eye_light(eye_l_);
        GLfloat light[4] = {float(eye_l_[0]), float(eye_l_[1]), float(eye_l_[2]), 0};
        glLightfv(GL_LIGHT0, GL_POSITION, light);
        GLfloat ambient[4] = {32 / 255.f, 32 / 255.f, 32 / 255.f, 1};
        GLfloat diffuse[4] = {223 / 255.f, 223 / 255.f, 223 / 255.f, 1};
        GLfloat none[4] = {0, 0, 0, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
        glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
        glLightfv(GL_LIGHT0, GL_SPECULAR, none);
        GLfloat white[4] = {1, 1, 1, 1};
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, white);
        glClearColor(0, 0, 0, 0);
        glClearDepth(1.0);
        load_projection(view_);
    }

    // The eye-space light turned back into world axes once, then one dot
    // product per face: GL's lighting formula for a directional light,
    // ambient 32 and diffuse 223.
    void write_colours(const Camera &camera) {
        double m[16], l[3];
        modelview(camera, m);
        for (int k = 0; k < 3; ++k)
            l[k] = m[k * 4] * eye_l_[0] + m[k * 4 + 1] * eye_l_[1] + m[k * 4 + 2] * eye_l_[2];
        const size_t faces = flat_.normals.size() / 3;
        for (size_t t = 0; t < faces; ++t) {
            const float *n = &flat_.normals[3 * t];
            double d = std::max(0.0, n[0] * l[0] + n[1] * l[1] + n[2] * l[2]);
            uint32_t g = uint32_t(std::lround(std::min(255.0, 32 + 223 * d)));
            uint32_t c = g * 0x010101u | 0xff000000u;
            colours_[3 * t] = colours_[3 * t + 1] = colours_[3 * t + 2] = c;
        }
        glBindBuffer(GL_ARRAY_BUFFER, colour_buffer_);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(colours_.size() * 4), colours_.data());
    }

    const View view_;
    const FlatTriangles flat_;
    const bool cpu_;
    const GLsizei all_corners_;
    GLuint buffer_ = 0, colour_buffer_ = 0;
    std::vector<uint32_t> colours_;
    double eye_l_[3] = {};
};

// The depth plane of the frame just drawn as the library's view depth (vy),
// +inf where nothing was drawn, rows from the top.
std::vector<float> read_view_depth(const View &view) {
    std::vector<float> depth(size_t(view.width) * view.height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, view.width, view.height, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    const double n = view.near_limit, f = far_limit;
    std::vector<float> view_depth(depth.size());
    for (int32_t y = 0; y < view.height; ++y)
        for (int32_t x = 0; x < view.width; ++x) {
            // glReadPixels delivers rows bottom-up whatever OSMESA_Y_UP says.
            float d = depth[size_t(view.height - 1 - y) * view.width + x];
            float &out = view_depth[size_t(y) * view.width + x];
            if (d >= 1.0f)
                out = std::numeric_limits<float>::infinity();
            else
                out = float(2 * f * n / ((f + n) - (f - n) * (2.0 * d - 1.0)));
        }
    return view_depth;
}

// The report of peer.h: renderer and times to path, the grey (red byte) of
// every pixel to path.grey, the view depths to path.depth.
void write_report(std::ofstream &report, const std::string &path, const FrameTimes &times,
                  const FrameTimes &fixed, const std::vector<uint8_t> &pixels,
                  const std::vector<float> &view_depth) {
    report << "renderer " << reinterpret_cast<const char *>(glGetString(GL_RENDERER)) << "\n";
    report << "frames";
    for (double ms : times.ms)
        report << " " << ms;
    report << "\nfixed";
    for (double ms : fixed.ms)
        report << " " << ms;
    report << "\n";
    std::vector<uint8_t> grey(pixels.size() / 4);
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = pixels[4 * i];
    std::ofstream(path + ".grey", std::ios::binary)
        .write(reinterpret_cast<const char *>(grey.data()), std::streamsize(grey.size()));
    std::ofstream(path + ".depth", std::ios::binary)
        .write(reinterpret_cast<const char *>(view_depth.data()),
               std::streamsize(view_depth.size() * sizeof(float)));
}

}  // namespace

int peer_child_main(const std::string &name, const std::string &source, const std::string &path,
                    const std::string &picture, const View &view, PeerShading shading,
                    const TimingPlan &plan) {
    std::ofstream report(path);
    std::string error;
    WorldMesh mesh = load_source(name, source, view, &error);
    if (mesh.triangles.empty()) {
        report << "error " << error << "\n";
        return 1;
    }
    OSMesaContext ctx = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    std::vector<uint8_t> pixels(size_t(view.width) * view.height * 4);
    if (!ctx || !OSMesaMakeCurrent(ctx, pixels.data(), GL_UNSIGNED_BYTE, view.width, view.height)) {
        report << "error cannot create an OSMesa context\n";
        return 1;
    }
    OSMesaPixelStore(OSMESA_Y_UP, 0);  // row 0 on top, as in the z-buffer
    {
        PeerGl gl(mesh, view, shading);
        const GLsizei all = gl.all_corners();
        FrameTimes times = time_frames(mesh, plan, [&](int32_t r) { gl.frame(r, all); });
        FrameTimes fixed = time_frames(mesh, plan, [&](int32_t r) { gl.frame(r, 0); });
        // Frame 0 once more, read back as view depth and grey for the checks.
        gl.frame(first_rotation, all);
        const std::vector<float> view_depth = read_view_depth(view);
        if (!picture.empty())
            write_png(picture, reinterpret_cast<const uint32_t *>(pixels.data()), view.width,
                      view.height);
        write_report(report, path, times, fixed, pixels, view_depth);
    }
    OSMesaDestroyContext(ctx);
    return 0;
}

}  // namespace bench
