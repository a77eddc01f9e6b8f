// SPDX-License-Identifier: MIT
#include "thumbnail.h"

namespace render {

void apply_thumbnail(Options &o) {
    if (!o.thumbnail) return;
    o.width = o.height = *o.thumbnail;
    if (!o.fit) o.fit = true;
    // A background asked for is drawn, opaque; otherwise the file manager's shows.
    if (!o.background && image_format(o.output) != ImageFormat::jpeg) o.transparent = true;
}

}  // namespace render
