// The rules of the two lyric settings pages without their windows: the desktop page's size and height
// conversions, its lists, its OK against a recorded window and a settings store in a temporary program
// folder; the lyric page's presets, spin, font fallback and OK's writes in order with the recorded hand-over.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/UserSettings.h"
#include "lyrictools/LyricSettingsModel.h"
#include "platform/gdi/FontEnum.h"
#include "platform/sys/ExePath.h"
#include "tests/common/TestSupport.h"

using namespace lyrictools;
namespace fs = std::filesystem;

namespace {

// The desktop-lyrics window and render panel as the page sees them, recording what reaches them.
class RecordingDeskHost : public IDeskLyricStyleHost {
public:
    bool WindowExists() override { return exists; }
    DeskLyricStyle WindowStyle() override { return windowStyle; }
    void ApplyStyle(const DeskLyricStyle& style) override { applied.push_back(style); }
    void SetWindowDirty() override { ++dirty; }
    void PostDesktopLyrics(int open) override { posts.push_back(open); }
    RECT WorkArea() override { return area; }
    void CloseSettings() override { ++closes; }

    // A default host reports no window, so a test that needs one has to set this before it loads
    // the page state.
    bool exists = false;
    DeskLyricStyle windowStyle;
    std::vector<DeskLyricStyle> applied;
    int dirty = 0;
    int closes = 0;
    std::vector<int> posts;
    // The first-run test's geometry comes from these numbers: half of 1920 is a width of 960,
    // centring it gives x 480, and the bottom edge is at 1040.
    RECT area{0, 0, 1920, 1040};
};

// A program folder of its own, so the settings store saves into a temporary tree.
class LyricSettingsStoreTest : public ::testing::Test {
protected:
    // The order matters: the folder has to exist before the path names it, and the settings
    // instance is released last so that the next Instance() starts under the temporary program
    // path, not with values from an earlier test.
    void SetUp() override {
        fs::create_directories(m_temp / "app/bin");
        sys::SetExecutablePathOverride(CString((m_temp / "app/bin/VexaVirtualCamera").string().c_str()));
        UserSettings::Release();
    }
    // Releases the instance while the path still points into the temporary folder, and then
    // empties the override for the tests that follow.
    void TearDown() override {
        UserSettings::Release();
        sys::SetExecutablePathOverride(CString());
    }
    // The store lies beside bin, not inside it, and takes the executable's name with .ini added.
    // Tests use the file's existence to tell whether OK saved anything.
    fs::path DeskIni() const { return m_temp / "app/Users/DeFault/VexaVirtualCamera.ini"; }

    testing_support::TempDir m_temp;
};

}  // namespace

TEST(DeskLyricSizes, HeightAndFontSizeConvertBothWaysWithTheirLimits) {
    struct Case {
        int size, doubleLine, height;
    };
    // With two lines the ratio is 260/91, about 2.857: size 60 gives 171.4, expected as 171. One
    // line takes half of that, 85.7, expected as 86. Size 200 would give 571 and is held at 260.
    for (const Case& c : {Case{91, 1, 260}, Case{60, 1, 171}, Case{60, 0, 86}, Case{200, 1, 260}}) {
        EXPECT_EQ(DeskHeightForFontSize(c.size, c.doubleLine), c.height) << c.size << " " << c.doubleLine;
    }
    // The way back uses the same ratio: 171 / 2.857 is 59.85, expected as 60, while a height of
    // 1000 is held to the largest size, 91. With one line the height counts double.
    EXPECT_EQ(DeskFontSizeForHeight(171, 1), 60);
    EXPECT_EQ(DeskFontSizeForHeight(1000, 1), 91);
    EXPECT_EQ(DeskFontSizeForHeight(86, 0), 60);
    // A stored flag outside 0..1 would divide by zero; it gives the largest height instead.
    EXPECT_EQ(DeskHeightForFontSize(60, 2), kDeskMaxHeight);
    // The argument is the height of the work area, the same 1040 that RecordingDeskHost reports,
    // so the first-run test below expects 145 as well.
    EXPECT_EQ(DeskDefaultStyle(1040).height, 145);
    EXPECT_EQ(DeskDefaultStyle(1040).face, L"黑体");
}

