// The desktop lyrics with a recorded toolbar: handed over when the window is made and taken back when it
// goes, kept beside the window as it moves and changes size, shown and hidden with the hover (never while
// locked), and taken into the area the hover timer watches, above or below the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/UserSettings.h"
#include "desklyrics/DeskLyricMenu.h"
#include "desklyrics/DeskLyricNeighbours.h"
#include "desklyrics/DesktopLyrics.h"
#include "platform/mfc/DialogTemplate.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ExePath.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/Window.h"
#include "tests/common/NullDeskLyricNeighbours.h"
#include "tests/common/TestSupport.h"
#include "tests/ui/UiTestSupport.h"

namespace {

// Stands in for the real toolbar: it records what the desktop lyrics ask of it and works out its
// own screen rectangle by a fixed rule, so that a test can tell exactly which points the hover
// timer should take as being on the toolbar.
class RecordedToolbar : public IDeskLyricToolbar {
public:
    void MoveBeside(int left, int top, int width, int height, BOOL show) override {
        moves.push_back(RECT{left, top, left + width, top + height});
        lastShow = show;
        // A 300 by 30 strip centred above the window, or below it without room.
        above = 30 < top;
        // A window 683 wide at left 300 and top 400 puts the strip at left 300 + 383 / 2 = 491 and
        // top 370. With top 20 and height 101 the strip goes below, to top 121. Right and bottom
        // are filled in afterwards because they build on the left and top found here.
        rect = RECT{left + (width - 300) / 2, above ? top - 30 : top + height, 0, 0};
        rect.right = rect.left + 300;
        rect.bottom = rect.top + 30;
    }
    bool IsAbove() const override { return above; }
    bool IsShown() const override { return shown; }
    void Show(bool show) override {
        shown = show;
        shows.push_back(show);
    }
    RECT ScreenRect() const override { return rect; }
    void SetTrackButton(int state) override { track = state; }

    std::vector<RECT> moves;
    std::vector<bool> shows;
    BOOL lastShow = FALSE;
    bool above = true;
    bool shown = false;
    RECT rect{};
    // Starts at a value no test expects, so that a button never set differs from one set to 0.
    int track = -1;
};

// Owns the toolbar it hands out, so the pointer stays good as long as the fixture lives. The two
// counters show that one window opens and closes the toolbar once each.
class ToolbarNeighbours : public testing_support::NullDeskLyricNeighbours {
public:
    IDeskLyricToolbar* OpenToolbar(HWND lyrics) override {
        openedFor = lyrics;
        ++opened;
        return &toolbar;
    }
    void CloseToolbar() override { ++closed; }
    int GetTrackButtonState() override { return track; }
    void SetTrackButtonState(int state) override { track = state; }

