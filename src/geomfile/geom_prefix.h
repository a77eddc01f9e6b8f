// SPDX-License-Identifier: MIT
// The library-wide prefix of numbered geometry-file names.
#pragma once

namespace vv {

// A copy of the stored prefix: at most 4 characters and the zero.
struct geom_prefix_text {
    char text[8];
};

// The stored prefix for composing a numbered name, read at once as a whole
// (never part of one setting and part of another); an empty stored prefix
// is first replaced by "geom".
geom_prefix_text current_prefix();

}  // namespace vv
