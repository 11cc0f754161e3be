// The desktop-lyrics window on the headless backend: its layout, style bits, layered picture and saved
// settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/UserSettings.h"
#include "desklyrics/DesktopLyrics.h"
#include "platform/image/ImageEncoder.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/CWnd.h"
#include "platform/mfc/DialogTemplate.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ExePath.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/LayeredWindow.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowStyles.h"
#include "tests/common/NullDeskLyricNeighbours.h"
#include "tests/common/TestSupport.h"
#include "tests/ui/UiTestSupport.h"

namespace {

// Leaves the making of the window to each test, through Open, so that a test can pick an owner, or
// close the window and open it again to see what was saved.
class DesktopLyricsTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        std::string error;
        ASSERT_TRUE(LoadProgramDialogTemplates(&error)) << error;
        // The desktop-lyrics settings go to the default user's ini below this folder.
        sys::SetExecutablePathOverride(
            CString((m_temp.path() / "bin" / "VexaVirtualCamera").wstring().c_str()));
        // 1366 by 768 leaves a 1366 by 728 work area.
        ui::headless::SetScreenSize(1366, 768);
        UserSettings::Instance()->SetDeskInit(1);
        // Stops time between calls to Advance, which lets the timer tests check the last
        // millisecond before a timer fires.
        sys::Clock::SetDriven(1700000000000);
        DeskLyricNeighbours::Install(&m_neighbours);
        // A 16 by 12 lock image in the skin folder, so that the lock icon has a place.
        const std::filesystem::path res = m_temp.path() / "SkinFile" / "DeskRes";
        // The skin folder sits beside bin, one level above the folder of the overridden executable
        // path.
        std::filesystem::create_directories(res);
        std::vector<std::uint8_t> pixels(16 * 12 * 4, 0xFF);
        image::ImageView view;
        // The view only points at the vector, which therefore has to live until both images are
        // saved.
        view.pixels = pixels.data();
        view.width = 16;
        view.height = 12;
        view.bytesPerPixel = 4;
        view.stride = 16 * 4;
        for (const char* name : {"lock0.png", "lock1.png"})
            ASSERT_TRUE(image::SavePng((res / name).string(), view, true).ok());
    }
    // The window is destroyed before the neighbours, the clock and the path it works with are put
    // back. Tests that have already destroyed it pass through here as well.
    void TearDown() override {
        desklyrics::Destroy();
        DeskLyricNeighbours::Install(nullptr);
        ui::headless::ResetInput();
        sys::Clock::SetReal();
        sys::SetExecutablePathOverride(CString());
        uitest::UiTest::TearDown();
    }
    CDesktopLyrics& Open() {
        // An EXPECT, because the ASSERT forms return without a value and so cannot be used in a
        // function that returns a reference.
        EXPECT_TRUE(desklyrics::Create(nullptr));
        return *CDesktopLyrics::Instance();
    }
    testing_support::NullDeskLyricNeighbours m_neighbours;
    testing_support::TempDir m_temp;
};

RECT WindowRect(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

// A point of the window's picture that is fully opaque: only painted pixels of a layered window take the
// mouse, as on the desktop.
POINT InkPoint(const CDesktopLyrics& w) {
    const desklyrics::CDeskLyricPainter& p = w.Painter();
    // Searches row by row from the top left and gives the point relative to the picture, so
    // callers add the window's left and top. Something must have been drawn before; with no opaque
    // pixel the result is -1, -1, which callers check for.
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x)
            if ((p.Pixel(1, x, y) >> 24) == 255) return POINT{x, y};
    return POINT{-1, -1};
}

}  // namespace

