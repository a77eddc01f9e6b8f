// SPDX-License-Identifier: MIT
// Truncated STL files, which the importer would draw in part or refuse with
// a message that does not say what is wrong.
#pragma once

#include <string>

namespace render {

// Refuses (input_error "truncated ...", saying where) a binary STL shorter
// than its triangle count says, and an ASCII STL whose last line is not an
// endsolid (the importer would draw the facets before the cut, and say
// nothing).  Other files, and STL files that are whole, pass.
void check_stl_whole(const std::string &path);

}  // namespace render
