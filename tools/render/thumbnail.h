// SPDX-License-Identifier: MIT
// Thumbnails for file managers.
#pragma once

#include "options.h"

namespace render {

// --thumbnail SIZE: a SIZE x SIZE picture, fitted and transparent (options
// the command line gives win, but for the size).
void apply_thumbnail(Options &o);

}  // namespace render