// The numbers follow from the screen: the width is half of 1366, the left edge is (1366 - 683) / 2
// rounded down to 341, and 627 + 101 = 728 rests on the bottom of the work area.
TEST_F(DesktopLyricsTest, FirstUseSitsCentredAtTheBottomAsATopMostLayeredToolWindow) {
    CDesktopLyrics& w = Open();
    ASSERT_NE(w.m_hWnd, nullptr);
    const RECT r = WindowRect(w.m_hWnd);
    EXPECT_EQ(r.left, 341);
    EXPECT_EQ(r.top, 627);
    EXPECT_EQ(r.right - r.left, 683);
    EXPECT_EQ(r.bottom - r.top, 101);
    const DWORD ex = static_cast<DWORD>(GetWindowLongPtr(w.m_hWnd, GWL_EXSTYLE));
    EXPECT_NE(ex & WS_EX_LAYERED, 0u);
    EXPECT_NE(ex & WS_EX_TOOLWINDOW, 0u);
    EXPECT_NE(ex & WS_EX_TOPMOST, 0u);
    EXPECT_EQ(w.GetColourTemplate(), 1);
    EXPECT_EQ(w.IsDoubleLine(), 1);
    EXPECT_TRUE(desklyrics::Exists());
    desklyrics::Destroy();
    EXPECT_FALSE(desklyrics::Exists());
}

// The window belongs to no window of the program, so that it stays on the desktop when the main window is
// minimised or hidden to the tray; an owner given is its owner.
TEST_F(DesktopLyricsTest, MadeWithoutAnOwnerItBelongsToNoWindowNotEvenTheMainOne) {
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, uitest::kClassName, L"main", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                              nullptr));
    // Gives the program a main window that AfxGetMainWnd can find. Without it the pass with no
    // owner would prove little, as there would be no main window to be picked by default.
    CWinApp app;
    app.m_pMainWnd = &main;
    ASSERT_EQ(AfxGetMainWnd(), &main);
    for (const bool owned : {false, true}) {
        SCOPED_TRACE(owned ? "owned by the main window" : "no owner");
        ASSERT_TRUE(desklyrics::Create(owned ? main.m_hWnd : nullptr));
        const HWND lyrics = CDesktopLyrics::Instance()->m_hWnd;
        EXPECT_EQ(GetWindow(lyrics, GW_OWNER), owned ? main.m_hWnd : nullptr);
        // For a popup window GetParent gives the owner, so both calls must agree.
        EXPECT_EQ(GetParent(lyrics), owned ? main.m_hWnd : nullptr);
        const DWORD ex = static_cast<DWORD>(GetWindowLongPtr(lyrics, GWL_EXSTYLE));
        EXPECT_NE(ex & WS_EX_TOOLWINDOW, 0u) << "no taskbar button of its own";
        desklyrics::Destroy();
    }
    // Cleared before the window is destroyed, so that the application does not go on pointing at
    // it.
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

TEST_F(DesktopLyricsTest, LockAndUnlockSwapTheSizingFrameForABorder) {
    CDesktopLyrics& w = Open();
    w.Lock();
    DWORD style = static_cast<DWORD>(GetWindowLongPtr(w.m_hWnd, GWL_STYLE));
    EXPECT_EQ(style & WS_THICKFRAME, 0u);
    EXPECT_NE(style & WS_BORDER, 0u);
    EXPECT_TRUE(w.IsLocked());
    // Locking starts the hover too, although no mouse message was sent.
    EXPECT_TRUE(w.IsHover());
    w.Unlock();
    // Read anew, because the value held from before the unlock would still show the locked style.
    style = static_cast<DWORD>(GetWindowLongPtr(w.m_hWnd, GWL_STYLE));
    EXPECT_NE(style & WS_THICKFRAME, 0u);
    EXPECT_EQ(style & WS_BORDER, 0u);
    EXPECT_FALSE(w.IsLocked());
}

