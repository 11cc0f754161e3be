// Drawing text into small pixel buffers: clipping at rectangle edges, underline, opaque cells, row order and
// the DrawText path.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gdi/FontEngine.h"
#include "platform/gdi/TextRender.h"

namespace {

// A BGRA or BGR buffer filled with one colour; pixel(x, y) counts rows from the top of the picture.
struct Buffer {
    // Rows are padded to a multiple of 4 bytes, as in a DIB: 30 pixels of 3 bytes are 90 bytes and
    // take 92.
    Buffer(int w, int h, int bytesPerPixel, bool bottomUp, std::uint8_t fill = 0xFF)
        : width(w),
          height(h),
          bytes(bytesPerPixel),
          stride(((w * bytesPerPixel) + 3) & ~3),
          memory(static_cast<std::size_t>(stride) * h, fill) {
        view.width = w;
        view.height = h;
        view.bpp = bytesPerPixel * 8;
        // For a bottom-up buffer the view starts at the last row in memory and steps backwards, so
        // Row(0) is the top of the picture in both layouts.
        view.pitch = bottomUp ? -stride : stride;
        view.top = bottomUp ? memory.data() + static_cast<std::ptrdiff_t>(stride) * (h - 1) : memory.data();
    }
    const std::uint8_t* Pixel(int x, int y) const { return view.Row(y) + x * bytes; }
    // Alpha is not compared, so the check also works with 3 byte pixels. It assumes the default
    // white fill.
    bool IsFill(int x, int y) const {
        const std::uint8_t* p = Pixel(x, y);
        return p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF;
    }
    // Looks at the green byte alone, which suits dark text on white. Faint edge pixels from
    // smoothing stay at or above the threshold and do not count as ink.
    bool Inked(int x, int y) const { return Pixel(x, y)[1] < 0xC0; }