    RecordedToolbar toolbar;
    HWND openedFor = nullptr;
    int opened = 0;
    int closed = 0;
    // The state on the neighbours' side, kept apart from the toolbar's own copy so that a test can
    // see both being updated.
    int track = 0;
};

class DeskLyricToolbarTest : public uitest::UiTest {
protected:
    // The order matters. The dialog templates and the path override come before the window is
    // made, and the neighbours are installed before Create because the toolbar is asked for while
    // the window is being made.
    void SetUp() override {
        uitest::UiTest::SetUp();
        std::string error;
        ASSERT_TRUE(LoadProgramDialogTemplates(&error)) << error;
        sys::SetExecutablePathOverride(
            CString((m_temp.path() / "bin" / "VexaVirtualCamera").wstring().c_str()));
        ui::headless::SetScreenSize(1366, 768);
        UserSettings::Instance()->SetDeskInit(1);
        // With a driven clock the hover timer fires only when a test advances the time.
        sys::Clock::SetDriven(1700000000000);
        DeskLyricNeighbours::Install(&m_neighbours);
        ASSERT_TRUE(desklyrics::Create(nullptr));
        m_w = CDesktopLyrics::Instance();
    }
    // The window goes first, while the neighbours are still installed, because closing it calls
    // CloseToolbar on them. A test may already have destroyed the window, so Destroy can run here
    // a second time.
    void TearDown() override {
        desklyrics::Destroy();
        DeskLyricNeighbours::Install(nullptr);
        ui::headless::ResetInput();
        sys::Clock::SetReal();
        sys::SetExecutablePathOverride(CString());
        uitest::UiTest::TearDown();
    }
    RECT WindowRect() const {
        RECT r{};
        GetWindowRect(m_w->m_hWnd, &r);
        return r;
    }
    // Hovered by a mouse move, then left with the cursor at the point; three ticks of timer 10.
    void HoverThenLeaveTo(int x, int y) {
        // Sent straight to the window, so the hover begins whether or not the cursor is over a
        // painted pixel.
        SendMessage(m_w->m_hWnd, WM_MOUSEMOVE, 0, 0);
        // The cursor reaches its final place before the leave message and the ticks, so every tick
        // judges the same point.
        ui::headless::MouseMove(x, y);
        uitest::Pump();
        SendMessage(m_w->m_hWnd, WM_MOUSELEAVE, 0, 0);
        for (int tick = 0; tick < 3; ++tick) {
            // One period at a time with a pump after each, so that the ticks are handled one by
            // one.
            sys::Clock::Advance(CDesktopLyrics::kHoverTimerMs);
            uitest::Pump();
        }
    }
    testing_support::TempDir m_temp;
    ToolbarNeighbours m_neighbours;
    CDesktopLyrics* m_w = nullptr;
};

}  // namespace

TEST_F(DeskLyricToolbarTest, HandedOverForTheWindowsLifeAndKeptBesideIt) {
    EXPECT_EQ(m_neighbours.opened, 1);
    EXPECT_EQ(m_neighbours.openedFor, m_w->m_hWnd);
    RecordedToolbar& bar = m_neighbours.toolbar;

    // A size step is used here because it lays the window out again, which must bring the toolbar
    // along.
    m_w->ChangeFontSize(1);
    ASSERT_FALSE(bar.moves.empty());
    const RECT r = WindowRect();
    EXPECT_EQ(bar.moves.back().left, r.left);
    EXPECT_EQ(bar.moves.back().top, r.top);
    EXPECT_EQ(bar.moves.back().bottom - bar.moves.back().top, r.bottom - r.top);
    EXPECT_EQ(bar.lastShow, TRUE);

    // The proposed rectangle is only 10 by 10. The toolbar must follow its left and top but be
    // given the window's real width, not 10.
    RECT moved{200, 300, 210, 310};
    SendMessage(m_w->m_hWnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&moved));
    EXPECT_EQ(bar.moves.back().left, 200);
    EXPECT_EQ(bar.moves.back().top, 300);
    EXPECT_EQ(bar.moves.back().right - bar.moves.back().left, r.right - r.left)
        << "the window's size is kept";
    // While sizing, by contrast, the proposed rectangle is taken whole: 700 wide and 120 high.
    RECT sized{200, 300, 900, 420};
    SendMessage(m_w->m_hWnd, WM_SIZING, 0, reinterpret_cast<LPARAM>(&sized));
    EXPECT_EQ(bar.moves.back().right, 900);
    EXPECT_EQ(bar.moves.back().bottom, 420);

    // Destroyed inside the test so that the closing can be counted before TearDown runs.
    desklyrics::Destroy();
    EXPECT_EQ(m_neighbours.closed, 1);
}