TEST_F(DesktopLyricsTest, TheLayeredPictureIsBackBufferTwo) {
    CDesktopLyrics& w = Open();
    // Draws first, so that there is a picture to compare.
    ASSERT_TRUE(w.ShowSlogan());
    const desklyrics::CDeskLyricPainter& p = w.Painter();
    int inked = 0;
    for (int y = 0; y < p.Height(); y += 2)
        for (int x = 0; x < p.Width(); x += 2) {
            const std::uint32_t shown = ui::headless::ShownPixel(w.m_hWnd, x, y);
            // The whole value is compared, alpha included. Buffers are counted from 0, so index 1
            // is the second one.
            EXPECT_EQ(shown, p.Pixel(1, x, y)) << x << "," << y;
            if ((shown >> 24) != 0) ++inked;
            // Ends at the first differing pixel instead of reporting thousands.
            if (::testing::Test::HasFailure()) return;
        }
    // Two empty pictures would also be equal, so some ink is required.
    EXPECT_GT(inked, 0);
}

TEST_F(DesktopLyricsTest, SizeStepsAndLineToggleMoveTheWindow) {
    CDesktopLyrics& w = Open();
    w.ToggleDoubleLine(1);
    // Going to one line halves the height, 101 / 2 = 50 with the odd pixel dropped. Going back
    // doubles it to 100, not 101, which is why the later numbers start from 100.
    EXPECT_EQ(WindowRect(w.m_hWnd).bottom - WindowRect(w.m_hWnd).top, 50);
    // The bottom edge stays inside the work area.
    EXPECT_LE(WindowRect(w.m_hWnd).bottom, 728);
    w.ToggleDoubleLine(1);
    EXPECT_EQ(w.Geometry().height, 100);
    // One step adds 5 to the height of 100. The window already ended at the bottom of the work
    // area, so it has to move up to stay inside.
    w.ChangeFontSize(1);
    EXPECT_EQ(w.Geometry().height, 105);
    EXPECT_EQ(WindowRect(w.m_hWnd).bottom, 728) << "grown past the bottom, snapped back";
}

// Four settings are changed from their first-use values, so that a default read by mistake on
// opening again would show.
TEST_F(DesktopLyricsTest, SettingsSurviveClosingAndOpening) {
    {
        CDesktopLyrics& w = Open();
        w.SetColourTemplate(4);
        w.ChangeFontSize(-1);
        w.ToggleDoubleLine(1);
        w.Lock();
    }
    desklyrics::Destroy();
    // The first-use flag is down by now, so the next opening takes the saved settings and not the
    // first-use layout.
    EXPECT_EQ(UserSettings::Instance()->GetDeskInit(), 0);
    CDesktopLyrics& again = Open();
    EXPECT_EQ(again.GetColourTemplate(), 4);
    EXPECT_EQ(again.IsDoubleLine(), 0);
    EXPECT_TRUE(again.IsLocked());
    // The step down takes 101 to 96 and the single line halves that to 48, while the width stays
    // as it was.
    EXPECT_EQ(again.Geometry().height, 48);
    EXPECT_EQ(again.Geometry().width, 683);
}

TEST_F(DesktopLyricsTest, SongTextsAreCutToTheBuffers) {
    CDesktopLyrics& w = Open();
    const std::wstring longTitle(70, L'歌');
    // Of 70 characters 63 are kept, and a null singer is stored as an empty text instead of being
    // refused.
    w.SetSongInfo(longTitle.c_str(), nullptr, L"第一句", 12.0f);
    EXPECT_EQ(w.Title(), std::wstring(63, L'歌'));
    EXPECT_EQ(w.Singer(), L"");
    EXPECT_EQ(w.FirstLine(), L"第一句");
}

