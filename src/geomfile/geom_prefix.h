// The library-wide prefix of numbered geometry-file names.
#pragma once

namespace vv {

// The stored prefix for composing a numbered name; an empty stored prefix is
// first replaced by "geom".
const char *current_prefix();

}  // namespace vv