TEST(DeskLyricLists, FontsLeaveOutRasterVerticalAndEmptyNamesAndRunDescending) {
    const std::vector<FontFamily> families = {{L"Beta", TRUETYPE_FONTTYPE}, {L"@Vertical", TRUETYPE_FONTTYPE},
                                              {L"Raster", RASTER_FONTTYPE}, {L"", TRUETYPE_FONTTYPE},
                                              {L"Alpha", DEVICE_FONTTYPE},  {L"黑体", TRUETYPE_FONTTYPE},
                                              {L"alpha", TRUETYPE_FONTTYPE}};
    // The order is descending and sensitive to case: the Chinese name has the highest code, then
    // small a (97), B (66) and capital A (65). Names that differ in case alone both stay, and so
    // does a device font.
    const std::vector<CString> expected = {L"黑体", L"alpha", L"Beta", L"Alpha"};
    EXPECT_EQ(FontListEntries(families), expected);
}

TEST(DeskLyricLists, TheInstalledFamiliesListWithoutVerticalNames) {
    const std::vector<CString> names = FontListEntries(EnumerateFontFamilies(nullptr));
    // Installed fonts differ between machines, so just a property of each name is checked and an
    // empty list passes. Find gives a negative index when the character is absent.
    for (const CString& name : names) EXPECT_LT(name.Find(L'@'), 0) << name.ToUtf8();
}

TEST(DeskLyricLists, ColourNamesStopAtTheLastSemicolonOrAnEmptyName) {
    struct Case {
        const wchar_t* text;
        std::vector<CString> names;
    };
    const Case cases[] = {
        {L"经典白;海洋蓝;火焰红;秋色黄;浪漫紫;炫酷黑;自然绿;可爱粉;高雅灰;",
         {L"经典白", L"海洋蓝", L"火焰红", L"秋色黄", L"浪漫紫", L"炫酷黑", L"自然绿", L"可爱粉", L"高雅灰"}},
        {L"a;b;tail", {L"a", L"b"}},
        {L"a;;b;", {L"a"}},
        {L";a;", {}},
        {L"", {}},
    };
    // A semicolon ends a name and does not merely separate two: "tail" has none after it and is
    // dropped, "a;;b;" stops at the empty name before b, and ";a;" stops before its first name.
    for (const Case& c : cases) EXPECT_EQ(SplitTerminatedNames(c.text), c.names) << CString(c.text).ToUtf8();
}

TEST_F(LyricSettingsStoreTest, OkUntouchedOnlyClosesAndWritesNothing) {
    RecordingDeskHost host;
    // The window is open on purpose: with it, a style left unapplied can be put down to the
    // untouched state and not to a missing window.
    host.exists = true;
    DeskPageState state = LoadDeskPageState(host);
    EXPECT_FALSE(ApplyDeskPage(state, host));
    EXPECT_TRUE(host.applied.empty());
    EXPECT_TRUE(host.posts.empty());
    EXPECT_EQ(host.dirty, 0);
    EXPECT_FALSE(fs::exists(DeskIni()));
}

TEST_F(LyricSettingsStoreTest, ShowAndHideReachTheRenderPanelOrTheOpenWindow) {
    struct Case {
        bool exists;
        int show;
        std::vector<int> posts;
        size_t applied;
        int dirty;
    };
    // In row order: no window and show asks the panel to open one; an open window and hide applies
    // the style and posts 0; an open window that stays shown gets the style and a redraw but no
    // post; no window and hide does nothing outside the store.
    for (const Case& c : {Case{false, 1, {1}, 0, 0}, Case{true, 0, {0}, 1, 0}, Case{true, 1, {}, 1, 1},
                          Case{false, 0, {}, 0, 0}}) {
        // A new host per row starts with empty recordings, while the settings store is shared by
        // all four rows.
        RecordingDeskHost host;
        host.exists = c.exists;
        host.windowStyle = DeskDefaultStyle(1040);
        DeskPageState state = LoadDeskPageState(host);
        // The show choice is loaded from whether the window exists, not from a saved value.
        EXPECT_EQ(state.show, c.exists ? 1 : 0);
        state.show = c.show;
        state.changed = true;
        EXPECT_TRUE(ApplyDeskPage(state, host));
        EXPECT_EQ(host.posts, c.posts) << c.exists << c.show;
        EXPECT_EQ(host.applied.size(), c.applied);
        EXPECT_EQ(host.dirty, c.dirty);
    }
}

