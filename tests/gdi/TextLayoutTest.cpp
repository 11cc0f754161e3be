// DrawText layout over a fixed-width measurer: ASCII 10 pixels, CJK 20, lines 16 high.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/TextConv.h"
#include "platform/gdi/FontResolver.h"
#include "platform/gdi/TextLayout.h"

namespace {

// Constant sizes make each expected break, width and origin computable by hand, without any
// installed font: "abc" is 30 wide and two CJK characters are 40.
class FixedMeasurer : public gdi::ITextMeasurer {
public:
    int CharWidth(wchar_t ch) const override {
        // Control characters take no room, which is why a tab that is not expanded adds nothing to
        // a line's width.
        if (ch < 0x20) return 0;
        return gdi::IsCjkChar(ch) ? 20 : 10;
    }
    int LineHeight() const override { return 16; }
    // Counts only with DT_EXTERNALLEADING: two lines are then 2 * (16 + 2) = 36 high instead of
    // 32.
    int ExternalLeading() const override { return 2; }
    // Basis of the tab stops: 8 average characters make a tab 80 wide.
    int AverageCharWidth() const override { return 10; }
};

// Narrow UTF-8 strings compare directly with the expected lists and stay readable in failure
// messages.
std::vector<std::string> LineTexts(const gdi::TextLayout& layout) {
    std::vector<std::string> out;
    for (const auto& line : layout.lines) out.push_back(text::WideToUtf8(line.text));
    return out;
}

struct BreakCase {
    const char* name;
    const wchar_t* text;
    // Width of the layout rectangle, not of the text.
    int width;
    UINT format;
    std::vector<std::string> lines;
};

TEST(TextLayoutTest, LinesBreakWhereTheRulesAllow) {
    // Worked widths: "aaa bbb" is 70 and fits in 75, but the next word does not. At 50, two CJK
    // characters take 40 and a third would need 60. In the closing mark case the comma may not
    // start a line, so the character before it moves down with it, leaving one character on the
    // first line.
    const BreakCase cases[] = {
        {"blanks", L"aaa bbb ccc", 75, DT_WORDBREAK, {"aaa bbb", "ccc"}},
        {"one word a line", L"aaa bbb ccc", 35, DT_WORDBREAK, {"aaa", "bbb", "ccc"}},
        {"blank runs dropped at breaks", L"aaa    bbb", 35, DT_WORDBREAK, {"aaa", "bbb"}},
        {"long word kept whole", L"aaaaaaaaaa bb", 50, DT_WORDBREAK, {"aaaaaaaaaa", "bb"}},
        {"exact fit", L"aaaaa", 50, DT_WORDBREAK, {"aaaaa"}},
        {"between CJK characters", L"美声美色畅享", 50, DT_WORDBREAK, {"美声", "美色", "畅享"}},
        {"Latin then CJK", L"ab美声", 50, DT_WORDBREAK, {"ab美", "声"}},
        {"no line starts with a closing mark", L"美声，美色", 50, DT_WORDBREAK, {"美", "声，", "美色"}},
        {"no break without the flag", L"aaa bbb ccc", 35, 0, {"aaa bbb ccc"}},
        {"explicit breaks", L"a\r\nb\nc\rd", 100, 0, {"a", "b", "c", "d"}},
        {"blank line kept", L"a\n\nb", 100, 0, {"a", "", "b"}},
        {"trailing break adds no line", L"a\r\n", 100, 0, {"a"}},
        {"explicit and word breaks", L"aaa bbb\nccc", 35, DT_WORDBREAK, {"aaa", "bbb", "ccc"}},
        {"single line joins", L"a\r\nb\nc", 100, DT_SINGLELINE | DT_WORDBREAK, {"abc"}},
        {"prefix resolved", L"&Open && close", 200, 0, {"Open & close"}},
        {"prefix kept with NOPREFIX", L"&Open", 200, DT_NOPREFIX, {"&Open"}},
        {"end ellipsis", L"abcdefghij", 55, DT_SINGLELINE | DT_END_ELLIPSIS, {"ab..."}},
        {"ellipsis on CJK", L"美声美色畅享", 75, DT_SINGLELINE | DT_END_ELLIPSIS, {"美声..."}},
        {"no ellipsis when it fits", L"abcde", 50, DT_SINGLELINE | DT_END_ELLIPSIS, {"abcde"}},
        {"ellipsis alone when nothing fits", L"abcde", 20, DT_SINGLELINE | DT_END_ELLIPSIS, {"..."}},
        {"empty text", L"", 100, DT_WORDBREAK, {}},
    };
    FixedMeasurer measurer;
    for (const BreakCase& c : cases) {
        // The rectangle starts at (10, 20), so code that took its right edge for its width would
        // break lines in the wrong place.
        const gdi::TextLayout layout =
            gdi::LayoutText(c.text, RECT{10, 20, 10 + c.width, 200}, c.format, measurer);
        EXPECT_EQ(LineTexts(layout), c.lines) << c.name;
        // The three dots are 30 wide themselves. In a narrower rectangle they are still returned
        // whole, so the width limit is checked only from 30 up. At 55 the dots leave 25, room for
        // "ab"; at 75 they leave 45, room for two CJK characters.
        if ((c.format & DT_END_ELLIPSIS) != 0 && c.width >= 30) {
            for (const auto& line : layout.lines) EXPECT_LE(line.width, c.width) << c.name;
        }
    }
}

TEST(TextLayoutTest, PrefixMarksTheCharacterToUnderline) {
    struct Case {
        const wchar_t* text;
        UINT format;
        // Position in the text of the laid out line, after the markers are removed; -1 when
        // nothing is underlined.
        int index;
    };
    // "a&&&b" becomes "a&b": the first two marks give a literal one and the third marks the b at
    // index 2. A mark at the very end has no character to underline.
    const Case cases[] = {
        {L"&Open", 0, 0},
        {L"Save &as", 0, 5},
        {L"a&&b", 0, -1},
        {L"a&&&b", 0, 2},
        {L"end&", 0, -1},
        {L"&Open", DT_NOPREFIX, -1},
        {L"&Open", DT_HIDEPREFIX, -1},
        {L"long &word", DT_WORDBREAK, 0},  // on the second line
    };
    FixedMeasurer measurer;
    for (const Case& c : cases) {
        const auto layout = gdi::LayoutText(c.text, RECT{0, 0, 60, 100}, c.format, measurer);
        // Stops the test before back() is called on an empty list.
        ASSERT_FALSE(layout.lines.empty());
        // The index counts from the start of its own line: "long word" is 90 wide and breaks at
        // 60, so the w is at 0 and not at 5.
        EXPECT_EQ(layout.lines.back().prefixIndex, c.index) << text::WideToUtf8(c.text);
    }
    // Without its marker the text is 80 wide. The dots take 30 of the 60, so only "abc" remains
    // and the marked h at index 7 is gone.
    const auto cut =
        gdi::LayoutText(L"abcdefg&h", RECT{0, 0, 60, 16}, DT_SINGLELINE | DT_END_ELLIPSIS, measurer);
    EXPECT_EQ(cut.lines[0].prefixIndex, -1) << "the underlined character was cut off";
}

TEST(TextLayoutTest, CalcRectMeasuresWithoutDrawing) {
    struct Case {
        const wchar_t* text;
        UINT format;
        int width;
        int height;
    };
    // The width is that of the widest line and the height is 16 for each line: "a", "bcdef" and
    // "g" give 50 by 48.
    const Case cases[] = {
        {L"abc", DT_SINGLELINE, 30, 16},
        {L"abc\nde", 0, 30, 32},
        {L"a\nbcdef\ng", 0, 50, 48},
        {L"aaa bbb ccc", DT_WORDBREAK, 30, 48},
        {L"aaaaaaaaaaaa", DT_WORDBREAK, 120, 16},  // wider than the rectangle: the rectangle grows
        {L"abc", DT_SINGLELINE | DT_VCENTER | DT_CENTER, 30, 16},
        {L"a\nb", DT_EXTERNALLEADING, 10, 36},
        {L"", 0, 0, 0},
    };
    FixedMeasurer measurer;
    for (const Case& c : cases) {
        // 40 wide, with its corner away from zero. The result may be narrower (30) or wider (120)
        // than that, but left and top have to stay put, even when centring is asked for.
        const RECT rect{5, 7, 45, 300};
        const auto layout = gdi::LayoutText(c.text, rect, c.format | DT_CALCRECT, measurer);
        const std::string name = text::WideToUtf8(c.text);
        EXPECT_FALSE(layout.draw) << name;
        EXPECT_EQ(layout.bounds.left, 5) << name;
        EXPECT_EQ(layout.bounds.top, 7) << name;
        EXPECT_EQ(layout.bounds.right - layout.bounds.left, c.width) << name;
        EXPECT_EQ(layout.bounds.bottom - layout.bounds.top, c.height) << name;
        EXPECT_EQ(layout.height, c.height) << name;
    }
}

TEST(TextLayoutTest, AlignmentPlacesLinesInTheRectangle) {
    struct Case {
        const char* name;
        const wchar_t* text;
        UINT format;
        // Expected top left corner of each line, in order.
        std::vector<POINT> origins;
        // Expected layout height, measured from the top of the rectangle to the bottom of the
        // text. Vertically centred text starts at 20 + (40 - 16) / 2 = 32 and ends at 48, which
        // gives 28 rather than 16.
        int result;
    };
    // Rectangle (10, 20)-(110, 60): 100 wide, 40 high; "abc" is 30 wide, "abcd" 40.
    const Case cases[] = {
        {"top left", L"abc", DT_SINGLELINE, {{10, 20}}, 16},
        {"centre", L"abc", DT_SINGLELINE | DT_CENTER, {{45, 20}}, 16},
        {"right", L"abc", DT_SINGLELINE | DT_RIGHT, {{80, 20}}, 16},
        {"vertical centre", L"abc", DT_SINGLELINE | DT_CENTER | DT_VCENTER, {{45, 32}}, 28},
        {"bottom", L"abc", DT_SINGLELINE | DT_BOTTOM, {{10, 44}}, 40},
        {"vertical centre needs a single line",
         L"abc\nabcd",
         DT_CENTER | DT_VCENTER,
         {{45, 20}, {40, 36}},
         32},
        {"too wide centres around the middle", L"aaaaaaaaaaaa", DT_SINGLELINE | DT_CENTER, {{0, 20}}, 16},
    };
    FixedMeasurer measurer;
    for (const Case& c : cases) {
        const auto layout = gdi::LayoutText(c.text, RECT{10, 20, 110, 60}, c.format, measurer);
        // The sizes must agree before the loop indexes both lists.
        ASSERT_EQ(layout.lines.size(), c.origins.size()) << c.name;
        for (std::size_t i = 0; i < c.origins.size(); ++i) {
            // Centred "abc" starts at 10 + (100 - 30) / 2 = 45. Twelve letters are 120 wide, so
            // the same sum gives 10 - 10 = 0, left of the rectangle.
            EXPECT_EQ(layout.lines[i].x, c.origins[i].x) << c.name << " line " << i;
            EXPECT_EQ(layout.lines[i].y, c.origins[i].y) << c.name << " line " << i;
        }
        EXPECT_EQ(layout.height, c.result) << c.name;
        EXPECT_TRUE(layout.draw);
    }
}

TEST(TextLayoutTest, TabsExpandOnlyWhenAsked) {
    FixedMeasurer measurer;
    const auto expanded = gdi::LayoutText(L"a\tb\tc", RECT{0, 0, 500, 100}, DT_EXPANDTABS, measurer);
    EXPECT_EQ(expanded.tabWidth, 80);
    // The first tab moves on to 80, b ends at 90, the second tab moves on to 160 and c ends at
    // 170. A tab goes to the next stop; it does not add a full 80.
    EXPECT_EQ(expanded.lines[0].width, 170);
    const auto plain = gdi::LayoutText(L"a\tb", RECT{0, 0, 500, 100}, 0, measurer);
    EXPECT_EQ(plain.tabWidth, 0);
    EXPECT_EQ(plain.lines[0].width, 20);
}

TEST(TextLayoutTest, NoClipIsCarriedToTheDrawing) {
    FixedMeasurer measurer;
    // The rectangle is smaller than the letter, yet the flag depends only on the format.
    EXPECT_TRUE(gdi::LayoutText(L"a", RECT{0, 0, 5, 5}, 0, measurer).clip);
    EXPECT_FALSE(gdi::LayoutText(L"a", RECT{0, 0, 5, 5}, DT_NOCLIP, measurer).clip);
}

}  // namespace
