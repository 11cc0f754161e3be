// The desktop lyrics' drawing, read back from its premultiplied back buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "desklyrics/DeskLyricPainter.h"
#include "platform/image/ImageEncoder.h"
#include "tests/common/BuildPaths.h"

using desklyrics::CDeskLyricPainter;

namespace {

// Draws lyrics into the painter's memory buffers and judges the result by reading single pixels,
// without a window on screen. Prepare brings a painter to a known size, mode and font; a test then
// calls one of the draw functions and counts pixels by colour or alpha. The pixels are read from
// index 1, the second buffer, and hold colours already multiplied by their alpha. Later calls on
// the same painter depend on what it remembers, such as its scroll offset and cached brushes, so
// most table rows start with a new one. Several tests also save a PNG to look at.
constexpr int kWidth = 600;
constexpr int kHeight = 100;
const wchar_t* const kLine = L"一二三四五";
const wchar_t* const kNext = L"六七八";

struct Rgb {
    int r, g, b;
};
// The colours of the sung and the unsung text as long as no test sets another template.
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kWhite{255, 255, 255};

// A pixel is laid out as alpha, red, green, blue from the highest byte down.
int A(std::uint32_t p) {
    return static_cast<int>(p >> 24);
}
// Only full alpha counts. Below 255 the stored colour is scaled down by the alpha, so a soft glyph
// edge would not match its own colour.
bool IsOpaque(std::uint32_t p, Rgb c) {
    return A(p) == 255 && static_cast<int>((p >> 16) & 0xFF) == c.r &&
           static_cast<int>((p >> 8) & 0xFF) == c.g && static_cast<int>(p & 0xFF) == c.b;
}

// The painter at the test size with fresh buffers and fonts.
void Prepare(CDeskLyricPainter& p, bool doubleLine, int width = kWidth, int height = kHeight) {
    // The line mode comes before the fonts because their size depends on it: a height of 100 gives
    // 35 with two lines and 70 with one.
    p.SetDoubleLine(doubleLine);
    p.CreateFonts(static_cast<float>(height), L"Sans", 1);
    ASSERT_TRUE(p.ResetBackBuffers(width, height));
}

// Pixels of buffer 2 of colour c, counted within rows [top, bottom).
int CountInRows(const CDeskLyricPainter& p, Rgb c, int top, int bottom, int* minX = nullptr,
                int* maxX = nullptr) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < p.Width(); ++x)
            if (IsOpaque(p.Pixel(1, x, y), c)) {
                // While n is 0 the first match overwrites whatever the caller passed in. Without
                // any match both outputs keep their old values, so a caller has to check the count
                // or start them with a usable value.
                if (minX && (n == 0 || x < *minX)) *minX = x;
                if (maxX && (n == 0 || x > *maxX)) *maxX = x;
                ++n;
            }
    return n;
}

int MaxAlpha(const CDeskLyricPainter& p) {
    int m = 0;
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) m = std::max(m, A(p.Pixel(1, x, y)));
    return m;
}

// Saves buffer 2 as a PNG with straight alpha for review.
void SaveRender(const CDeskLyricPainter& p, const std::string& name) {
    const std::filesystem::path dir(testing_support::SkinRenderDir());
    std::filesystem::create_directories(dir);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(p.Width() * p.Height() * 4));
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) {
            const std::uint32_t px = p.Pixel(1, x, y);
            const int a = A(px);
            std::uint8_t* o = &rgba[static_cast<std::size_t>((y * p.Width() + x) * 4)];
            for (int i = 0; i < 3; ++i) {
                // Byte 0 of the pixel is blue, so the buffer is filled blue first, whatever its
                // name says.
                const int c = static_cast<int>((px >> (8 * i)) & 0xFF);
                // Undoes the multiplication by alpha: a stored 64 at alpha 128 becomes 64 * 255 /
                // 128 = 127. Alpha 0 is handled apart to avoid dividing by zero, and min keeps the
                // result within a byte.
                o[i] = static_cast<std::uint8_t>(a == 0 ? 0 : std::min(255, c * 255 / a));
            }
            o[3] = static_cast<std::uint8_t>(a);
        }
    image::ImageView view;
    view.pixels = rgba.data();
    view.width = p.Width();
    view.height = p.Height();
    view.bytesPerPixel = 4;
    view.stride = static_cast<std::size_t>(p.Width() * 4);
    const image::ImageStatus saved = image::SavePng((dir / name).string(), view, true);
    EXPECT_TRUE(saved.ok()) << name << " " << saved.message;
}

