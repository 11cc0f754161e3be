// Fonts, measuring and drawing text: family resolution and fallback, measured sizes, CJK ink, the layout
// recipe of the lyric views (measured left plus path ink top), and private font files.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gdiplus/Gdiplus.h"
#include "tests/common/TestSupport.h"
#include "tests/gdiplus/GdiplusTestUtil.h"

using namespace Gdiplus;
using gdiplus_test::PixelAt;

namespace {

// These tests measure and draw text on small bitmaps and judge the result by where ink appears,
// not by comparing with stored images. A pixel counts as ink in the two scanning helpers when its
// alpha is above 64, which passes over faint anti-aliased edges. Fonts are mostly created in pixel
// units, so measured boxes, path bounds and bitmap rows share one scale. The tests need the named
// Latin and Chinese families to resolve on the machine, while the private font test skips its
// second half if its source file is absent.
bool ColumnInked(const Bitmap& bmp, int x) {
    for (int y = 0; y < static_cast<int>(bmp.GetHeight()); ++y)
        if (PixelAt(bmp, x, y).GetA() > 64) return true;
    return false;
}

// Rows are scanned from the top and the first hit ends the search. A blank bitmap gives -1, which
// callers must tell apart from row 0.
int FirstInkedRow(const Bitmap& bmp) {
    for (int y = 0; y < static_cast<int>(bmp.GetHeight()); ++y)
        for (int x = 0; x < static_cast<int>(bmp.GetWidth()); ++x)
            if (PixelAt(bmp, x, y).GetA() > 64) return y;
    return -1;
}

}  // namespace

TEST(GdiplusFontTest, FamiliesResolveLikeGdiNamesAndUnknownOnesFallBack) {
    for (const wchar_t* name : {L"宋体", L"黑体", L"微软雅黑", L"Arial"}) {
        FontFamily family(name);
        EXPECT_TRUE(family.IsAvailable());
        Font font(name, 12, FontStyleRegular, UnitPixel);
        EXPECT_TRUE(font.IsAvailable());
        EXPECT_GT(family.GetEmHeight(FontStyleRegular), 0);
        // Line spacing may add a gap between lines on top of ascent and descent, so it can be
        // larger than their sum but not smaller.
        EXPECT_GE(family.GetLineSpacing(FontStyleRegular),
                  family.GetCellAscent(FontStyleRegular) + family.GetCellDescent(FontStyleRegular));
    }
    Font fallback(L"No Such Family Anywhere", 12, FontStyleRegular, UnitPixel);
    EXPECT_TRUE(fallback.IsAvailable());
    FontFamily used;
    // The fallback is checked by name: the family the font really uses must be the generic sans
    // serif one, whatever that is on this machine.
    fallback.GetFamily(&used);
    WCHAR name[LF_FACESIZE];
    FontFamily::GenericSansSerif()->GetFamilyName(name);
    EXPECT_EQ(used.Name(), std::wstring(name));

    EXPECT_FALSE(Font(L"Arial", 0, FontStyleRegular, UnitPixel).IsAvailable());
}

TEST(GdiplusFontTest, LogFontCarriesPixelSizeStyleAndFace) {
    Font font(L"宋体", 12, FontStyleBold, UnitPixel);
    LOGFONTW lf;
    ASSERT_EQ(font.GetLogFontW(nullptr, &lf), Ok);
    // A negative lfHeight asks GDI for the em height; a positive one would mean the height of the
    // whole cell.
    EXPECT_EQ(lf.lfHeight, -12);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(std::wstring(lf.lfFaceName), L"宋体");
    // The conversion is 9 * 96 / 72 = 12, so a size in points ends at the same lfHeight as the 12
    // pixel font above.
    Font points(L"Arial", 9, FontStyleRegular, UnitPoint);  // 9 pt at 96 dpi is 12 px
    points.GetLogFontW(nullptr, &lf);
    EXPECT_EQ(lf.lfHeight, -12);
}

