// The audio page's layout: the four tabs, the advanced area opened and closed (where every control stands
// before, while open and after), the scroll steps, the wheel, closing the settings, and the renders saved for
// review with a probe of every skin piece and of the Chinese texts' glyphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/StringTable.h"
#include "interfaces/MainWindowMessages.h"
#include "platform/controls/ScrollBar.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"
#include "tests/audioui/MixerTestSupport.h"
#include "tests/common/BuildPaths.h"

using namespace mixertest;
using namespace mixerid;

namespace {

// Creates the directory on each call, which does nothing when it already exists, so a caller can
// write to the returned path straight away.
std::string RenderPath(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(testing_support::SkinRenderDir());
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// Places returns a snapshot keyed by window handle. Two snapshots taken around an action can be
// compared control by control as long as the page keeps the same child windows, and the tests
// below rely on that.
class LayoutTest : public MixerPageTest {
protected:
    // The devices and both settings are put in place before OpenPage, so the page finds them when
    // it is created. A test that needs another starting state has to set it before opening the
    // page as well.
    CMixerDialog& OpenSoftwarePage() {
        InstallParts();
        parts.capture.names = {"Microphone"};
        parts.playback.names = {"Speakers"};
        UserSettings::Instance()->SetMixerFirstType(2);
        UserSettings::Instance()->SetMicAdvanced(1);
        return OpenPage();
    }
    // Every child window of the page with its place in the page's client area.
    static std::map<HWND, CRect> Places(CMixerDialog& page) {
        std::map<HWND, CRect> places;
        // Walks the direct children in z-order. Hidden windows are included, so a control on a
        // closed tab has its place checked too.
        for (HWND child = ::GetWindow(page.m_hWnd, GW_CHILD); child != nullptr;
             child = ::GetWindow(child, GW_HWNDNEXT))
            places[child] = ClientRectOf(page, child);
        return places;
    }
};

TEST_F(LayoutTest, TabsShowTheirControlsAndExplanation) {
    struct Tab {
        int id;
        UINT explanation;  // 0: the equaliser, which hides the text
        std::vector<int> shown;
    };
    const std::vector<int> delay = {1404, kDelayInterval};
    const std::vector<int> exciter = {kBbeHigh, 1412, kBbeLow, 1528};
    // 1520 is a control id here, while the 1520 in the exciter's row below is a string id. The two
    // sets of ids are separate, so the same number can stand in both.
    const std::vector<int> compressor = {1411, kCompressorOutput, 1520, kCompressorRatio};
    const std::vector<int> eq = {1397, kEqPresetCombo, kEqReset, 1318, 1333, 1405, 1419, 1462, 1475};
    // The delay tab comes last because the page starts on it. Clicking the exciter first makes
    // each of the four clicks a real change of tab.
    const Tab tabs[] = {{kExciterTab, 1520, exciter},
                        {kCompressorTab, 1521, compressor},
                        {kEqTab, 0, eq},
                        {kDelayTab, 1519, delay}};
    CMixerDialog& page = OpenSoftwarePage();
    ASSERT_EQ(page.GetCurrentTab(), kDelayTab) << "the first tab is chosen at start";
    for (const Tab& tab : tabs) {
        SCOPED_TRACE(tab.id);
        Click(page, tab.id);
        EXPECT_EQ(page.GetCurrentTab(), tab.id);
        // All four groups are checked after each click, so a control left visible from the
        // previous tab fails as surely as one missing from the new tab.
        for (const Tab& other : tabs)
            for (int id : other.shown) EXPECT_EQ(Visible(page, id), other.id == tab.id) << id;
        EXPECT_EQ(Visible(page, kExplanation), tab.explanation != 0);
        if (tab.explanation != 0) {
            EXPECT_EQ(Text(Item(page, kExplanation)), LoadResString(tab.explanation));
        }
        // The chosen tab's button is disabled and the other three are enabled.
        for (const Tab& other : tabs)
            EXPECT_EQ(::IsWindowEnabled(page.GetButton(other.id)->m_hWnd) != FALSE, other.id != tab.id)
                << other.id;
    }
}

TEST_F(LayoutTest, TheSkinPlacesEveryControlInsideThePage) {
    CMixerDialog& page = OpenSoftwarePage();
    CRect client;
    page.GetClientRect(&client);
    // Counts the controls really checked. Without the minimum at the end, a page with few or no
    // children would pass the loop unnoticed.
    int placed = 0;
    for (const auto& [child, rect] : Places(page)) {
        const int id = ::GetDlgCtrlID(child);
        // The hidden playback box and the dialog's own OK and Cancel keep their template places.
        if (id == kMicPlayback || id == IDOK || id == IDCANCEL) continue;
        SCOPED_TRACE(id);
        EXPECT_GT(rect.Width(), 0);
        EXPECT_GT(rect.Height(), 0);
        EXPECT_GE(rect.left, 0);
        EXPECT_LE(rect.right, client.right);
        EXPECT_GE(rect.top, 0);
        // Measured against the whole page's height and not the client area's bottom, because the
        // advanced controls start below the visible part.
        EXPECT_LE(rect.bottom, page.GetPageHeight());
        ++placed;
    }
    EXPECT_GE(placed, 90);
}

TEST_F(LayoutTest, ChoosingTheCurrentTabAgainDoesNothing) {
    CMixerDialog& page = OpenSoftwarePage();
    // Makes the exciter the current tab. The focus and the explanation text are then changed by
    // hand as markers: handling the second click as a tab change would write the tab's own text
    // over "untouched".
    Click(page, kExciterTab);
    ::SetFocus(Item(page, kTestSound));
    ::SetWindowText(Item(page, kExplanation), L"untouched");
    Click(page, kExciterTab);
    EXPECT_EQ(::GetFocus(), Item(page, kTestSound));
    EXPECT_EQ(Text(Item(page, kExplanation)), CString(L"untouched"));
}

TEST_F(LayoutTest, TheAdvancedAreaMovesEveryControlOnceAndBack) {
    CMixerDialog& page = OpenSoftwarePage();
    // The part of the page that does not fit, which is also the furthest scroll position. For
    // example, a page 700 high with 500 visible gives 200, and a control at 520 must stand at 320
    // once the area is open.
    const int offset = page.GetPageHeight() - page.GetVisibleHeight();
    ASSERT_EQ(page.GetVisibleHeight(), kHostHeight + 26);
    ASSERT_GT(offset, 0);
    // The advanced settings lie below the visible part before the area opens.
    EXPECT_GE(ClientRectOf(page, Item(page, kAdvancedCheck)).top, kHostHeight);
    const std::map<HWND, CRect> before = Places(page);
    ASSERT_GT(before.size(), 90u);

    Click(page, kAdvancedSet);
    ASSERT_TRUE(page.IsAdvancedOpen());
    EXPECT_EQ(page.GetScrollPosition(), offset);
    EXPECT_TRUE(Visible(page, kAdvancedCheck));
    for (const auto& [child, rect] : Places(page)) {
        // at() throws for a handle missing from the first snapshot, so a control created anew by
        // opening the area fails the test as well.
        CRect expected = before.at(child);
        // The shift must be exactly one offset; a control moved twice would stand a further offset
        // too high.
        expected.OffsetRect(0, -offset);
        EXPECT_EQ(rect, expected) << "control " << ::GetDlgCtrlID(child);
    }
    // The tabs stand in a row, each next to the one before.
    CRect previous = ClientRectOf(page, page.GetButton(kDelayTab)->m_hWnd);
    for (int id : {kExciterTab, kCompressorTab, kEqTab}) {
        const CRect rect = ClientRectOf(page, page.GetButton(id)->m_hWnd);
        // A rectangle's right edge lies just outside it, so equal values mean that the tabs touch
        // with neither a gap nor an overlap.
        EXPECT_EQ(rect.left, previous.right) << id;
        EXPECT_EQ(rect.top, previous.top) << id;
        previous = rect;
    }
    // The advanced area fits the visible part now.
    EXPECT_LE(ClientRectOf(page, Item(page, 1419)).bottom, kHostHeight);
    EXPECT_GE(ClientRectOf(page, Item(page, kAdvancedCheck)).top, 0);

    Click(page, kAdvancedSet);
    EXPECT_FALSE(page.IsAdvancedOpen());
    EXPECT_EQ(page.GetScrollPosition(), 0);
    EXPECT_FALSE(Visible(page, kAdvancedCheck));
    // Compared with the places from before opening, not with the open ones, so an error in either
    // direction of the move shows up here.
    for (const auto& [child, rect] : Places(page)) EXPECT_EQ(rect, before.at(child)) << ::GetDlgCtrlID(child);
}

TEST_F(LayoutTest, APageThatFitsItsAreaDoesNotMove) {
    ::SetWindowPos(m_host, nullptr, 0, 0, kHostWidth, 900, SWP_NOMOVE | SWP_NOZORDER);
    CMixerDialog& page = OpenSoftwarePage();
    // The rest of the test needs a range of zero or less; the host was made 900 high before the
    // page opened to get it.
    ASSERT_LE(page.GetPageHeight() - page.GetVisibleHeight(), 0);
    const std::map<HWND, CRect> before = Places(page);
    Click(page, kAdvancedSet);
    EXPECT_EQ(page.GetScrollPosition(), 0);
    for (const auto& [child, rect] : Places(page)) EXPECT_EQ(rect, before.at(child)) << ::GetDlgCtrlID(child);
    // With no positive range, both the downward and the upward codes must leave the position at 0.
    for (UINT code : {SB_LINEDOWN, SB_PAGEDOWN, SB_LINEUP, SB_PAGEUP}) {
        ::SendMessage(page.m_hWnd, WM_VSCROLL, MAKEWPARAM(code, 0), 0);
        EXPECT_EQ(page.GetScrollPosition(), 0) << code;
    }
}

TEST_F(LayoutTest, ScrollStepsAreWholeDivisionsOfTheRange) {
    CMixerDialog& page = OpenSoftwarePage();
    const int range = page.GetPageHeight() - page.GetVisibleHeight();
    // The steps are integer divisions of the range, so a very small range would make them too
    // short to tell apart from no movement.
    ASSERT_GT(range / 10, 1);
    Click(page, kAdvancedSet);
    ASSERT_EQ(page.GetScrollPosition(), range);
    struct Step {
        UINT code;
        int thumb;
        int expected;
    };
    // Each row starts from the position the row before it left, so their order matters. With a
    // range of 250 a line is 2 and a page is 25, and the positions run 250, 250, 248, 223, 3, 0,
    // 0, 25, 27, 249, 250, 250. The thumb rows bring the position close to an end, so that the
    // page step after them has to be cut short.
    const Step steps[] = {
        {SB_LINEDOWN, 0, range},                                  // at the range: nothing
        {SB_PAGEDOWN, 0, range},                                  // at the range: nothing
        {SB_LINEUP, 0, range - range / 100},                      // a hundredth
        {SB_PAGEUP, 0, range - range / 100 - range / 10},         // a tenth
        {SB_THUMBTRACK, 3, 3},                                    // to the thumb
        {SB_PAGEUP, 0, 0},                                        // no further than 0
        {SB_LINEUP, 0, 0},                                        // at 0: nothing
        {SB_PAGEDOWN, 0, range / 10},                             // a tenth
        {SB_LINEDOWN, 0, range / 10 + range / 100},               // a hundredth
        {SB_THUMBTRACK, static_cast<int>(range - 1), range - 1},  //
        {SB_PAGEDOWN, 0, range},                                  // no further than the range
        {SB_ENDSCROLL, 0, range},                                 // other codes: nothing
    };
    // Taken while scrolled to the end, where the control stands highest. With a range of 250,
    // position 223 must show it 27 lower than here.
    const CRect start = ClientRectOf(page, Item(page, kTestSound));
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.code) + " to " + std::to_string(step.expected));
        ::SendMessage(page.m_hWnd, WM_VSCROLL, MAKEWPARAM(step.code, step.thumb), 0);
        EXPECT_EQ(page.GetScrollPosition(), step.expected);
        // The controls follow the content.
        EXPECT_EQ(ClientRectOf(page, Item(page, kTestSound)).top, start.top + (range - step.expected));
    }
}

