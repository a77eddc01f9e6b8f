// SPDX-License-Identifier: MIT
#include "thumbnail.h"

namespace render {

void apply_thumbnail(Options &o) {
    if (!o.thumbnail) return;
    // Must run before apply_settings, where a set width overrides the scene file's stored size.
    o.width = o.height = *o.thumbnail;
    if (!o.fit) o.fit = true;
    o.transparent = true;
}

}  // namespace render