TEST(GdiplusTextTest, MeasureStringGrowsWithSizeTextAndLines) {
    // Nothing is drawn, so a 4 x 4 bitmap is enough: measuring is not limited by the size of the
    // surface.
    Bitmap bmp(4, 4);
    Graphics g(&bmp);
    RectF previous;
    for (const REAL size : {10.0f, 20.0f, 40.0f}) {
        Font font(L"Arial", size, FontStyleRegular, UnitPixel);
        RectF box;
        ASSERT_EQ(g.MeasureString(L"Hello 你好", -1, &font, PointF(0, 0), &box), Ok);
        EXPECT_GT(box.Width, previous.Width) << size;
        EXPECT_GT(box.Height, previous.Height) << size;
        // The box of a single line is as high as the font's line, not as its ink, which is why two
        // lines later measure exactly twice one.
        EXPECT_NEAR(box.Height, font.GetHeight(&g), 0.01) << size;
        previous = box;
    }
    Font font(L"Arial", 20, FontStyleRegular, UnitPixel);
    RectF one, two, lines, empty, trailing;
    g.MeasureString(L"ab", -1, &font, PointF(0, 0), &one);
    g.MeasureString(L"abab", -1, &font, PointF(0, 0), &two);
    g.MeasureString(L"ab\nab", -1, &font, PointF(0, 0), &lines);
    // An empty string has no line at all, so its height is 0 and not one line height.
    g.MeasureString(L"", -1, &font, PointF(5, 5), &empty);
    g.MeasureString(L"ab   ", -1, &font, PointF(0, 0), &trailing);
    EXPECT_GT(two.Width, one.Width);
    EXPECT_NEAR(lines.Height, 2 * one.Height, 0.01);
    EXPECT_NEAR(lines.Width, one.Width, 0.01);
    EXPECT_EQ(empty.Width, 0);
    EXPECT_EQ(empty.Height, 0);
    EXPECT_NEAR(trailing.Width, one.Width, 0.01);  // trailing spaces are not measured by default
    // The length argument counts characters.
    RectF cut;
    // Only the first four characters, "abab", may count; including the X letters would make the
    // box wider than the one for "abab".
    g.MeasureString(L"ababXXXX", 4, &font, PointF(0, 0), &cut);
    EXPECT_NEAR(cut.Width, two.Width, 0.01);
}

TEST(GdiplusTextTest, WrappingInALayoutRectangle) {
    Bitmap bmp(4, 4);
    Graphics g(&bmp);
    Font font(L"Arial", 20, FontStyleRegular, UnitPixel);
    RectF single;
    g.MeasureString(L"word", -1, &font, PointF(0, 0), &single);
    RectF box;
    INT fitted = 0, lines = 0;
    // A width of 1.5 words holds one word but not two, so each of the three words takes its own
    // line. The height of 0 sets no limit, as all three lines are still counted.
    g.MeasureString(L"word word word", -1, &font, RectF(0, 0, single.Width * 1.5f, 0), nullptr, &box, &fitted,
                    &lines);
    EXPECT_EQ(lines, 3);
    EXPECT_LE(box.Width, single.Width * 1.5f);
    StringFormat noWrap(StringFormatFlagsNoWrap);
    // The rectangle is the same as before, so the single line comes from the no-wrap flag alone.
    g.MeasureString(L"word word word", -1, &font, RectF(0, 0, single.Width * 1.5f, 0), &noWrap, &box, &fitted,
                    &lines);
    EXPECT_EQ(lines, 1);
}

TEST(GdiplusTextTest, CjkStringInksEveryGlyph) {
    const REAL em = 20;
    Bitmap bmp(200, 40, PixelFormat32bppARGB);
    Graphics g(&bmp);
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    Font font(L"黑体", em, FontStyleRegular, UnitPixel);
    SolidBrush brush(Color::Black);
    const wchar_t* text = L"美声美色畅享";
    ASSERT_EQ(g.DrawString(text, -1, &font, PointF(0, 0), &brush), Ok);
    // Ideographs advance one em each after the leading pad of a sixth of an em.
    const REAL pad = em / 6;
    for (int i = 0; i < 6; ++i) {
        int inked = 0;
        // One column is trimmed at each side so that a neighbour's edge is not counted. Glyph 0
        // spans 3.33 to 23.33, which gives columns 4 to 21, and at least 10 of those 18 must hold
        // ink.
        for (int x = static_cast<int>(pad + i * em) + 1; x < static_cast<int>(pad + (i + 1) * em) - 1; ++x)
            inked += ColumnInked(bmp, x);
        EXPECT_GE(inked, em / 2) << "glyph " << i;
    }
    // Six glyphs end at 3.33 + 120 = 123.33; column 126 lies past them and must be blank, so the
    // advances cannot have been too wide.
    EXPECT_FALSE(ColumnInked(bmp, static_cast<int>(pad + 6 * em) + 3));
}

TEST(GdiplusTextTest, CharactersTheLatinFaceLacksComeFromTheCjkFace) {
    auto draw = [](const wchar_t* family) {
        auto bmp = std::make_unique<Bitmap>(40, 40, PixelFormat32bppARGB);
        Graphics g(bmp.get());
        g.SetTextRenderingHint(TextRenderingHintAntiAlias);
        Font font(family, 24, FontStyleRegular, UnitPixel);
        SolidBrush brush(Color::Black);
        // The typographic format leaves out the leading pad, so both glyphs start at the same x
        // and only a vertical shift remains to be undone.
        g.DrawString(L"声", -1, &font, PointF(0, 0), StringFormat::GenericTypographic(), &brush);
        return bmp;
    };
    auto latin = draw(L"Arial");
    auto cjk = draw(L"黑体");
    // Same glyph, but placed on each font's own baseline: compare the ink's shape from its first row.
    const int dy = FirstInkedRow(*latin) - FirstInkedRow(*cjk);
    ASSERT_GE(FirstInkedRow(*cjk), 0);
    int differing = 0, inked = 0;
    // At most one of the two offsets is above zero. With dy = 2 the Latin image is read two rows
    // lower, and the loop stops after y = 37 so that neither read leaves the 40 rows.
    for (int y = 0; y + std::max(dy, 0) < 40 && y + std::max(-dy, 0) < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const int a = PixelAt(*cjk, x, y + std::max(-dy, 0)).GetA();
            const int b = PixelAt(*latin, x, y + std::max(dy, 0)).GetA();
            inked += a > 0;
            // A difference of up to 40 in alpha is accepted, since the same outline can be
            // smoothed a little differently on another baseline.
            differing += std::abs(a - b) > 40;
        }
    // Two blank images would agree perfectly, so a minimum of ink is required before the
    // comparison means anything.
    EXPECT_GT(inked, 40);
    EXPECT_LT(differing, inked / 10);
}

