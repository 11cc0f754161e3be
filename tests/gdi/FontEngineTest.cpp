// Font resolution, metrics, glyph rendering and private font files of the font engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/base/TextConv.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/FontResolver.h"
#include "tests/common/TestSupport.h"
#include "tests/gdi/PrivateFontFixture.h"

namespace {

using gdi::GetFont;
using gdi::MakeLogFont;

// Failure messages go to a narrow stream, so wide names are turned into UTF-8 before they are
// printed or compared.
std::string Narrow(std::wstring_view s) {
    return text::WideToUtf8(s);
}

// Chinese names go to the one CJK family, while Latin names are split by style into sans, serif
// and mono. An empty name gets the sans family, and the "arial"/"Arial" pair shows that case plays
// no part.
TEST(FontEngineTest, WindowsFamilyNamesResolveToInstalledFreeFamilies) {
    struct Case {
        const wchar_t* requested;
        const wchar_t* family;
    };
    const Case cases[] = {
        {L"宋体", L"WenQuanYi Micro Hei"},
        {L"新宋体", L"WenQuanYi Micro Hei"},
        {L"SimSun", L"WenQuanYi Micro Hei"},
        {L"黑体", L"WenQuanYi Micro Hei"},
        {L"SimHei", L"WenQuanYi Micro Hei"},
        {L"华文楷体", L"WenQuanYi Micro Hei"},
        {L"微软雅黑", L"WenQuanYi Micro Hei"},
        {L"Microsoft YaHei", L"WenQuanYi Micro Hei"},
        {L"楷体_GB2312", L"WenQuanYi Micro Hei"},
        {L"arial", L"Liberation Sans"},
        {L"Arial", L"Liberation Sans"},
        {L"Tahoma", L"Liberation Sans"},
        {L"Verdana", L"Liberation Sans"},
        {L"MS Sans Serif", L"Liberation Sans"},
        {L"System", L"Liberation Sans"},
        {L"", L"Liberation Sans"},
        {L"Times New Roman", L"Liberation Serif"},
        {L"Courier New", L"Liberation Mono"},
    };
    for (const Case& c : cases) {
        auto font = GetFont(MakeLogFont(c.requested, -12));
        ASSERT_NE(font, nullptr) << Narrow(c.requested);
        EXPECT_EQ(Narrow(font->FamilyName()), Narrow(c.family))
            << "requested \"" << Narrow(c.requested) << "\"";
    }
}

// The sign of the height picks its meaning: negative asks for an em size, positive for a cell
// height, and zero for the default.
TEST(FontEngineTest, HeightSelectsEmOrCellAndExtentsGrowWithIt) {
    const std::wstring sample = L"Hello, World";
    LONG previousWidth = 0;
    LONG previousHeight = 0;
    // The sizes must stay in ascending order, because each extent is required to be strictly
    // larger than the one before it.
    for (LONG em : {8, 10, 12, 16, 24, 36, 72}) {
        auto font = GetFont(MakeLogFont(L"Arial", -em));
        ASSERT_NE(font, nullptr);
        const TEXTMETRICW& tm = font->Metrics();
        EXPECT_EQ(font->EmPixels(), em);
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent) << em;
        // Internal leading is the part of the cell beyond the em: a 14-pixel cell at em 12 would
        // have a leading of 2.
        EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - em) << em;
        EXPECT_GT(tm.tmAveCharWidth, 0) << em;
        EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth) << em;
        const SIZE extent = font->MeasureText(sample);
        EXPECT_EQ(extent.cy, tm.tmHeight);
        EXPECT_GT(extent.cx, previousWidth) << em;
        EXPECT_GT(extent.cy, previousHeight) << em;
        previousWidth = extent.cx;
        previousHeight = extent.cy;
    }
    // A positive height is the whole cell.
    for (LONG cell : {12, 15, 20, 33}) {
        for (const wchar_t* face : {L"Arial", L"宋体"}) {
            // The engine has to find an em whose ascent and descent add up to exactly the
            // requested cell. In both faces that em is smaller than the cell.
            auto font = GetFont(MakeLogFont(face, cell));
            ASSERT_NE(font, nullptr);
            EXPECT_EQ(font->Metrics().tmHeight, cell) << Narrow(face);
            EXPECT_LT(font->EmPixels(), cell) << Narrow(face);
        }
    }
    // Height zero gives an em of 16. An oversized request is limited to 2048 and still yields a
    // font.
    EXPECT_EQ(GetFont(MakeLogFont(L"Arial", 0))->EmPixels(), 16);
    EXPECT_EQ(GetFont(MakeLogFont(L"Arial", -100000))->EmPixels(), 2048);
}

