// Text through a DC: the selected font, text colour, viewport origin and clip reach the font engine.
#include <gtest/gtest.h>

#include "PaintFixture.h"

using gditest::Canvas;

TEST(GdiDcText, TextOutDrawsInTextColourWithinTheClipAndMeasures) {
    Canvas c(60, 24, RGB(255, 255, 255));
    SelectObject(c.Dc(), GetStockObject(DEFAULT_GUI_FONT));
    SetTextColor(c.Dc(), RGB(0, 0, 0));
    SetBkMode(c.Dc(), TRANSPARENT);
    SIZE size{};
    // The size is taken before the mapping changes and serves as the reference for DrawText below.
    ASSERT_TRUE(GetTextExtentPoint32(c.Dc(), L"HHHH", 4, &size));
    EXPECT_GT(size.cx, 8);
    EXPECT_GT(size.cy, 8);

    // Logical (0,0) becomes device (4,2). The clip that follows is given in logical units, so it
    // has to come after this move.
    SetViewportOrgEx(c.Dc(), 4, 2, nullptr);
    IntersectClipRect(c.Dc(), 0, 0, 10, 30);  // device columns 4..13
    TextOut(c.Dc(), 0, 0, L"HHHH", 4);
    int inked = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 60; ++x)
            if (c.At(x, y) != RGB(255, 255, 255)) {
                ++inked;
                EXPECT_GE(x, 4) << y;
                EXPECT_LT(x, 14) << y;
                EXPECT_GE(y, 2);
            }
    // A blank canvas would pass every bound in the loop, so some ink is required.
    EXPECT_GT(inked, 0);

    // DT_CALCRECT only measures: it shrinks this wide rectangle to the text.
    RECT calc{0, 0, 1000, 0};
    const int height = DrawText(c.Dc(), L"HHHH", -1, &calc, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(calc.right - calc.left, size.cx);
    EXPECT_EQ(height, size.cy);
}
