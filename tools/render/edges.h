// SPDX-License-Identifier: MIT
// Feature edges: the outlines that keep a CAD part's flat faces apart.
#pragma once

#include <cstdint>
#include <vector>

#include "vivavoru61_frame.h"

namespace render {

// The sides of the display list's plates worth outlining, as the library's
// vvf_edges_create finds them: creases sharper than crease_degrees, open
// borders and sides three or more plates share.
class FeatureEdges {
public:
    // Throws std::bad_alloc.
    FeatureEdges(const displist &dl, float crease_degrees);
    ~FeatureEdges() { vvf_edges_destroy(&edges_); }
    FeatureEdges(const FeatureEdges &) = delete;
    FeatureEdges &operator=(const FeatureEdges &) = delete;

    // The feature sides of object i (none for a vector), in corner order:
    // count pairs of point indices (from, to).
    struct Sides {
        const int32_t *pairs;
        int32_t count;
    };
    Sides of(int32_t i) const {
        Sides s;
        s.pairs = vvf_edges_sides(edges_, i, &s.count);
        return s;
    }
    size_t size() const { return size_t(vvf_edges_count(edges_)); }
    const vvf_edges *list() const { return edges_; }

private:
    vvf_edges *edges_;
};

}  // namespace render