// Measuring adds up single advances with no kerning between pairs, so callers can place text one
// character at a time and land on the same width. The sample mixes Latin and Chinese to cover both
// kinds of advance in one string.
TEST(FontEngineTest, ExtentIsTheSumOfCharacterWidths) {
    auto font = GetFont(MakeLogFont(L"Arial", -14));
    ASSERT_NE(font, nullptr);
    const std::wstring text = L"Wi美声";
    int sum = 0;
    for (wchar_t ch : text) sum += font->CharWidth(ch);
    EXPECT_EQ(font->MeasureText(text).cx, sum);
    EXPECT_EQ(font->MeasureText(L"").cx, 0);
    // A line break has no width of its own, so it can't shift the text measured around it.
    EXPECT_EQ(font->CharWidth(L'\n'), 0);
    EXPECT_GT(font->CharWidth(L'美'), font->CharWidth(L'i'));
}

// Every glyph of a Chinese string leaves ink, whether the face has the characters or falls back for them.
TEST(FontEngineTest, ChineseTextInksEveryGlyphInEveryFace) {
    const std::wstring text = L"美声美色，畅享视听新体验！登录";
    for (const wchar_t* face : {L"宋体", L"黑体", L"Arial", L"Times New Roman", L"Courier New"}) {
        for (LONG weight : {FW_NORMAL, FW_BOLD}) {
            auto font = GetFont(MakeLogFont(face, -12, weight));
            ASSERT_NE(font, nullptr);
            for (wchar_t ch : text) {
                auto glyph = font->Glyph(ch);
                // Only coverage above 64 of 255 counts as ink, so a glyph made of nothing but
                // faint edge pixels fails.
                const int inked = static_cast<int>(std::count_if(
                    glyph->coverage.begin(), glyph->coverage.end(), [](std::uint8_t c) { return c > 64; }));
                EXPECT_GT(inked, 0) << Narrow(face) << " weight " << weight << " U+" << std::hex
                                    << static_cast<unsigned>(ch);
                // At em 12 a Chinese character should fill close to a full em, so an advance below
                // 10 points to a narrow substitute glyph.
                EXPECT_GE(glyph->advance, 10) << Narrow(face);
                // Ink may pass the advance by two pixels at most, which limits how far it can run
                // into the next character.
                EXPECT_LE(glyph->left + glyph->width, glyph->advance + 2) << Narrow(face);
            }
        }
    }
}

// Adds coverage values and doesn't count pixels, so strokes that only darken their edge pixels
// still raise the total.
int TotalInk(const gdi::GlyphMask& glyph) {
    int sum = 0;
    for (std::uint8_t c : glyph.coverage) sum += c;
    return sum;
}

// All three fonts share face and size, so differences between their glyphs come from the style
// alone.
TEST(FontEngineTest, BoldAndItalicAreSynthesisedForFacesWithoutThem) {
    auto regular = GetFont(MakeLogFont(L"黑体", -24));
    auto bold = GetFont(MakeLogFont(L"黑体", -24, FW_BOLD));
    auto italic = GetFont(MakeLogFont(L"黑体", -24, FW_NORMAL, true));
    ASSERT_TRUE(regular && bold && italic);
    auto r = regular->Glyph(L'黑');
    auto b = bold->Glyph(L'黑');
    auto i = italic->Glyph(L'黑');
    // Bold must be more than a tenth heavier, in integer arithmetic: regular ink of 5000 needs a
    // bold total above 5500.
    EXPECT_GT(TotalInk(*b), TotalInk(*r) * 11 / 10);
    EXPECT_GE(b->advance, r->advance);
    EXPECT_NE(i->coverage, r->coverage);
    EXPECT_GT(i->left + i->width, r->left + r->width) << "slanted strokes lean to the right";
    // The metrics report the style that was asked for, even though the strokes are synthesised.
    EXPECT_EQ(bold->Metrics().tmWeight, FW_BOLD);
    EXPECT_EQ(italic->Metrics().tmItalic, 1);
}

