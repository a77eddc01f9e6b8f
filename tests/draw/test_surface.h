// SPDX-License-Identifier: MIT
// A device context over a 32-bit top-down pixel surface, on each platform the
// kind displist_draw_plate draws into: a GDI memory context with a DIB
// section on Windows, the library's own device context on POSIX.  A solid
// one-pixel pen of pen_colorref is selected for outlined plates (set_pen
// selects another).
#pragma once

#include <cstdint>
#include <vector>

#include "vivavoru61.h"
#if defined(_WIN32)
#include <windows.h>
#else
#include "vivavoru61_platform.h"
#endif

namespace draw_test {

#if defined(_WIN32)
class test_surface {
public:
    test_surface(int32_t width, int32_t height, uint32_t pen_colorref)
        : width_(width), height_(height) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        void *bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels_ = static_cast<uint32_t *>(bits);
        old_bitmap_ = SelectObject(dc_, bitmap_);
        pen_ = CreatePen(PS_SOLID, 1, pen_colorref);
        old_pen_ = SelectObject(dc_, pen_);
    }
    ~test_surface() {
        SelectObject(dc_, old_pen_);
        SelectObject(dc_, old_bitmap_);
        DeleteObject(pen_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    test_surface(const test_surface &) = delete;
    test_surface &operator=(const test_surface &) = delete;

    bool ready() const { return pixels_ != nullptr; }
    vv_dc dc() { return dc_; }
    void set_pen(uint32_t colorref) {
        HPEN pen = CreatePen(PS_SOLID, 1, colorref);
        SelectObject(dc_, pen);
        DeleteObject(pen_);
        pen_ = pen;
    }
    void clear(uint32_t pixel) { std::fill(pixels_, pixels_ + width_ * height_, pixel); }
    // The pixels once GDI has finished drawing.
    const uint32_t *pixels() {
        GdiFlush();
        return pixels_;
    }

private:
    int32_t width_, height_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_bitmap_, old_pen_;
    HPEN pen_;
    uint32_t *pixels_ = nullptr;
};
#else
class test_surface {
public:
    test_surface(int32_t width, int32_t height, uint32_t pen_colorref)
        : pixels_(static_cast<size_t>(width) * height) {
        dc_ = platform_dc_create(pixels_.data(), width, height, width * 4);
        platform_dc_set_pen(dc_, 1, pen_colorref);
    }
    ~test_surface() { platform_dc_destroy(&dc_); }
    test_surface(const test_surface &) = delete;
    test_surface &operator=(const test_surface &) = delete;

    bool ready() const { return dc_ != nullptr; }
    vv_dc dc() { return dc_; }
    void set_pen(uint32_t colorref) { platform_dc_set_pen(dc_, 1, colorref); }
    void clear(uint32_t pixel) { std::fill(pixels_.begin(), pixels_.end(), pixel); }
    const uint32_t *pixels() { return pixels_.data(); }

private:
    std::vector<uint32_t> pixels_;
    platform_dc *dc_;
};
#endif

}  // namespace draw_test