// The lyric views place a text by its measured left and its outline's ink top: drawn at
// (x - measured left, y - ink top), the ink starts at row y.
TEST(GdiplusTextTest, MeasuredLeftAndPathInkTopPlaceTheInk) {
    for (const REAL size : {18.0f, 35.0f}) {
        Bitmap bmp(300, 100, PixelFormat32bppARGB);
        Graphics g(&bmp);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        g.SetTextRenderingHint(TextRenderingHintAntiAlias);
        Font font(L"黑体", size, FontStyleBold, UnitPixel);
        FontFamily family(L"黑体");
        const wchar_t* text = L"美声美色 畅享";
        RectF measured, ink;
        g.MeasureString(text, -1, &font, PointF(0, 0), &measured);
        GraphicsPath path;
        // The path must use the same family, style, size and origin as the font, otherwise its ink
        // top would not fit the drawn text. The size passes unchanged because the font is in
        // pixels.
        path.AddString(text, -1, &family, FontStyleBold, size, PointF(0, 0), nullptr);
        path.GetBounds(&ink);
        const REAL y = 20;
        SolidBrush brush(Color::Black);
        // If the outline's ink began at 5, the text would be drawn at 20 - 5 = 15 and its ink
        // would start at row 20. Subtracting the measured top instead would leave the empty space
        // above the glyphs in place.
        g.DrawString(text, -1, &font, PointF(10 - measured.X, y - ink.Y), &brush);
        EXPECT_NEAR(FirstInkedRow(bmp), y, 1.0) << size;
    }
}

TEST(GdiplusTextTest, TextIsClippedAndOutlinedTextStaysInside) {
    Bitmap bmp(60, 30, PixelFormat32bppARGB);
    Graphics g(&bmp);
    Font font(L"Arial", 24, FontStyleBold, UnitPixel);
    SolidBrush brush(Color::Black);
    // The clip covers columns 5 to 24. Four bold W letters at 24 pixels start left of column 5 or
    // near it and run well past column 24, so unclipped text would be noticed.
    g.SetClip(Rect(5, 0, 20, 30));
    g.DrawString(L"WWWW", -1, &font, PointF(0, 0), &brush);
    g.ResetClip();
    for (int x = 0; x < 60; ++x) {
        if (x < 5 || x >= 25) {
            EXPECT_FALSE(ColumnInked(bmp, x)) << "column " << x;
        }
    }
    // Without this check the test would also pass if no text were drawn at all.
    EXPECT_TRUE(ColumnInked(bmp, 10));
}

TEST(GdiplusFontCollectionTest, PrivateFontFileAddsItsFamily) {
    PrivateFontCollection collection;
    EXPECT_EQ(collection.AddFontFile(L"/nonexistent/font.ttf"), FileNotFound);
    // A file that could not be added must not leave an empty family behind.
    EXPECT_EQ(collection.GetFamilyCount(), 0);

    const std::filesystem::path source = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // The font may not be installed on every machine, so its absence skips the rest instead of
    // failing; the checks on the missing file have already run.
    if (!std::filesystem::exists(source)) GTEST_SKIP() << "no DejaVu Sans to copy";
    testing_support::TempDir dir;
    const auto copy = dir / "private.ttf";
    std::filesystem::copy_file(source, copy);
    // The temporary wide string lives until the end of this statement, so its pointer is valid for
    // the call but must not be kept after it.
    ASSERT_EQ(collection.AddFontFile(copy.wstring().c_str()), Ok);
    ASSERT_EQ(collection.GetFamilyCount(), 1);
    // The collection is declared before the family and the font, so it is destroyed after both of
    // them.
    FontFamily family;
    INT found = 0;
    ASSERT_EQ(collection.GetFamilies(1, &family, &found), Ok);
    ASSERT_EQ(found, 1);
    EXPECT_TRUE(family.IsAvailable());
    Font font(&family, 12, FontStyleRegular, UnitPixel);
    EXPECT_TRUE(font.IsAvailable());
}