// One karaoke tick as the window draws it: repaint on a fresh line.
void Karaoke(CDeskLyricPainter& p, const wchar_t* line, const wchar_t* next, float progress, int index,
             bool hasNext, bool repaint = true) {
    p.DrawKaraokeLine(line, next, progress, index, hasNext, repaint);
}

}  // namespace

// ---- fonts ----

TEST(DeskLyricFonts, SizeFollowsTheHeightAndTheLineMode) {
    // The main size is 0.35 of the height with two lines and 0.7 with one, so 40 gives 14 in the
    // last row. The small font and the bar follow the main size: for 35 they are 14 and 5.25.
    struct Case {
        bool doubleLine;
        float height;
        float main;
    } cases[] = {{true, 100, 35}, {false, 100, 70}, {true, 40, 14}};
    for (const Case& c : cases) {
        CDeskLyricPainter p;
        p.SetDoubleLine(c.doubleLine);
        p.CreateFonts(c.height, L"Sans", 1);
        EXPECT_FLOAT_EQ(p.FontSize(), c.main) << c.doubleLine << " " << c.height;
        EXPECT_FLOAT_EQ(p.SmallFont()->GetSize(), c.main * 0.4f) << c.height;
        EXPECT_FLOAT_EQ(p.BarHeight(), c.main * 0.15f) << c.height;
    }
}

// ---- colour templates and the brush cache ----

TEST(DeskLyricTemplates, TableEndsAndOutOfRangeIndexes) {
    EXPECT_EQ(desklyrics::GetColourTemplate(0).sung.from, Gdiplus::Color(255, 255, 0));
    EXPECT_FALSE(desklyrics::GetColourTemplate(0).sung.blend);
    const auto& blue = desklyrics::GetColourTemplate(1).sung;
    EXPECT_TRUE(blue.blend);
    EXPECT_EQ(blue.mid, Gdiplus::Color(255, 255, 255));
    EXPECT_EQ(desklyrics::GetColourTemplate(8).unsung.to, Gdiplus::Color(150, 150, 150));
    // Addresses are compared, so an index past either end has to yield template 0 itself and not
    // an equal copy.
    EXPECT_EQ(&desklyrics::GetColourTemplate(9), &desklyrics::GetColourTemplate(0));
    EXPECT_EQ(&desklyrics::GetColourTemplate(-1), &desklyrics::GetColourTemplate(0));
}

TEST(DeskLyricTemplates, BrushesAreRebuiltOnlyOnACacheMiss) {
    CDeskLyricPainter p;
    Prepare(p, true);
    EXPECT_EQ(p.BuildBrushes(10, 60, 30, 30), 1);
    EXPECT_EQ(p.BrushBuilds(), 1);
    // With the dirty flag cleared, the result below depends on the comparison with the cached
    // values alone.
    p.SetDirty(false);
    // Positions are not part of the key and heights within one pixel still hit.
    EXPECT_EQ(p.BuildBrushes(20, 70, 31, 29), 0);
    EXPECT_EQ(p.BrushBuilds(), 1);
    struct Miss {
        const char* what;
        void (*change)(CDeskLyricPainter&);
    } misses[] = {
        {"template", [](CDeskLyricPainter& q) { q.SetColourTemplate(3); }},
        {"alpha", [](CDeskLyricPainter& q) { q.SetAlpha(128); }},
        {"window height", [](CDeskLyricPainter& q) { ASSERT_TRUE(q.ResetBackBuffers(kWidth, kHeight + 1)); }},
    };
    int builds = 1;
    // The changes add up on one painter. Each miss rebuilds with the new values, so the next row
    // has to differ from those to miss again. The flag is cleared after the change, so the
    // expected 1 can't come from it.
    for (const Miss& m : misses) {
        m.change(p);
        p.SetDirty(false);
        EXPECT_EQ(p.BuildBrushes(20, 70, 31, 29), 1) << m.what;
        EXPECT_EQ(p.BrushBuilds(), ++builds) << m.what;
    }
    p.SetDirty(false);
    // The last build used 31 for row 1, so 32.5 is 1.5 away and outside the tolerance of one
    // pixel.
    EXPECT_EQ(p.BuildBrushes(20, 70, 32.5f, 29), 1) << "row 1 height more than a pixel off";
}