TEST_F(LayoutTest, TheWheelScrollsOnlyWhileTheAreaIsOpen) {
    CMixerDialog& page = OpenSoftwarePage();
    const int range = page.GetPageHeight() - page.GetVisibleHeight();
    // As the results below show, 1 scrolls down and 0 scrolls up. Neither may move the page while
    // the area is closed.
    page.ScrollPage(1);
    page.ScrollPage(0);
    EXPECT_EQ(page.GetScrollPosition(), 0);
    Click(page, kAdvancedSet);
    // Opening the area put the position at the end of the range, so one step up leaves it a
    // hundredth short of that.
    page.ScrollPage(0);
    EXPECT_EQ(page.GetScrollPosition(), range - range / 100);
    // The two extra arguments do not change the result: this is one line down, back to the end of
    // the range.
    page.ScrollPage(1, 7, 9);
    EXPECT_EQ(page.GetScrollPosition(), range);
    page.ScrollPage(1);
    EXPECT_EQ(page.GetScrollPosition(), range);
}

TEST_F(LayoutTest, ChangingTheModeClosesTheAdvancedArea) {
    CMixerDialog& page = OpenSoftwarePage();
    const std::map<HWND, CRect> before = Places(page);
    Click(page, kAdvancedSet);
    ASSERT_TRUE(page.IsAdvancedOpen());
    ChooseCombo(page, kMixModeCombo, 0);
    EXPECT_FALSE(page.IsAdvancedOpen());
    // The area was closed here without a click on its button, so the button's state has to be put
    // back along with the controls.
    EXPECT_EQ(page.GetButtonState(kAdvancedSet), 0);
    for (const auto& [child, rect] : Places(page)) EXPECT_EQ(rect, before.at(child)) << ::GetDlgCtrlID(child);
}

