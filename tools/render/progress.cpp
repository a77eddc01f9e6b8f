#include "progress.h"

#include <cstdio>

namespace render {

void Progress::done(int frames) {
    if (!shown_) return;
    constexpr int width = 40;
    int filled = frames * width / total_;
    char bar[width + 1];
    for (int i = 0; i < width; ++i) bar[i] = i < filled ? '#' : '.';
    bar[width] = '\0';
    std::fprintf(stderr, "\r[%s] %d/%d", bar, frames, total_);
    std::fflush(stderr);
    drawn_ = true;
}

Progress::~Progress() {
    if (drawn_) std::fputc('\n', stderr);
}

}  // namespace render