// ---- the karaoke line ----

TEST(DeskLyricKaraoke, ProgressSplitsTheLineIntoSungAndUnsungColours) {
    struct Case {
        float progress;
        bool yellow;
        bool white;
    } cases[] = {{0.0f, false, true}, {1.0f, true, false}, {0.5f, true, true}};
    for (const Case& c : cases) {
        CDeskLyricPainter p;
        Prepare(p, false);
        Karaoke(p, kLine, kNext, c.progress, 0, true);
        // Probes stay inside the rows the sung copy covers: whole pixels from the ink's top, its height cut.
        const desklyrics::TextBox box = p.MeasureText(kLine, p.MainFont());
        // The single line is centred in the window's height. Counting only within its own rows
        // leaves out pixels the sung copy doesn't cover, which could otherwise show white at
        // progress 1.
        const int top = static_cast<int>((kHeight - box.h) / 2);
        const int bottom = top + static_cast<int>(box.h);
        EXPECT_EQ(CountInRows(p, kYellow, top, bottom) > 0, c.yellow) << c.progress;
        EXPECT_EQ(CountInRows(p, kWhite, top, bottom) > 0, c.white) << c.progress;
    }
}

TEST(DeskLyricKaraoke, SungPartMovesWithoutRepaint) {
    CDeskLyricPainter p;
    Prepare(p, false);
    Karaoke(p, kLine, kNext, 0.0f, 0, true);
    int firstMax = 0, unused = 0;
    // The last argument turns the full repaint off, yet the sung colour must still reach further
    // right as the progress grows. All three calls share one set of brushes, as the count at the
    // end shows.
    Karaoke(p, kLine, kNext, 0.3f, 0, true, false);
    CountInRows(p, kYellow, 0, kHeight, &unused, &firstMax);
    int laterMax = 0;
    Karaoke(p, kLine, kNext, 0.7f, 0, true, false);
    CountInRows(p, kYellow, 0, kHeight, &unused, &laterMax);
    EXPECT_GT(laterMax, firstMax);
    EXPECT_EQ(p.BrushBuilds(), 1);
}

TEST(DeskLyricKaraoke, TwoLineModeAlternatesRows) {
    struct Case {
        // Odd indexes are sung on the upper row and even ones on the lower. Index 3 without a next
        // line is the exception and goes to the lower row.
        int index;
        bool hasNext;
        bool upper;
    } cases[] = {{1, true, true}, {2, true, false}, {3, true, true}, {3, false, false}};
    for (const Case& c : cases) {
        CDeskLyricPainter p;
        Prepare(p, true);
        // At progress 1 the current line is yellow throughout, so white ink on the other row can
        // only belong to the waiting line.
        Karaoke(p, kLine, kNext, 1.0f, c.index, c.hasNext);
        const int upper = CountInRows(p, kYellow, 0, kHeight / 2);
        const int lower = CountInRows(p, kYellow, kHeight / 2, kHeight);
        EXPECT_EQ(upper > 0, c.upper) << c.index << " " << c.hasNext;
        EXPECT_EQ(lower > 0, !c.upper) << c.index << " " << c.hasNext;
        // The next line waits on the other row in the unsung colour of that row.
        const int nextInk =
            c.upper ? CountInRows(p, kWhite, kHeight / 2, kHeight) : CountInRows(p, kWhite, 0, kHeight / 2);
        EXPECT_EQ(nextInk > 0, c.hasNext) << c.index;
    }
}