TEST_F(LyricSettingsStoreTest, FirstRunStoresACentredHalfWidthWindowOnlyOnce) {
    RecordingDeskHost host;
    UserSettings& settings = *UserSettings::Instance();
    // A non-zero value means that no geometry has been saved yet; the test depends on starting in
    // that state.
    ASSERT_NE(settings.GetDeskInit(), 0);
    DeskPageState state = LoadDeskPageState(host);
    EXPECT_EQ(state.style.height, 145);
    // 145 / 2.857 is 50.75, expected as 51.
    EXPECT_EQ(state.fontSize, 51);
    // OK works out the height again from the font size, so 60 has to store 171 and not the 145
    // that was loaded.
    state.fontSize = 60;
    state.selectedFace = L"楷体";
    state.changed = true;
    ASSERT_TRUE(ApplyDeskPage(state, host));
    EXPECT_EQ(settings.GetDeskWndHeight(), 171);
    EXPECT_EQ(settings.GetDeskWndWidth(), 960);
    EXPECT_EQ(settings.GetDeskWndPosX(), 480);
    // The window stands on the bottom of the work area: 1040 - 171 puts its top at 869.
    EXPECT_EQ(settings.GetDeskWndPosY(), 1040 - 171);
    EXPECT_EQ(settings.GetDeskFamilyName(), L"楷体");
    EXPECT_EQ(settings.GetDeskInit(), 0);
    EXPECT_TRUE(fs::exists(DeskIni()));

    // Once the geometry is saved, OK leaves width and position alone.
    settings.SetDeskWndWidth(700);
    settings.SetDeskWndPosX(33);
    // A smaller area makes a repeated first run visible: it would store a width of 640 at x 320 in
    // place of 700 and 33.
    host.area = RECT{0, 0, 1280, 700};
    DeskPageState again = LoadDeskPageState(host);
    EXPECT_EQ(again.style.height, 171);
    EXPECT_EQ(again.style.face, L"楷体");
    again.changed = true;
    ASSERT_TRUE(ApplyDeskPage(again, host));
    EXPECT_EQ(settings.GetDeskWndWidth(), 700);
    EXPECT_EQ(settings.GetDeskWndPosX(), 33);
}

TEST(LyricPresets, EveryPresetReadsWithOrWithoutBlanks) {
    for (int index = 1; index <= 5; ++index) {
        LyricStyle style;
        ASSERT_TRUE(ParseLyricPreset(LyricPresetText(index), style)) << index;
        // These values are shared by all five presets; the face and the scroll colour are checked
        // on single presets.
        EXPECT_EQ(style.size, 24);
        EXPECT_EQ(style.fontColour, 16777215);
        EXPECT_EQ(style.lines, 2);
        EXPECT_EQ(style.borderAlpha, 255);
        EXPECT_EQ(style.pastBorder, 16777215);
    }
    LyricStyle red;
    ASSERT_TRUE(ParseLyricPreset(LyricPresetText(4), red));
    EXPECT_EQ(red.scrollColour, 255);
    EXPECT_EQ(red.face, L"黑体");
    // Numbers on either side of 1 to 5 give an empty text; they are not moved to the nearest
    // preset.
    EXPECT_TRUE(LyricPresetText(0).IsEmpty());
    EXPECT_TRUE(LyricPresetText(6).IsEmpty());

    LyricStyle untouched;
    EXPECT_FALSE(ParseLyricPreset(L"1,黑体, 24", untouched));
    LyricStyle minusOne;
    // With -1 as the seventh of its eleven fields the text still parses: lines comes out as 2 and
    // bold as 1.
    ASSERT_TRUE(ParseLyricPreset(L"1,黑体, 24, 1, 2, 3, -1, 1, 9, 8, 7", minusOne));
    EXPECT_EQ(minusOne.lines, 2);
    EXPECT_EQ(minusOne.bold, 1);
}

TEST(LyricSpin, TextTopStaysInRangeAndANonNumberCountsZero) {
    struct Case {
        const wchar_t* edit;
        int delta, expected;
    };
    // The result is the number minus delta, held to 0..222 after the subtraction: "-40" with -1 is
    // -39 and gives 0, where limiting first would give 1. A number too large for an int ends at
    // 222, and a leading blank is skipped.
    for (const Case& c : {Case{L"10", -1, 11}, Case{L"10", 1, 9}, Case{L"0", 1, 0}, Case{L"222", -1, 222},
                          Case{L"abc", -1, 1}, Case{L"", 1, 0}, Case{L" 5", 0, 5},
                          Case{L"99999999999", 0, 222}, Case{L"-40", -1, 0}}) {
        EXPECT_EQ(SpinTextTop(c.edit, c.delta), c.expected) << CString(c.edit).ToUtf8() << " " << c.delta;
    }
}