    // Members are initialised in the order declared here. The stride has to come before the
    // memory, whose size is computed from it, and the view points into that memory.
    int width, height, bytes, stride;
    std::vector<std::uint8_t> memory;
    gdi::PixelView view;
};

// Draw calls take the font by reference, so the caller keeps the returned pointer until drawing is
// done.
std::shared_ptr<const gdi::FontInstance> Font(LONG height, bool underline = false,
                                              const wchar_t* face = L"Arial") {
    auto font = gdi::GetFont(gdi::MakeLogFont(face, height, FW_NORMAL, false, underline));
    EXPECT_NE(font, nullptr);
    return font;
}

TEST(TextRenderTest, ClipRectangleEdgesAreRespected) {
    Buffer buffer(40, 24, 4, false);
    auto font = Font(-22);
    const RECT clip{5, 3, 25, 15};
    gdi::TextRunStyle style;
    // The run starts above and to the left of the clip and continues past its right side, so
    // glyphs are cut at the edges instead of ending near them.
    style.origin = POINT{-4, -4};
    // The style stores only a pointer, so the rectangle must live until the draw call returns.
    style.clipRects = &clip;
    style.clipCount = 1;
    gdi::DrawTextRun(buffer.view, *font, L"MMMMMMMM", style);

    bool inkLeft = false, inkRight = false, inkTop = false, inkBottom = false;
    for (int y = 0; y < buffer.height; ++y) {
        for (int x = 0; x < buffer.width; ++x) {
            // The right and bottom edges are exclusive: columns 5 to 24 and rows 3 to 14 may be
            // painted.
            const bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
            if (!inside) {
                ASSERT_TRUE(buffer.IsFill(x, y)) << "outside the clip at " << x << "," << y;
                continue;
            }
            if (!buffer.Inked(x, y)) continue;
            // Clean pixels outside are not enough, since a clip that is one pixel too tight would
            // pass that check. Ink in the outermost column and row on each side shows that the
            // clip is not too small.
            inkLeft |= x == clip.left;
            inkRight |= x == clip.right - 1;
            inkTop |= y == clip.top;
            inkBottom |= y == clip.bottom - 1;
        }
    }
    EXPECT_TRUE(inkLeft && inkRight && inkTop && inkBottom) << "the text reaches every edge of the clip";
}

TEST(TextRenderTest, ClipListSelectsWhatIsDrawn) {
    auto font = Font(-12);
    Buffer none(20, 20, 4, false);
    gdi::TextRunStyle style;
    const RECT empty{};
    style.clipRects = &empty;
    // A list that is present but has no rectangles means that nothing is visible. That differs
    // from a null list, used further down, which leaves the surface itself as the only limit.
    style.clipCount = 0;
    gdi::DrawTextRun(none.view, *font, L"MM", style);
    EXPECT_EQ(none.memory, std::vector<std::uint8_t>(none.memory.size(), 0xFF))
        << "an empty clip list draws nothing";

    Buffer all(20, 20, 4, false);
    style.clipRects = nullptr;
    style.origin = POINT{15, 15};  // runs off the surface: clipped to it
    const int width = gdi::DrawTextRun(all.view, *font, L"MM", style);
    // The returned width is that of the whole run, although only columns 15 to 19 of it lie on the
    // surface.
    EXPECT_EQ(width, font->MeasureText(L"MM").cx);
    // Part of the first letter must reach the bottom row. Three columns are accepted because the
    // exact place of its stem depends on the font.
    EXPECT_TRUE(all.Inked(17, 19) || all.Inked(16, 19) || all.Inked(18, 19));
}

TEST(TextRenderTest, UnderlineAndOpaqueCellAreDrawn) {
    auto font = Font(-16, true);
    const TEXTMETRICW& tm = font->Metrics();
    Buffer buffer(60, 30, 4, false);
    gdi::TextRunStyle style;
    style.origin = POINT{3, 2};
    style.textColor = RGB(255, 0, 0);
    style.opaque = true;
    style.backColor = RGB(0, 128, 0);
    const int width = gdi::DrawTextRun(buffer.view, *font, L"    ", style);  // blanks: only the lines ink
    // Guards the loop below: with a cell of no width, the underline and background branches would
    // never be tested.
    ASSERT_GT(width, 4);
    // The offset counts from the baseline, which lies one ascent below the run's top at y = 2.
    const int underlineTop = 2 + tm.tmAscent + font->UnderlineOffset();
    for (int y = 0; y < buffer.height; ++y) {
        for (int x = 0; x < buffer.width; ++x) {
            const std::uint8_t* p = buffer.Pixel(x, y);
            // The opaque cell is as wide as the returned advance and as high as the font's
            // tmHeight, even though blanks have no ink of their own.
            const bool inCell = x >= 3 && x < 3 + width && y >= 2 && y < 2 + tm.tmHeight;
            const bool inLine = inCell && y >= underlineTop && y < underlineTop + font->UnderlineThickness();
            if (inLine) {
                // The underline must lie on top of the background, so this branch comes before the
                // cell check. Bytes are in blue, green, red order, so pure red shows up in p[2].
                ASSERT_TRUE(p[0] == 0 && p[1] == 0 && p[2] == 255) << "underline at " << x << "," << y;
            } else if (inCell) {
                ASSERT_TRUE(p[0] == 0 && p[1] == 128 && p[2] == 0) << "background at " << x << "," << y;
            } else {
                ASSERT_TRUE(buffer.IsFill(x, y)) << "outside the cell at " << x << "," << y;
            }
            ASSERT_EQ(p[3], 0xFF) << "alpha is left as it was";
        }
    }
}

TEST(TextRenderTest, BottomUpTwentyFourBitRowsAreAddressedFromTheTop) {
    auto font = Font(-14, true);
    // The style keeps its default origin here, so the row needs no added offset.
    const int underlineTop = font->Metrics().tmAscent + font->UnderlineOffset();
    Buffer topDown(30, 20, 3, false);
    Buffer bottomUp(30, 20, 3, true);
    gdi::TextRunStyle style;
    for (Buffer* b : {&topDown, &bottomUp}) gdi::DrawTextRun(b->view, *font, L"  ", style);
    for (int y = 0; y < 20; ++y) {
        EXPECT_EQ(topDown.Inked(1, y), y >= underlineTop && y < underlineTop + font->UnderlineThickness())
            << y;
        // The picture is the same; only the memory order differs.
        for (int x = 0; x < 30; ++x) ASSERT_EQ(topDown.Inked(x, y), bottomUp.Inked(x, y)) << x << "," << y;
    }
    // Picture row y is stored as row 19 - y when the buffer is bottom-up. Adding 3 bytes below
    // skips one pixel, so the byte read is the blue of pixel 1 in the underline row, 0 for black.
    const std::size_t lastRow = static_cast<std::size_t>(bottomUp.stride) * (20 - 1 - underlineTop);
    EXPECT_EQ(bottomUp.memory[lastRow + 3], 0) << "underline row lies counted from the end of the memory";
}

TEST(TextRenderTest, EveryChineseGlyphInksItsOwnColumns) {
    const std::wstring text = L"美声美色畅享视听";
    // Arial is a Latin face, yet Chinese characters requested through it must ink as well.
    for (const wchar_t* face : {L"宋体", L"Arial"}) {
        auto font = Font(-12, false, face);
        Buffer buffer(200, 20, 4, false);
        gdi::TextRunStyle style;
        style.origin = POINT{2, 2};
        gdi::DrawTextRun(buffer.view, *font, text, style);
        std::vector<gdi::PlacedGlyph> glyphs;
        // Positions are relative to the start of the run, so the loop adds the origin's 2 to reach
        // buffer columns.
        font->PlaceRun(text, 0, &glyphs);
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            int inkedColumns = 0;
            for (int x = 2 + glyphs[i].x; x < 2 + glyphs[i].x + glyphs[i].mask->advance; ++x) {
                for (int y = 0; y < buffer.height; ++y) {
                    if (buffer.Inked(x, y)) {
                        ++inkedColumns;
                        // One inked pixel settles the column; without leaving the loop here it
                        // would be counted once for each inked row.
                        break;
                    }
                }
            }
            // Each glyph is checked within its own advance, so one that is blank or drawn over its
            // neighbour is found even when the rest of the run is fine.
            EXPECT_GE(inkedColumns, 5) << "glyph " << i;
        }
    }
}