TEST(DeskLyricKaraoke, LastLineWithoutNextIsRightAligned) {
    CDeskLyricPainter p;
    Prepare(p, true);
    Karaoke(p, kLine, kNext, 1.0f, 3, false);
    int minX = 0, maxX = 0;
    // The assertion comes first because minX and maxX mean something only if a pixel was found.
    // Right alignment then puts the ink beyond column 300 and its end at 587 or later.
    ASSERT_GT(CountInRows(p, kYellow, kHeight / 2, kHeight, &minX, &maxX), 0);
    EXPECT_GT(minX, kWidth / 2);
    EXPECT_GE(maxX, kWidth - 5 - 8) << "ink should end near the clip's right edge";
}

TEST(DeskLyricKaraoke, LongLineScrollsFromEightyPercentUntilItsEndShows) {
    CDeskLyricPainter p;
    Prepare(p, false);
    const float clipW = p.Clip().Width;
    std::wstring longLine;
    while (p.MeasureText(longLine, p.MainFont()).w < 2 * clipW) longLine += L"长";
    // The line is at least twice as wide as the clip, so it has to scroll.
    const float aw = p.MeasureText(longLine, p.MainFont()).w;
    float firstScrolled = -1;
    int lastScroll = 0;
    for (int i = 0; i <= 100; ++i) {
        const float progress = static_cast<float>(i) / 100;
        const int before = p.ScrollOffset();
        // Every step passes the same index and no repaint, so the painter sees one line moving on
        // and keeps its offset from step to step.
        Karaoke(p, longLine.c_str(), kNext, progress, 4, true, false);
        if (p.ScrollOffset() > 0 && firstScrolled < 0) firstScrolled = progress;
        if (p.ScrollOffset() != before) {
            // Scrolling only runs while text is still hidden on the right at the start of the step.
            EXPECT_LT(clipW, aw - static_cast<float>(before)) << progress;
        }
        EXPECT_GE(p.ScrollOffset(), lastScroll) << "scrolling never goes back";
        lastScroll = p.ScrollOffset();
    }
    ASSERT_GT(firstScrolled, 0);
    // Scrolling starts once the sung width passes 80 percent of the clip. With a clip of 590 and a
    // line of 1200, that mark is 472: progress 0.39 gives 468 and stays, 0.40 gives 480 and
    // scrolls. The next check makes sure the step before was not already past it, with one pixel
    // for rounding.
    EXPECT_GT(aw * firstScrolled, std::trunc(clipW * 0.8f));
    EXPECT_LE(aw * (firstScrolled - 0.01f), std::trunc(clipW * 0.8f) + 1);
    // One step can overshoot, so up to 2 percent of the line's width may be left empty on the
    // right. With the same numbers, 566 to 590 pixels of text remain after the scrolled part.
    EXPECT_GE(aw - static_cast<float>(lastScroll), clipW - aw * 0.02f) << "the end shows";
    EXPECT_LE(aw - static_cast<float>(lastScroll), clipW) << "the end shows";
    // The next line starts unscrolled.
    Karaoke(p, kLine, kNext, 0.0f, 5, true);
    EXPECT_EQ(p.ScrollOffset(), 0);
}

TEST(DeskLyricKaraoke, NarrowerWindowAddsItsLossToTheStep) {
    CDeskLyricPainter p;
    Prepare(p, false);
    std::wstring longLine;
    while (p.MeasureText(longLine, p.MainFont()).w < 2 * p.Clip().Width) longLine += L"长";
    float progress = 0;
    // Stops at the first step that scrolls. The line is twice the clip's width or more, so 80
    // percent of the clip is reached by progress 0.4 and sixty steps are enough.
    for (int i = 0; i < 60 && p.ScrollOffset() == 0; ++i) {
        progress = static_cast<float>(i) / 100;
        Karaoke(p, longLine.c_str(), kNext, progress, 0, true, false);
    }
    ASSERT_GT(p.ScrollOffset(), 0);
    const int before = p.ScrollOffset();
    // The buffers become 40 pixels narrower while the line and its offset stay, which is the loss
    // the next tick has to make up.
    ASSERT_TRUE(p.ResetBackBuffers(kWidth - 40, kHeight));
    const float aw = p.MeasureText(longLine, p.MainFont()).w;
    Karaoke(p, longLine.c_str(), kNext, progress, 0, true, false);
    // No progress since the last tick: the step is the lost width alone.
    EXPECT_EQ(p.ScrollOffset(), before + 40) << aw;
}

// ---- song information, plain text, alpha and hover ----