TEST(LyricFonts, AnAbsentFaceFallsBackToTheDefaultFaceEntry) {
    const std::vector<CString> fonts = {L"微软雅黑", L"黑体", L"Arial"};
    EXPECT_EQ(FontListIndex(fonts, L"Arial"), 2);
    EXPECT_EQ(FontListIndex(fonts, L"Not Installed"), 1);
    // Without the default face in the list there is nothing to fall back to, so a caller has to be
    // ready for -1.
    EXPECT_EQ(FontListIndex({L"Arial"}, L"Not Installed"), -1);
}

namespace {

struct RecordedStyle {
    std::vector<int> numbers;
    CString face;
    int calls = 0;
};

class RecordingLyricTarget : public ILyricStyleTarget {
public:
    void ApplyLyricStyle(int showType, const CString& face, int size, int scrollColour, int fontColour,
                         int lines, int textTop, int bold, int borderAlpha, int penBorder, int pastBorder,
                         int showTypeChanged) override {
        ++recorded.calls;
        recorded.face = face;
        // The order is that of the parameters with the face taken out, eleven numbers in all. The
        // expected list in the last test depends on it.
        recorded.numbers = {showType, size,        scrollColour, fontColour, lines,          textTop,
                            bold,     borderAlpha, penBorder,    pastBorder, showTypeChanged};
    }
    RecordedStyle recorded;
};

}  // namespace

TEST(LyricOk, WritesInOrderAndTheShowTypeOnlyWhenItChanged) {
    LyricPageValues values;
    values.style = LyricDefaultStyle();
    values.fontIndex = 3;
    values.templateIndex = 2;
    std::vector<CString> keys;
    // Just the keys are compared, in order. LyricDoubleLine is written twice, first and eighth,
    // and both writes belong to the expected list.
    for (const auto& write : LyricPageWrites(values)) keys.push_back(write.first);
    const std::vector<CString> expected = {
        L"LyricDoubleLine",  L"LyricFontType",  L"LyricStrFontType", L"LyricFontSize", L"LyricFontColor",
        L"LyricScrollColor", L"LyricTextTop",   L"LyricDoubleLine",  L"LyricIsBlod",   L"TemplateBtn",
        L"LyricPenBorder",   L"LyricPastBorde", L"LyricBordeAlpha"};
    EXPECT_EQ(keys, expected);

    values.showTypeChanged = true;
    values.showType = 2;
    const auto writes = LyricPageWrites(values);
    ASSERT_EQ(writes.size(), expected.size() + 1);
    // The extra write goes in at index 10, between TemplateBtn and LyricPenBorder, so the order of
    // the others stays as it was.
    EXPECT_EQ(writes[10].first, L"LyricShowType");
    EXPECT_EQ(writes[10].second, L"2");
}

TEST_F(LyricSettingsStoreTest, OkStoresHandsTheStyleOverAndKeepsAnUnchangedShowType) {
    UserSettings& settings = *UserSettings::Instance();
    // The stored 1 differs from the 2 chosen below, so reading 1 after OK proves that the show
    // type was not written.
    settings.SetLyricShowType(1);
    LyricPageValues values;
    ASSERT_TRUE(ParseLyricPreset(LyricPresetText(3), values.style));
    values.showType = 2;  // chosen but not changed by a radio: must not be stored
    values.scoringView = 1;
    values.templateIndex = 3;
    RecordingLyricTarget target;
    StoreLyricPage(values, &target);
    EXPECT_EQ(settings.GetLyricShowType(), 1);
    EXPECT_EQ(settings.GetGradeviewType(), 1);
    EXPECT_EQ(settings.GetLyricScrollColor(), 1085198);
    EXPECT_EQ(settings.GetLyricStrFontType(), L"微软雅黑");
    EXPECT_EQ(settings.GetTemplateBtn(), 3);
    ASSERT_EQ(target.recorded.calls, 1);
    EXPECT_EQ(target.recorded.face, L"微软雅黑");
    // The target still receives the chosen show type 2 as its first number, although the store
    // keeps 1; the closing 0 tells it that the type did not change.
    const std::vector<int> arguments = {2, 24, 1085198, 16777215, 2, 0, 0, 255, 0, 16777215, 0};
    EXPECT_EQ(target.recorded.numbers, arguments);

    // Without a right-hand panel the values are still stored.
    values.style.size = 30;
    StoreLyricPage(values, nullptr);
    EXPECT_EQ(settings.GetLyricFontSize(), 30);
}
