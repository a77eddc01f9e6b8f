// SPDX-License-Identifier: MIT
// displist_draw_plate on a real GDI device context leaves the context as it
// found it.
#if defined(_WIN32)
#include <gtest/gtest.h>

#include <windows.h>

#include "vivavoru61.h"

namespace {

// Draws a small triangle into a 16 x 16 memory bitmap and compares the selected brush and pen
// handles before and after, without looking at pixels. The context, its bitmap and the displaced
// bitmap are set up in declaration order, as each needs the one before. The destructor puts the
// old bitmap back first, because GDI does not delete a bitmap that is still selected.
struct memory_dc {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 16, 16);
    HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
    ~memory_dc() {
        SelectObject(dc, old_bitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

TEST(GdiDc, BrushAndPenAreTheOnesSelectedBefore) {
    const clip_point tri[] = {{1, 1}, {12, 3}, {4, 12}};
    memory_dc m;
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(4, 5, 6));
    HGDIOBJ first_brush = SelectObject(m.dc, brush);
    HGDIOBJ first_pen = SelectObject(m.dc, pen);
    for (int32_t outline : {0, 1, -7}) {
        displist_draw_plate(m.dc, tri, 3, 0x00336699u, outline);
        EXPECT_EQ(GetCurrentObject(m.dc, OBJ_BRUSH), brush) << "outline " << outline;
        EXPECT_EQ(GetCurrentObject(m.dc, OBJ_PEN), pen) << "outline " << outline;
    }
    // The stock objects of a fresh context likewise.
    SelectObject(m.dc, first_brush);
    SelectObject(m.dc, first_pen);
    for (int32_t outline : {0, 1}) {
        displist_draw_plate(m.dc, tri, 3, 0x00336699u, outline);
        EXPECT_EQ(GetCurrentObject(m.dc, OBJ_BRUSH), first_brush);
        EXPECT_EQ(GetCurrentObject(m.dc, OBJ_PEN), first_pen);
    }
    // Both were deselected above when the first objects went back in, so GDI can free them here.
    DeleteObject(brush);
    DeleteObject(pen);
}

TEST(GdiDc, NullContextOrPointsDrawNothingAndDoNotFault) {
    const clip_point tri[] = {{1, 1}, {12, 3}, {4, 12}};
    memory_dc m;
    HGDIOBJ brush = GetCurrentObject(m.dc, OBJ_BRUSH), pen = GetCurrentObject(m.dc, OBJ_PEN);
    displist_draw_plate(nullptr, tri, 3, 0x00336699u, 0);
    displist_draw_plate(nullptr, tri, 3, 0x00336699u, 1);
    // Only the points are null here, so the context's selection can still be compared afterwards;
    // with a null context, returning at all is the test.
    displist_draw_plate(m.dc, nullptr, 3, 0x00336699u, 0);
    EXPECT_EQ(GetCurrentObject(m.dc, OBJ_BRUSH), brush);
    EXPECT_EQ(GetCurrentObject(m.dc, OBJ_PEN), pen);
}

}  // namespace
#endif
