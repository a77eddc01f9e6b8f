// SPDX-License-Identifier: MIT
#include "ramp.h"

#include <cstdlib>

#include "vivavoru61_frame.h"

namespace render {
namespace {

// Parses colour texts into stops and spreads stops into one flat table, shades_per_material
// entries for each material: the built-in ones first, then the file's colours. The Palette
// constructor fills that table once; plate_colour and vector_colour index it from first(value1),
// and style() passes the same storage on to the frame API. Parsing answers bad text with an empty
// result, which callers have to test.
struct NamedRamp {
    const char *name;
    std::vector<uint32_t> stops;
};

const NamedRamp named_ramps[] = {
    {"grey", {0x101010, 0x808080, 0xf4f4f4}},
    {"clay", {0x2a1610, 0x8a4a30, 0xd89868, 0xfbe8d0}},
    {"steel", {0x0c1420, 0x3a5878, 0x9ab8d4, 0xf0f6ff}},
    {"heat", {0x200010, 0x8a1020, 0xe86a10, 0xffe890}},
};

const std::vector<uint32_t> material_ramps[material_count] = {
    {},                                      // model: from --ramp
    {0x06203a, 0x1a5a8a, 0x60a8d8},          // water
    {0x1a2c10, 0x4a7a2a, 0xa8c870},          // meadow
    {0x2a2220, 0x6e625a, 0xb8aca0},          // rock
    {0x6a7282, 0xc8d0dc, 0xffffff},          // snow
    {0x701010, 0xe83020, 0xffd0a0},          // signal
};

// Spreads the stops evenly over `n` entries.
void fill_ramp(uint32_t *out, int32_t n, const std::vector<uint32_t> &stops) {
    vvf_ramp(out, n, stops.data(), static_cast<int32_t>(stops.size()));
}

}  // namespace

std::optional<uint32_t> parse_colour(const std::string &text) {
    if (text.size() != 6) return std::nullopt;
    char *end = nullptr;
    unsigned long v = std::strtoul(text.c_str(), &end, 16);
    // strtoul accepts a leading sign, so "-00001" would otherwise pass as six characters fully
    // read.
    if (*end != '\0' || text[0] == '-' || text[0] == '+') return std::nullopt;
    return static_cast<uint32_t>(v);
}

std::vector<uint32_t> parse_ramp(const std::string &text) {
    for (const NamedRamp &r : named_ramps)
        if (text == r.name) return r.stops;
    std::vector<uint32_t> stops;
    size_t start = 0;
    while (true) {
        size_t end = text.find(':', start);
        // For the last colour end is npos, and substr cuts the overlong length to the rest of the
        // text. An empty piece, as after a trailing ':', fails to parse and rejects the whole
        // list.
        auto c = parse_colour(text.substr(start, end - start));
        if (!c) return {};
        stops.push_back(*c);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (stops.size() < 2 || stops.size() > 256) return {};  // the most vvf_ramp spreads
    return stops;
}

std::vector<uint32_t> default_model_ramp() { return parse_ramp(VVF_DEFAULT_RAMP); }

std::vector<uint32_t> colour_ramp(uint32_t c) {
    std::vector<uint32_t> stops(3);
    vvf_ramp_colour(stops.data(), 3, c);
    return stops;
}

// materials_ must stay declared before colours_, whose size is computed from it.
Palette::Palette(const std::vector<uint32_t> &model_ramp, const std::vector<uint32_t> &file_colours)
    : materials_(material_count + int32_t(file_colours.size())),
      colours_(size_t(materials_) * shades_per_material) {
    for (int32_t m = 0; m < materials_; ++m) {
        ranges_.push_back(first(m));
        ranges_.push_back(count());
    }
    for (size_t k = 0; k < file_colours.size(); ++k)
        fill_ramp(&colours_[(material_count + k) * shades_per_material], shades_per_material,
                  colour_ramp(file_colours[k]));
    for (int32_t m = 0; m < material_count; ++m) {
        // The default ramp comes by value, so the conditional yields a temporary, which the
        // reference keeps alive until fill_ramp has read it.
        const auto &stops = m != material_model ? material_ramps[m]
                            : model_ramp.empty() ? default_model_ramp()
                                                 : model_ramp;
        fill_ramp(&colours_[m * shades_per_material], shades_per_material, stops);
    }
}

uint32_t Palette::plate_colour(const displist &dl, int32_t value1, int32_t shade) const {
    int32_t first = Palette::first(value1);
    int32_t k = shade - first;
    // Level 1 gives 0 and level 7 gives count() - 1. Multiplying before the integer division keeps
    // the levels between, which (shade - 1) / 6 would round to 0.
    if (dl.flags & DL_DEPTH_OUT) k = (shade - 1) * (count() - 1) / 6;
    if (k < 0) k = 0;
    if (k >= count()) k = count() - 1;
    return colours_[first + k];
}

// The pointers lead into this Palette's vectors, so the style is usable only while the Palette
// lives. range_count counts (first, count) pairs, half the length of ranges_.
vvf_style Palette::style() const {
    vvf_style s{};
    s.palette = colours_.data();
    s.palette_count = static_cast<int32_t>(colours_.size());
    s.shade_first = first(material_model);
    s.shade_count = count();
    s.ranges = ranges_.data();
    s.range_count = materials_;
    return s;
}

uint32_t Palette::vector_colour(int32_t value1) const {
    return colours_[first(value1) + count() / 2];
}

}  // namespace render
