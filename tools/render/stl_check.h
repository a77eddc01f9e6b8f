// SPDX-License-Identifier: MIT
// Truncated STL files, which the importer would draw in part or refuse with
// a message that does not say what is wrong.
#pragma once

#include <cstdint>
#include <string>

namespace render {

// Refuses (input_error "truncated ...", saying where) a binary STL shorter
// than its triangle count says, and an ASCII STL whose last line is not an
// endsolid (the importer would draw the facets before the cut and say
// nothing, or fail on a facet cut in a number).  Other files, and STL files
// that are whole, pass: -1.  With `partial` a cut ASCII STL passes as well:
// the length of its part up to the end of the last complete facet, and in
// *where the text of the refusal, for a warning.
int64_t check_stl_whole(const std::string &path, bool partial, std::string *where);

}  // namespace render
