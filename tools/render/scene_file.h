// The library's scene files: a display list with its point and object tables.
#pragma once

#include <string>

#include "vivavoru61.h"

namespace render {

// Reads the scene file into dl with displist_open.  The library trusts the
// tables it reads, so the renderer first checks the file's layout (header,
// point block, object block, nothing after) and afterwards that every object
// is one it can draw and names existing points.  Throws input_error naming
// the file and the problem.
void open_scene(displist *dl, const std::string &path);

// Stores dl with displist_save, atomically.  Throws input_error.
void save_scene(const displist *dl, const std::string &path);

}  // namespace render
