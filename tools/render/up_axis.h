// SPDX-License-Identifier: MIT
// Which axis of a mesh file points up, and the turn that stands it upright.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "import_wire.h"

namespace render {

// "+X", "-y", "Z" (+ assumed), any case: a WireUp; none for anything else.
std::optional<uint32_t> parse_up(const std::string &text);

// The name of an axis as --up takes it: "+Z".
std::string up_name(uint32_t up);

// The up axis of a mesh file without --up, as the import helper writes it
// in the stream: z for STL, 3MF and AMF, which mean it so; else the axis
// the file states (FBX, glTF, Collada, OpenGEX store one); else y, the axes
// of the import arrays.
uint32_t choose_up(const std::string &path, uint32_t stated);

// A point of the file turned so that `up` becomes +z, by a rotation (never
// a mirror, so that fronts stay fronts); and back.
std::array<double, 3> to_z_up(const std::array<double, 3> &p, uint32_t up);
std::array<double, 3> from_z_up(const std::array<double, 3> &p, uint32_t up);

// Turns every x, y, z of positions so that `up` becomes +z.
void turn_to_z_up(std::vector<float> &positions, uint32_t up);

}  // namespace render