// The toolbar is checked after a ShowSlogan each time, because the draw is what carries the hover
// state over to it.
TEST_F(DeskLyricToolbarTest, ShownWithTheHoverNeverWhileLocked) {
    RecordedToolbar& bar = m_neighbours.toolbar;
    ASSERT_TRUE(m_w->ShowSlogan());
    EXPECT_FALSE(bar.shown);
    SendMessage(m_w->m_hWnd, WM_MOUSEMOVE, 0, 0);
    ASSERT_TRUE(m_w->IsHover());
    ASSERT_TRUE(m_w->ShowSlogan());
    EXPECT_TRUE(bar.shown) << "the draw after the hover began";
    // With no point given, the release ends the hover wherever the cursor is.
    m_w->ReleaseHold(nullptr);
    ASSERT_TRUE(m_w->ShowSlogan());
    EXPECT_FALSE(bar.shown);

    m_w->Lock();
    // Locking turns the hover on by itself, so this proves that the lock, and not a missing hover,
    // keeps the toolbar hidden.
    ASSERT_TRUE(m_w->IsHover());
    ASSERT_TRUE(m_w->ShowSlogan());
    EXPECT_FALSE(bar.shown) << "locked";
}

TEST_F(DeskLyricToolbarTest, HoverTimerWatchesTheToolbarAboveOrBelow) {
    struct Case {
        const char* name;
        int top;  // the window's top; 20 leaves no room above
        int dy;   // where the cursor goes, from the toolbar's top
        // At top 400 the strip spans 370 to 400, so the cursor at 380 is on it and at 360 is over
        // it. At top 20, with the window 101 high, the strip spans 121 to 151, so 131 is on it and
        // 161 is under it.
        bool hovered;
    } cases[] = {
        {"on the toolbar above", 400, 10, true},
        {"over the toolbar above", 400, -10, false},
        {"on the toolbar below", 20, 10, true},
        {"under the toolbar below", 20, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RECT moved{300, c.top, 310, c.top + 10};
        SendMessage(m_w->m_hWnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&moved));
        const RECT bar = m_neighbours.toolbar.ScreenRect();
        // The same threshold as in the recorded toolbar; it makes sure that the case really tests
        // the side its name says.
        ASSERT_EQ(m_neighbours.toolbar.IsAbove(), c.top > 30);
        HoverThenLeaveTo(bar.left + 5, bar.top + c.dy);
        EXPECT_EQ(m_w->IsHover(), c.hovered);
    }
}

// The hold starts a hover without any mouse message, and the release decides by the point it is
// given, not by the cursor.
TEST_F(DeskLyricToolbarTest, HoldKeepsTheHoverUntilReleasedOutsideTheWindow) {
    const RECT r = WindowRect();
    m_w->HoldVisible();
    EXPECT_TRUE(m_w->IsHover());
    const POINT inside{r.left + 5, r.top + 5};
    m_w->ReleaseHold(&inside);
    EXPECT_TRUE(m_w->IsHover()) << "released over the window";
    // 100 above the top edge also clears the 30 high strip that the toolbar may take there.
    const POINT outside{r.left + 5, r.top - 100};
    m_w->ReleaseHold(&outside);
    EXPECT_FALSE(m_w->IsHover());
}

// The command turns the state from 0 to 1 and must pass the new value on. The toolbar's copy
// starts at -1, so a 1 there can only have come from SetTrackButton.
TEST_F(DeskLyricToolbarTest, TheMenusTrackCommandIsMirroredOnTheToolbar) {
    m_neighbours.track = 0;
    desklyrics::RunMenuCommand(desklyrics::ID_DESK_TRACK, *m_w);
    EXPECT_EQ(m_neighbours.track, 1);
    EXPECT_EQ(m_neighbours.toolbar.track, 1);
}

// The clock is not advanced here, so it is the colour choice itself, and not the hover timer, that
// looks at the cursor and ends the hover.
TEST_F(DeskLyricToolbarTest, AColourChosenWithTheCursorAwayEndsTheHover) {
    const RECT r = WindowRect();
    for (const bool inside : {true, false}) {
        // Renewed in each pass, so that both cursor places start from a running hover.
        m_w->HoldVisible();
        ui::headless::MouseMove(r.left + 5, inside ? r.top + 5 : r.top - 100);
        uitest::Pump();
        m_w->SetColourTemplate(3);
        EXPECT_EQ(m_w->GetColourTemplate(), 3);
        EXPECT_EQ(m_w->IsHover(), inside) << inside;
    }
}
