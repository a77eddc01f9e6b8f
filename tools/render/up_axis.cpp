// SPDX-License-Identifier: MIT
#include "up_axis.h"

#include <strings.h>

#include <cctype>
#include <cstring>
#include <fstream>

namespace render {
namespace {

bool has_extension(const std::string &path, const char *extension) {
    const size_t n = std::strlen(extension);
    return path.size() > n && strcasecmp(path.c_str() + path.size() - n, extension) == 0;
}

// World (x right, y away, z up) from the file's axes for each up axis: the
// rows of a rotation, each a signed file axis (1 x, 2 y, 3 z).
struct Turn {
    int row[3];
};
Turn turn_of(uint32_t up) {
    switch (up) {
    case up_plus_x: return {{2, 3, 1}};    // (y, z, x)
    case up_minus_x: return {{-2, 3, -1}}; // (-y, z, -x)
    case up_minus_y: return {{1, 3, -2}};  // (x, z, -y)
    case up_plus_z: return {{1, 2, 3}};
    case up_minus_z: return {{1, -2, -3}}; // (x, -y, -z)
    default: return {{1, -3, 2}};          // +y: (x, -z, y)
    }
}

}  // namespace

std::optional<uint32_t> parse_up(const std::string &text) {
    if (text.empty() || text.size() > 2) return std::nullopt;
    const bool minus = text[0] == '-';
    const bool signed_ = text[0] == '-' || text[0] == '+';
    if (text.size() != size_t(signed_ ? 2 : 1)) return std::nullopt;
    const char axis = char(std::tolower(static_cast<unsigned char>(text.back())));
    if (axis < 'x' || axis > 'z') return std::nullopt;
    return uint32_t((minus ? up_minus_x : up_plus_x) + (axis - 'x'));
}

std::string up_name(uint32_t up) {
    if (up < up_plus_x || up > up_minus_z) return "+Y";
    const bool minus = up >= up_minus_x;
    return std::string(minus ? "-" : "+") + char('X' + (up - (minus ? up_minus_x : up_plus_x)));
}

// OpenGEX states its up axis in a Metric structure near the top of the file
// (Metric (key = "up") {string {"z"}}), which the importer does not apply;
// without one the format's up is z.
static uint32_t opengex_up(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::string head(8192, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    head.resize(size_t(in.gcount()));
    const auto key = head.find("\"up\"");
    if (key == std::string::npos) return up_plus_z;
    const auto value = head.find("{\"", key);
    if (value == std::string::npos || value + 2 >= head.size()) return up_plus_z;
    const char axis = char(std::tolower(static_cast<unsigned char>(head[value + 2])));
    return axis == 'x' ? up_plus_x : axis == 'y' ? up_plus_y : up_plus_z;
}

uint32_t choose_up(const std::string &path, uint32_t stated) {
    for (const char *ext : {".stl", ".3mf", ".amf"})
        if (has_extension(path, ext)) return up_plus_z;
    if (stated >= up_plus_x && stated <= up_minus_z) return stated;
    if (has_extension(path, ".ogex")) return opengex_up(path);
    return up_plus_y;
}

std::array<double, 3> to_z_up(const std::array<double, 3> &p, uint32_t up) {
    const Turn t = turn_of(up);
    std::array<double, 3> w;
    for (int k = 0; k < 3; ++k) {
        const int r = t.row[k];
        w[size_t(k)] = r > 0 ? p[size_t(r - 1)] : -p[size_t(-r - 1)];
    }
    return w;
}

std::array<double, 3> from_z_up(const std::array<double, 3> &w, uint32_t up) {
    const Turn t = turn_of(up);
    std::array<double, 3> p;
    for (int k = 0; k < 3; ++k) {
        const int r = t.row[k];
        p[size_t(r > 0 ? r - 1 : -r - 1)] = r > 0 ? w[size_t(k)] : -w[size_t(k)];
    }
    return p;
}

void turn_to_z_up(std::vector<float> &positions, uint32_t up) {
    if (up == up_plus_z) return;
    const Turn t = turn_of(up);
    for (size_t v = 0; v + 2 < positions.size(); v += 3) {
        const float p[3] = {positions[v], positions[v + 1], positions[v + 2]};
        for (int k = 0; k < 3; ++k) {
            const int r = t.row[k];
            positions[v + size_t(k)] = r > 0 ? p[r - 1] : -p[-r - 1];
        }
    }
}

}  // namespace render
