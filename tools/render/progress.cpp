// SPDX-License-Identifier: MIT
#include "progress.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "input_limits.h"

namespace render {

// Redraws one terminal line in place, each bar starting with a carriage return; the destructor
// ends that line only if a bar was drawn.
void Progress::done(int frames) {
    if (!shown_) return;
    constexpr int width = 40;
    // Multiplying first keeps the fraction: 3 of 8 frames fill 15 cells.
    int filled = frames * width / total_;
    char bar[width + 1];
    for (int i = 0; i < width; ++i) bar[i] = i < filled ? '#' : '.';
    bar[width] = '\0';
    char line[96];
    std::snprintf(line, sizeof line, "\r[%s] %d/%d", bar, frames, total_);
    write_visible(STDERR_FILENO, line);
    drawn_ = true;
}

Progress::~Progress() {
    if (drawn_) write_visible(STDERR_FILENO, "\n");
}

}  // namespace render
