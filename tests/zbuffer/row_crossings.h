// SPDX-License-Identifier: MIT
// What both models of the polygon engine (reference_test.cpp's plain
// 32-bit model and scan_model.h) do with the crossings of a row: the
// bubble sort, and border merging.  Shared because it is the rule being
// modelled, not a way of computing it; the models differ where they must
// (their steppers, their edge walks), so that each still checks the
// library independently there.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace row_crossings {

// Passes that swap neighbours with the left x strictly greater, until a
// pass swaps nothing.  Crossing: any record with x.
template <class Crossing>
void bubble_sort(std::vector<Crossing> &row) {
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (size_t i = 0; i + 1 < row.size(); ++i)
            if (row[i].x > row[i + 1].x) {
                std::swap(row[i], row[i + 1]);
                swapped = true;
            }
    }
}

// Border merging: the sorted crossings of the row above (marked current 0)
// and of this row merged in x order; each even pair is an outline span (a
// pair at one x widened by a pixel, the x wrapping as the library's does),
// each odd pair between which the row lies inside the polygon an interior
// span.  Crossing: x, depth and current; span(left, right, outline).
template <class Crossing, class Span>
void merged_spans(const std::vector<Crossing> &previous, const std::vector<Crossing> &current,
                  Span span) {
    std::vector<Crossing> merged;
    size_t p = 0, c = 0;
    while (p < previous.size() || c < current.size()) {
        if (c == current.size() || (p < previous.size() && previous[p].x <= current[c].x)) {
            Crossing above = previous[p++];
            above.current = 0;
            merged.push_back(above);
        } else {
            merged.push_back(current[c++]);
        }
    }
    int inside = 0;
    for (size_t e = 0; e + 1 < merged.size(); ++e) {
        if (merged[e].current) inside ^= 1;
        if (e % 2 == 0) {
            if (merged[e].x == merged[e + 1].x)
                merged[e + 1].x = static_cast<int32_t>(static_cast<uint32_t>(merged[e + 1].x) + 1u);
            span(merged[e], merged[e + 1], true);
        } else if (inside) {
            span(merged[e], merged[e + 1], false);
        }
    }
}

}  // namespace row_crossings