TEST(TextRenderTest, DrawTextClipsToItsRectangleUnlessTold) {
    auto font = Font(-16);
    const RECT rect{10, 4, 30, 24};
    const std::wstring text = L"WWWWWWWW";
    for (UINT extra : {0u, static_cast<UINT>(DT_NOCLIP)}) {
        Buffer buffer(80, 30, 4, false);
        // The font itself serves as the measurer, so layout and drawing use the same widths. The
        // text is wider than the 20 pixel rectangle and centred, so it overhangs on both sides.
        const auto layout =
            gdi::LayoutText(text, rect, DT_SINGLELINE | DT_CENTER | DT_VCENTER | extra, *font);
        gdi::DrawTextLayout(buffer.view, *font, layout, gdi::TextRunStyle{});
        bool inkOutside = false;
        bool inkInside = false;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 80; ++x) {
                const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
                (inside ? inkInside : inkOutside) |= buffer.Inked(x, y);
            }
        }
        EXPECT_TRUE(inkInside);
        // Overhanging ink must appear with DT_NOCLIP and must not appear without it; the flag
        // reaches the drawing through the layout.
        EXPECT_EQ(inkOutside, extra == DT_NOCLIP);
    }
}

TEST(TextRenderTest, PrefixUnderlinesOnlyItsCharacter) {
    auto font = Font(-16);
    Buffer buffer(80, 24, 4, false);
    const auto layout = gdi::LayoutText(L"a&bc", RECT{0, 0, 80, 24}, DT_SINGLELINE, *font);
    gdi::DrawTextLayout(buffer.view, *font, layout, gdi::TextRunStyle{});
    const int row = font->Metrics().tmAscent + font->UnderlineOffset();
    // After the marker is removed b starts one a-width in and ends one b-width later, which are
    // the limits of the underline.
    const int a = font->CharWidth(L'a');
    const int b = font->CharWidth(L'b');
    for (int x = 0; x < 80; ++x) {
        // None of the three letters reaches down to this row, so ink found here comes from the
        // underline.
        EXPECT_EQ(buffer.Inked(x, row), x >= a && x < a + b) << x;
    }
    // A layout made with DT_CALCRECT is for measuring only, so passing it to the drawing must
    // leave each byte of the buffer as it was.
    gdi::TextLayout calc = gdi::LayoutText(L"abc", RECT{0, 0, 80, 24}, DT_CALCRECT, *font);
    Buffer untouched(80, 24, 4, false);
    gdi::DrawTextLayout(untouched.view, *font, calc, gdi::TextRunStyle{});
    EXPECT_EQ(untouched.memory, std::vector<std::uint8_t>(untouched.memory.size(), 0xFF));
}

}  // namespace
