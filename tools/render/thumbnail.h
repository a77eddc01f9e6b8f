// SPDX-License-Identifier: MIT
// Thumbnails for file managers.
#pragma once

#include "options.h"

namespace render {

// --thumbnail SIZE: a SIZE x SIZE picture, fitted and transparent, or
// opaque on the --background given (other options the command line gives
// win; -s is refused by the parser).
void apply_thumbnail(Options &o);

}  // namespace render
