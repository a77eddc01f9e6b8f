// SPDX-License-Identifier: MIT
// displist_before_paint without its z-buffer step, for the frame engine,
// which sizes and clears the z-buffer band by band on its threads.
#pragma once

#include "vivavoru61.h"

namespace vv {

// Every derived field of displist_before_paint, from the window, view size
// and lens of a non-null dl; the z-buffer is not touched.
void derive_view(displist *dl);

}  // namespace vv