TEST(DeskLyricSongInfo, CountdownDotsBeforeTheFirstLine) {
    // The first line begins at 20, so 3.5 before it means a current time of 16.5 and three dots.
    // The fraction is dropped, 2.5 giving two and 0.5 none; at 5.0 it is still too early for any.
    struct Case {
        float before;
        int dots;
    } cases[] = {{3.5f, 3}, {2.5f, 2}, {0.5f, 0}, {5.0f, 0}};
    for (const Case& c : cases) {
        CDeskLyricPainter p;
        Prepare(p, true);
        bool repaint = true;
        p.DrawSongInfo(20.0f - c.before, 20.0f, 1.0f, 0, L"歌名", L"原唱: 歌手", kLine, repaint);
        EXPECT_EQ(p.LastDotCount(), c.dots) << c.before;
        if (c.before == 3.5f) SaveRender(p, "desklyrics-songinfo-dots.png");
    }
}

TEST(DeskLyricSongInfo, SourceNotes) {
    EXPECT_EQ(CDeskLyricPainter::SourceNote(0), L"该歌词来自于QOVI乐库");
    EXPECT_EQ(CDeskLyricPainter::SourceNote(1), L"该歌词来自于互联网");
    EXPECT_EQ(CDeskLyricPainter::SourceNote(2), L"该歌词来自于本地添加");
}

TEST(DeskLyricSongInfo, TitleAndSingerLongBeforeTheFirstLine) {
    for (const bool doubleLine : {false, true}) {
        CDeskLyricPainter p;
        Prepare(p, doubleLine);
        bool repaint = true;
        // The first line is 29 away here, so the title and singer are shown, and nothing is sung
        // yet, so white is the colour to look for.
        p.DrawSongInfo(1.0f, 30.0f, 1.0f, 0, L"歌名", L"原唱: 歌手", kLine, repaint);
        EXPECT_GT(CountInRows(p, kWhite, 0, kHeight), 0) << doubleLine;
        SaveRender(p, doubleLine ? "desklyrics-songinfo-two-lines.png" : "desklyrics-songinfo-one-line.png");
    }
}