TEST_F(LayoutTest, OkAndCancelCloseTheSettings) {
    // A plain window takes the main window's place, so the recorder can count the close messages
    // sent to it. It is set before the page opens.
    neighbours.main = uitest::MakeWindow();
    CMixerDialog& page = OpenPage();
    // One page serves both buttons, which works because the first close request leaves it
    // standing.
    for (int id : {IDOK, IDCANCEL}) {
        // Cleared for each button, so the count of 1 belongs to this click and not to the one
        // before.
        uitest::Recorder::Get().Clear();
        ::SendMessage(page.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        uitest::Pump();
        EXPECT_EQ(uitest::Recorder::Get().Count(neighbours.main, mainwnd::WM_USER_CLOSE_SETTINGS), 1) << id;
        EXPECT_TRUE(::IsWindow(page.m_hWnd)) << "the main window closes the page, not the page itself";
    }
    ::DestroyWindow(neighbours.main);
}

// ---- renders ----

class RenderTest : public LayoutTest {
protected:
    // Repaints the page and its children at once, then handles the messages still waiting, so the
    // picture shows the current state. The name "Software" gives MixerPageSoftware.png.
    void Save(CMixerDialog& page, const std::string& name) {
        ::RedrawWindow(page.m_hWnd, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        uitest::Pump();
        EXPECT_TRUE(ui::headless::SaveWindowPng(page.m_hWnd, RenderPath("MixerPage" + name + ".png")))
            << name;
    }
    // True when the three channels average below 170. Pure red, with a sum of 255, counts as ink,
    // while a grey of 200, with a sum of 600, does not. CLR_INVALID reads as white and so adds no
    // ink.
    static bool Dark(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 170; }
    // Every glyph of a label's text leaves ink in its own cell (the page's font is 12 pixels, a CJK glyph
    // 12 wide).
    static void ExpectEveryGlyphInked(CMixerDialog& page, int id, int textLeft = 0) {
        HWND label = Item(page, id);
        const CString text = Text(label);
        // A failed ASSERT leaves this helper alone; the calling test carries on with its next
        // label.
        ASSERT_FALSE(text.IsEmpty()) << id;
        CRect rect;
        ::GetClientRect(label, &rect);
        // The explanation text wraps: only its first line is looked at.
        const int count =
            id == kExplanation ? std::min(text.GetLength(), rect.Width() / 12) : text.GetLength();
        for (int i = 0; i < count; ++i) {
            // A skipped character still takes up its cell of 12 pixels, so the cells match the
            // glyphs only where the text before them is that wide too.
            if (text[i] < 0x2E80) continue;  // the CJK glyphs only
            int ink = 0;
            // With textLeft 17, glyph 2 covers x 41 to 52. Columns beyond the label's right edge
            // are left out, so a glyph cut off entirely gets no ink and fails.
            for (int x = textLeft + i * 12; x < textLeft + (i + 1) * 12 && x < rect.Width(); ++x)
                for (int y = 0; y < rect.Height(); ++y)
                    ink += Dark(ui::headless::WindowPixel(label, x, y)) ? 1 : 0;
            EXPECT_GT(ink, 4) << "control " << id << " glyph " << i;
        }
    }
};

TEST_F(RenderTest, ThePageInBothModesWithEveryTabAndTheWarnings) {
    CMixerDialog& page = OpenSoftwarePage();
    Save(page, "Software");
    // The system's usual dialog background. A probe that reads this colour means the piece was not
    // painted there.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    struct Probe {
        const char* piece;
        HWND window;
        int x, y;
    };
    const Probe probes[] = {
        {"Background", page.m_hWnd, 405, 300},
        {"BMP_AUDIOSETTINGSLINE", Item(page, 1457), 10, 0},
        {"BMP_MIXSETTINGSLINE", Item(page, 1459), 10, 0},
        {"BMP_MICTEST", Item(page, 1377), 7, 4},
        {"BMP_MICOUTTEST", Item(page, 1378), 2, 7},
        {"BT_MICINPUTHELP", page.GetButton(kMicHelp)->m_hWnd, 11, 3},
        {"BT_ADVANCEDSET", page.GetButton(kAdvancedSet)->m_hWnd, 0, 0},
    };
    for (const Probe& p : probes) {
        const COLORREF c = ui::headless::WindowPixel(p.window, p.x, p.y);
        // Checked separately, because a failed pixel read also differs from the face colour and
        // would pass the next line.
        EXPECT_NE(c, CLR_INVALID) << p.piece;
        EXPECT_NE(c, face) << p.piece;
    }
    for (int id : {1456, 1387, 1391, 1388, 1395, 1458, 1381, 1401, 1533, 1534, 1382, 1396, 1403})
        ExpectEveryGlyphInked(page, id);

    Click(page, kAdvancedSet);
    // The separator and the tab buttons, reached once the area is open.
    EXPECT_NE(ui::headless::WindowPixel(Item(page, 1535), 10, 0), face) << "STATIC_LINE";
    for (int id : {kDelayTab, kExciterTab, kCompressorTab, kEqTab}) {
        const COLORREF c = ui::headless::WindowPixel(page.GetButton(id)->m_hWnd, 0, 0);
        EXPECT_NE(c, CLR_INVALID) << id;
        EXPECT_NE(c, face) << id;
    }
    struct Tab {
        int id;
        const char* name;
        std::vector<int> labels;
    };
    // The delay tab is already current, so its click changes nothing and its render shows the area
    // as it first opens. The equaliser must stay last, since the picture probes after the loop
    // need its tab open.
    const Tab tabs[] = {{kDelayTab, "AdvancedDelay", {1404, kExplanation}},
                        {kExciterTab, "AdvancedExciter", {1412, 1528, kExplanation}},
                        {kCompressorTab, "AdvancedCompressor", {1411, 1520, kExplanation}},
                        {kEqTab, "AdvancedEqualizer", {1397}}};
    for (const Tab& tab : tabs) {
        Click(page, tab.id);
        Save(page, tab.name);
        // The text starts 17 pixels in, to the right of the check box's square.
        ExpectEveryGlyphInked(page, kAdvancedCheck, 17);
        for (int id : tab.labels) ExpectEveryGlyphInked(page, id);
    }
    // The equaliser's pictures, shown on its tab.
    const int eqPictures[] = {1462, 1463, 1464, 1467, 1468, 1469, 1470, 1472, 1473, 1474, 1475};
    for (int id : eqPictures) {
        const COLORREF c = ui::headless::WindowPixel(Item(page, id), id == 1462 ? 4 : 7, 40);
        EXPECT_NE(c, face) << id;
    }
}

// Both devices are marked absent before the page opens. The glyph check reads painted pixels, so
// each warning has to be drawn in full and not merely have its text set.
TEST_F(RenderTest, HardwareMixingAndTheWarnings) {
    InstallParts();
    parts.capture.present = false;
    parts.playback.present = false;
    CMixerDialog& page = OpenPage();
    Save(page, "HardwareWarnings");
    ExpectEveryGlyphInked(page, kMicWarning);
    ExpectEveryGlyphInked(page, kSpeakerWarning);
}

}  // namespace