TEST_F(DesktopLyricsTest, HoverEndsOnceTheCursorHasLeftUnlessTheMenuIsOpen) {
    for (const bool menuOpen : {false, true}) {
        CDesktopLyrics& w = Open();
        const RECT r = WindowRect(w.m_hWnd);
        w.SetMenuOpen(menuOpen);
        // The mouse move below goes through the hit test, unlike a message sent directly, so a
        // picture with opaque pixels has to be there first.
        ASSERT_TRUE(w.ShowSlogan());
        const POINT ink = InkPoint(w);
        ASSERT_GE(ink.x, 0);
        ui::headless::MouseMove(r.left + ink.x, r.top + ink.y);
        uitest::Pump();
        EXPECT_TRUE(w.IsHover()) << menuOpen;
        // 200 above the window is well clear of it, so only an open menu can keep the hover going.
        ui::headless::MouseMove(r.left + 50, r.top - 200);
        uitest::Pump();
        for (int tick = 0; tick < 3; ++tick) {
            sys::Clock::Advance(CDesktopLyrics::kHoverTimerMs);
            uitest::Pump();
        }
        // The hover outlasts the ticks exactly when the menu is open, so the flag is itself the
        // expected value.
        EXPECT_EQ(w.IsHover(), menuOpen) << menuOpen;
        // Closed in each pass, so that the second one opens its own window and starts without a
        // hover.
        desklyrics::Destroy();
    }
}

TEST_F(DesktopLyricsTest, LockIconStatesFollowTheMouseAndHideAfterThreeSeconds) {
    CDesktopLyrics& w = Open();
    w.Lock();
    EXPECT_EQ(w.LockIconState(), desklyrics::kLockIconNone);
    const RECT r = WindowRect(w.m_hWnd);
    const RECT icon = w.LockIconRect();
    // The rectangle is relative to the window and comes out empty without a lock image, so this
    // also shows that the images saved in SetUp were found.
    ASSERT_GT(icon.right - icon.left, 0);
    ASSERT_TRUE(w.ShowSlogan());
    const POINT ink = InkPoint(w);
    ASSERT_GE(ink.x, 0);
    ui::headless::MouseMove(r.left + ink.x, r.top + ink.y);
    uitest::Pump();
    EXPECT_EQ(w.LockIconState(), desklyrics::kLockIconIdle);
    // The song timer's next draw shows the icon, which then takes the mouse.
    ASSERT_TRUE(w.ShowSlogan());
    ui::headless::MouseMove(r.left + icon.left + 3, r.top + icon.top + 3);
    uitest::Pump();
    EXPECT_EQ(w.LockIconState(), desklyrics::kLockIconHot);
    ui::headless::MouseMove(r.left + 50, r.top - 200);
    uitest::Pump();
    // Leaving the icon only takes it from hot to idle; it stays visible until the lock timer runs
    // out.
    EXPECT_EQ(w.LockIconState(), desklyrics::kLockIconIdle);
    // Stops one millisecond short of the period, and the single millisecond added below must then
    // hide the icon, which pins the delay exactly.
    sys::Clock::Advance(CDesktopLyrics::kLockTimerMs - 1);
    uitest::Pump();
    EXPECT_EQ(w.LockIconState(), desklyrics::kLockIconIdle);
    sys::Clock::Advance(1);
    uitest::Pump();
    EXPECT_EQ(w.LockIconState(), desklyrics::kLockIconNone);
    // A click on the icon unlocks.
    ui::headless::MouseMove(r.left + ink.x, r.top + ink.y);
    uitest::Pump();
    // The icon was hidden, so it has to be drawn again before it can take the mouse.
    ASSERT_TRUE(w.ShowSlogan());
    ui::headless::MouseMove(r.left + icon.left + 3, r.top + icon.top + 3);
    // The click lands wherever the cursor is, hence the move just before it.
    ui::headless::Click();
    uitest::Pump();
    EXPECT_FALSE(w.IsLocked());
}

TEST_F(DesktopLyricsTest, TrackSizesFollowTheLineMode) {
    CDesktopLyrics& w = Open();
    // Zeroed, so that the sizes checked below can only come from the window's own answer. They are
    // those of the two-line mode, in which a first use opens.
    MINMAXINFO info{};
    SendMessage(w.m_hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 588);
    EXPECT_EQ(info.ptMinTrackSize.y, 80);
    EXPECT_EQ(info.ptMaxTrackSize.x, 1024);
    EXPECT_EQ(info.ptMaxTrackSize.y, 260);
}