// A line that does not scroll as it is sung (the first line before the song's start, the line waiting on
// the other row, a plain text) is made smaller where it is wider than the window, never cut at its edges.
TEST(DeskLyricSongInfo, LinesThatDoNotScrollAreMadeToFitTheWindow) {
    const std::wstring wide =
        L"该歌词来自互联网~ 月亮代表我的心你问我爱你有多深我爱你有几分我的情也真我的爱也真月亮代表我的心";
    struct Case {
        const char* name;
        bool doubleLine;
        std::function<void(CDeskLyricPainter&)> draw;
    };
    const Case cases[] = {
        {"first line, one row", false,
         [&](CDeskLyricPainter& p) {
             bool repaint = true;
             p.DrawSongInfo(18.0f, 20.0f, 1.0f, 1, L"歌名", L"原唱: 歌手", wide, repaint);
         }},
        {"first line, two rows", true,
         [&](CDeskLyricPainter& p) {
             bool repaint = true;
             p.DrawSongInfo(14.0f, 20.0f, 1.0f, 1, L"歌名", L"原唱: 歌手", wide, repaint);
         }},
        {"the next line waiting", true,
         [&](CDeskLyricPainter& p) { Karaoke(p, kLine, wide.c_str(), 0.5f, 1, true); }},
        {"plain text", false,
         [&](CDeskLyricPainter& p) {
             bool repaint = true;
             p.DrawPlainText(wide, repaint);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDeskLyricPainter p;
        Prepare(p, c.doubleLine);
        c.draw(p);
        // The distance from the start of the array is the row's index and gives each picture its
        // own name. This works because c is a reference into cases and not a copy.
        SaveRender(p, std::string("desklyrics-fitted-") + std::to_string(&c - cases) + ".png");
        const int left = static_cast<int>(p.Clip().X);
        // The last column inside the clip. The test on x below also counts ink beyond either edge,
        // so a line spilling out is noticed as well as one cut off.
        const int right = static_cast<int>(p.Clip().X + p.Clip().Width) - 1;
        int inked = 0, onEdge = 0;
        for (int y = 0; y < p.Height(); ++y)
            for (int x = 0; x < p.Width(); ++x) {
                if (A(p.Pixel(1, x, y)) == 0) continue;
                ++inked;
                if (x <= left || x >= right) ++onEdge;
            }
        // Without a minimum of ink, an empty picture would pass the edge check.
        EXPECT_GT(inked, 500);
        // A row aligned to an edge may graze it with its outline; a line cut there leaves its strokes.
        EXPECT_LT(onEdge, 6) << "the line is cut at the window's edge";
    }
}

TEST(DeskLyricAlpha, EveryBrushCarriesTheWindowAlpha) {
    for (const int alpha : {255, 128, 0}) {
        CDeskLyricPainter p;
        Prepare(p, true);
        p.SetAlpha(alpha);
        p.BuildBrushes(10, 60, 30, 30);
        for (int brush = 0; brush < CDeskLyricPainter::kBrushCount; ++brush) {
            Gdiplus::Color colour;
            ASSERT_TRUE(p.BrushColour(brush, &colour)) << brush;
            EXPECT_EQ(colour.GetA(), alpha) << "brush " << brush << " alpha " << alpha;
        }
        Gdiplus::Color outline;
        ASSERT_TRUE(p.BrushColour(CDeskLyricPainter::kOutlineBrush, &outline));
        // The brush keeps its colour unscaled: even at alpha 0 the outline is still 64, 64, 64.
        // Only the drawn pixels are multiplied by alpha.
        EXPECT_EQ(outline, Gdiplus::Color(static_cast<BYTE>(alpha), 64, 64, 64));
    }
}

TEST(DeskLyricAlpha, HalfAlphaThinsTheInkButNotTheHoverPanel) {
    // The eight outline passes and the fill compose over each other, so the middle of a stroke stays nearly
    // opaque; no pixel may grow more opaque and the ink as a whole must get thinner.
    struct Case {
        // The row with alpha 255 and no hover has to come first, because it fills the values that
        // the row with alpha 128 is compared with.
        int alpha;
        bool hover;
    } cases[] = {{255, false}, {128, false}, {128, true}, {255, true}};
    long long inkAt255 = 0;
    std::vector<int> alphaAt255;
    for (const Case& c : cases) {
        CDeskLyricPainter p;
        Prepare(p, false);
        p.SetAlpha(c.alpha);
        // The panel has an alpha of its own: the point checked near the left edge must be 50 with
        // hover at window alpha 128 and at 255 alike.
        p.SetHover(c.hover);
        bool repaint = true;
        p.DrawPlainText(L"美声美色 畅享视听新体验", repaint);
        if (!c.hover) {
            long long ink = 0;
            int brighter = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const int a = A(p.Pixel(1, x, y));
                    ink += a;
                    if (c.alpha == 255)
                        alphaAt255.push_back(a);
                    else if (a > alphaAt255[static_cast<std::size_t>(y * kWidth + x)])
                        ++brighter;
                }
            if (c.alpha == 255) {
                inkAt255 = ink;
            } else {
                EXPECT_LT(ink, inkAt255) << "alpha " << c.alpha;
                EXPECT_EQ(brighter, 0) << "alpha " << c.alpha;
            }
        }
        // A point far from the text shows the panel's own alpha, or nothing without hover.
        EXPECT_EQ(A(p.Pixel(1, 2, kHeight / 2)), c.hover ? 50 : 0) << c.alpha << " " << c.hover;
        if (c.hover && c.alpha == 255) SaveRender(p, "desklyrics-hover.png");
        if (!c.hover && c.alpha == 255) SaveRender(p, "desklyrics-slogan.png");
        if (!c.hover && c.alpha == 128) SaveRender(p, "desklyrics-slogan-alpha128.png");
    }
}

TEST(DeskLyricAlpha, LockedHoverClearsThePanel) {
    CDeskLyricPainter p;
    Prepare(p, false);
    p.SetHover(true);
    // The lock outranks hovering: the point that shows 50 under a plain hover has to be empty.
    p.SetLocked(true);
    bool repaint = true;
    p.DrawPlainText(L"美声美色 畅享视听新体验", repaint);
    EXPECT_EQ(A(p.Pixel(1, 2, kHeight / 2)), 0);
    SaveRender(p, "desklyrics-locked.png");
}

// ---- renders of every template ----

TEST(DeskLyricRenders, EveryTemplateInBothModesMidLine) {
    // Checks only that something is drawn. Progress 0.5 puts sung and unsung colours into each
    // saved picture, so both can be compared by eye.
    for (int t = 0; t < desklyrics::kColourTemplateCount; ++t)
        for (const bool doubleLine : {false, true}) {
            CDeskLyricPainter p;
            Prepare(p, doubleLine);
            p.SetColourTemplate(t);
            Karaoke(p, kLine, kNext, 0.5f, 1, true);
            EXPECT_GT(MaxAlpha(p), 0) << t;
            SaveRender(p,
                       "desklyrics-template" + std::to_string(t) + (doubleLine ? "-two" : "-one") + ".png");
        }
}

// ---- the scoring view's bars ----

TEST(DeskLyricScoringDraw, BarsAreOutlinedAndSungBarsFilled) {
    CDeskLyricPainter p;
    Prepare(p, true);
    bool repaint = true;
    Karaoke(p, kLine, kNext, 0.4f, 1, true, repaint);
    // Each bar is left, top, width, height, so the second covers columns 230 to 350 and rows 20 to
    // 28. The probe at 300, 24 lies in its middle, away from the outline.
    const std::vector<Gdiplus::RectF> bars = {{60, 12, 150, 8}, {230, 20, 120, 8}, {370, 8, 150, 8}};
    p.DrawPitchBars(bars);
    // Inside a bar nothing is filled until it is sung.
    EXPECT_EQ(A(p.Pixel(1, 300, 24)), 0);
    // The second bar is sung up to column 290, with a further piece from 290 to 296. Hence 260 is
    // filled and 320 is not, while row 20 at column 300 still meets the bar's outline.
    const std::vector<Gdiplus::RectF> sung = {{60, 12, 150, 8}, {230, 20, 60, 8}, {290, 20, 6, 8}};
    p.DrawSungBars(sung, 290, 20, 8);
    EXPECT_TRUE(IsOpaque(p.Pixel(1, 130, 16), kYellow)) << "a sung bar's middle";
    EXPECT_TRUE(IsOpaque(p.Pixel(1, 260, 24), kYellow)) << "the part of the second bar sung";
    EXPECT_EQ(A(p.Pixel(1, 320, 24)), 0) << "the rest of the second bar";
    EXPECT_GT(A(p.Pixel(1, 300, 20)), 0) << "its outline";
    SaveRender(p, "desklyrics-scoring-row.png");
}

TEST(DeskLyricScoringDraw, RowScoreFadesWithTheCounter) {
    struct Case {
        // The alpha falls as 255 - counter, so 127 gives 128 and 240 gives 15. From 255 on it is
        // 510 - counter: it starts again at 255, and 264 gives 246.
        int counter;
        int alpha;
    } cases[] = {{0, 255}, {127, 128}, {255, 255}, {264, 246}, {240, 15}};
    for (const Case& c : cases) {
        CDeskLyricPainter p;
        Prepare(p, true);
        const float left = p.DrawRowScore(880, c.counter, 300, 10);
        EXPECT_LT(left, 250.0f) << "ends 50 pixels left of x";
        EXPECT_GE(left, 5.0f);
        // Where the fill lies over the outline both compose: a + a x (255 - a) / 255.
        const int composed = c.alpha + c.alpha * (255 - c.alpha) / 255;
        // Traced for counter 127: 128 + 128 * 127 / 255 = 191, so the strongest pixel is more
        // opaque than either layer alone. The tolerance of 1 covers rounding in the drawing.
        EXPECT_NEAR(MaxAlpha(p), composed, 1) << c.counter;
        if (c.counter == 0) SaveRender(p, "desklyrics-row-score.png");
    }
    CDeskLyricPainter p;
    Prepare(p, true);
    // Ending 50 pixels left of x = 20 would put the score outside the window, so its left edge is
    // held at 5.
    EXPECT_FLOAT_EQ(p.DrawRowScore(880, 0, 20, 10), 5.0f) << "kept inside the window";
}
