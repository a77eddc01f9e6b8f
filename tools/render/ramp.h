// SPDX-License-Identifier: MIT
// Colours of the host: the palette that plate shades index.
//
// The library gives every plate a shade inside a range of palette indices
// that the host chooses per plate (displist_shade_plate's first and count).
// The renderer gives each material a range of its own: a plate's host value
// value1 names its material, so the scene file keeps the materials with the
// plates.  Colours are 0x00RRGGBB, the format of the z-buffer's colour plane.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vivavoru61_frame.h"

namespace render {

enum Material : int32_t {
    material_model = 0,  // meshes and scene files: the --ramp colours
    material_water,
    material_meadow,
    material_rock,
    material_snow,
    material_signal,     // the built-in scene's vectors
    material_count
};

constexpr int32_t shades_per_material = VVF_DEFAULT_SHADES;

// A colour written RRGGBB (six hex digits).
std::optional<uint32_t> parse_colour(const std::string &text);

// A named ramp or a list of colours joined by ':'; empty when neither.
std::vector<uint32_t> parse_ramp(const std::string &text);

// The stops of material 0 without --ramp: clay.
std::vector<uint32_t> default_model_ramp();

// The shades of one colour, dark to light: a fifth of it in the shadow, the
// colour itself half lit, halfway to white in full light.
std::vector<uint32_t> colour_ramp(uint32_t colour);

class Palette {
public:
    // model_ramp: the stops of material 0, dark to light; empty: the default.
    // file_colours: the colours of values material_count and on, each its
    // colour_ramp.
    explicit Palette(const std::vector<uint32_t> &model_ramp,
                     const std::vector<uint32_t> &file_colours = {});

    // The shade range of a plate or vector of host value value1.
    int32_t first(int32_t value1) const { return material_of(value1) * shades_per_material; }
    static int32_t count() { return shades_per_material; }

    // The colour of a plate with the shade the library gave it.  With
    // DL_DEPTH_OUT the library shades in seven levels, 1..7, whatever the
    // range; those are spread over the plate's range.
    uint32_t plate_colour(const displist &dl, int32_t value1, int32_t shade) const;

    // Vectors are drawn in the middle colour of their material's range.
    uint32_t vector_colour(int32_t value1) const;

    // The frame API's form: every material's colours, and its range of
    // them by value1 (a value without a material shades as the model).
    vvf_style style() const;

private:
    int32_t material_of(int32_t value1) const {
        return value1 >= 0 && value1 < materials_ ? value1 : material_model;
    }
    int32_t materials_;
    std::vector<uint32_t> colours_;
    std::vector<int32_t> ranges_;  // (first, count) per material
};

}  // namespace render