TEST(FontEngineTest, UnderlineAndStrikeOutLieInsideTheCell) {
    for (LONG em : {9, 12, 20, 48}) {
        for (const wchar_t* face : {L"Arial", L"宋体"}) {
            // The last two arguments switch on underline and strike-out.
            auto font = GetFont(MakeLogFont(face, -em, FW_NORMAL, false, true, true));
            ASSERT_NE(font, nullptr);
            const TEXTMETRICW& tm = font->Metrics();
            EXPECT_EQ(tm.tmUnderlined, 1);
            EXPECT_EQ(tm.tmStruckOut, 1);
            EXPECT_GE(font->UnderlineOffset(), 1) << em;
            // The underline is measured downwards from the baseline, and its lower edge must stay
            // within the descent. The floor of 2 leaves room at small sizes: with a descent of 1,
            // offset 1 plus thickness 1 still passes.
            EXPECT_LE(font->UnderlineOffset() + font->UnderlineThickness(), std::max<LONG>(tm.tmDescent, 2))
                << em;
            // Strictly between zero and the ascent, so the line crosses the letters and touches
            // neither the baseline nor the top of the cell.
            EXPECT_GT(font->StrikeOutOffset(), 0) << em;
            EXPECT_LT(font->StrikeOutOffset(), tm.tmAscent) << em;
        }
    }
}

// These compare the returned pointers, not the font contents. Face names that differ only in case
// share one cache entry, while another weight gets its own.
TEST(FontEngineTest, EqualDescriptionsShareOneInstance) {
    auto a = GetFont(MakeLogFont(L"Arial", -13));
    auto b = GetFont(MakeLogFont(L"ARIAL", -13));
    auto c = GetFont(MakeLogFont(L"Arial", -13, FW_BOLD));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(FontEngineTest, ListedFamiliesHoldInstalledNamesAndWindowsNames) {
    const std::vector<std::wstring> families = gdi::ListFontFamilies();
    // This search is exact in case, unlike IsFamilyInstalled, which accepts the lower-case name
    // below.
    auto has = [&families](std::wstring_view name) {
        return std::find(families.begin(), families.end(), name) != families.end();
    };
    for (const wchar_t* name :
         {L"WenQuanYi Micro Hei", L"Liberation Sans", L"宋体", L"黑体", L"微软雅黑", L"Arial"}) {
        EXPECT_TRUE(has(name)) << Narrow(name);
    }
    EXPECT_FALSE(has(L"华文楷体")) << "an optional font the program offers to install";
    EXPECT_TRUE(gdi::IsFamilyInstalled(L"liberation sans"));
    // Arial is listed and resolves to a font, yet it doesn't count as installed, because another
    // family stands behind the name.
    EXPECT_FALSE(gdi::IsFamilyInstalled(L"Arial")) << "installed means a font of that name";
    EXPECT_FALSE(gdi::IsFamilyInstalled(L""));
}

TEST(FontEngineTest, PrivateFontFileIsFoundByItsFamilyOnceAdded) {
    testing_support::TempDir dir;
    const auto path = testing_support::MakePrivateFontFile(dir.path());
    // The test needs a process in which this family has not been added yet; nothing in it takes
    // the font out again.
    EXPECT_FALSE(gdi::IsFamilyInstalled(L"Qzxfontest Sans"));
    // Resolving the name too early is deliberate: it gives the engine a fallback result that the
    // lookup after the add must not return.
    auto before = GetFont(MakeLogFont(L"Qzxfontest Sans", -12));
    ASSERT_NE(before, nullptr);
    EXPECT_NE(before->FamilyName(), L"Qzxfontest Sans");

    std::wstring family;
    ASSERT_TRUE(gdi::AddPrivateFontFile(path.string(), &family));
    EXPECT_EQ(family, L"Qzxfontest Sans");
    EXPECT_TRUE(gdi::IsFamilyInstalled(L"Qzxfontest Sans"));
    const auto families = gdi::ListFontFamilies();
    EXPECT_NE(std::find(families.begin(), families.end(), L"Qzxfontest Sans"), families.end());
    auto after = GetFont(MakeLogFont(L"Qzxfontest Sans", -12));
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->FamilyName(), L"Qzxfontest Sans")
        << "the font cache drops resolutions made before the add";
}

TEST(FontEngineTest, AddingAFileThatHoldsNoFontFails) {
    testing_support::TempDir dir;
    // The file exists and can be read but holds no font data, which is a different failure from
    // the missing file and the empty path below.
    testing_support::WriteFileBytes(dir / "not-a-font.ttf", std::string(4096, 'x'));
    std::wstring family = L"unchanged";
    EXPECT_FALSE(gdi::AddPrivateFontFile((dir / "not-a-font.ttf").string(), &family));
    EXPECT_FALSE(gdi::AddPrivateFontFile((dir / "missing.ttf").string(), &family));
    EXPECT_FALSE(gdi::AddPrivateFontFile("", &family));
    // A failed add leaves the caller's string as it was.
    EXPECT_EQ(family, L"unchanged");
}

}  // namespace
