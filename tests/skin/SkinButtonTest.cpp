// The picture strip and the skinned push button: cell geometry, three-part drawing, the look chosen in each
// state, the state advancing on the press, and the commands sent for clicks, abandoned presses, double clicks
// and the space key.
#include <gtest/gtest.h>

#include "platform/controls/CommonControls.h"
#include "platform/mfc/DialogDefs.h"
#include "platform/sys/Clock.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowState.h"
#include "skin/SkinButton.h"
#include "skin/StateBitmap.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/ui/UiTestSupport.h"

using namespace uitest;
using namespace skintest;
using testing_support::TempDir;

namespace {

constexpr int kCellW = 20;
constexpr int kCellH = 10;

// The strip's colour at a pixel: red from the look (column), green from the state (row), blue from the
// column inside the cell, so a pixel tells which cell and which part of it was drawn.
std::uint32_t StripColour(int x, int y) {
    const int look = x / kCellW, state = y / kCellH, inner = x % kCellW;
    return 0xFF000000u |
           static_cast<std::uint32_t>(((look * 40 + 30) << 16) | ((state * 80 + 20) << 8) | (inner * 10 + 5));
}

COLORREF CellColour(int look, int state, int inner = 5) {
    return Ref(StripColour(look * kCellW + inner, state * kCellH));
}

void LoadStrip(CStateBitmap& strip, const TempDir& dir, int states) {
    const auto path = dir / ("strip" + std::to_string(states) + ".bmp");
    WritePicture(path, 5 * kCellW, states * kCellH, StripColour);
    ASSERT_TRUE(strip.Load(path.wstring().c_str()));
    strip.SetStateCount(states);
}

TEST(StateBitmapTest, CellGeometryDividesEachProductSeparately) {
    CStateBitmap strip;
    LoadPicture(strip, 103, 31, Distinct);
    strip.SetStateCount(3);
    CRect cell;
    strip.GetCellSize(&cell);
    EXPECT_EQ(cell, CRect(0, 0, 20, 10));
    EXPECT_EQ(strip.GetCellRect(1, 2), CRect(20, 20, 41, 31));
    EXPECT_EQ(strip.GetCellRect(4, 0), CRect(82, 0, 103, 10));
}

TEST(StateBitmapTest, StatesWrapAndCountsBelowOneAreOne) {
    CStateBitmap strip;
    struct Case {
        int count, set, expected;
    };
    const Case cases[] = {{3, 4, 1}, {3, 3, 0}, {2, 1, 1}, {1, 1, 0}, {0, 5, 0}, {-2, 1, 0}};
    for (const Case& c : cases) {
        strip.SetStateCount(c.count);
        strip.SetState(c.set);
        EXPECT_EQ(strip.GetState(), c.expected) << c.count << " " << c.set;
        EXPECT_GE(strip.GetStateCount(), 1);
    }
}

TEST(StateBitmapTest, LoadFailureKeepsTheFlagClear) {
    CStateBitmap strip;
    EXPECT_FALSE(strip.Load(L"/nonexistent/strip.bmp"));
    EXPECT_FALSE(strip.IsLoaded());
}

TEST(StateBitmapTest, CellIsDrawnWithCapsAndATiledMiddle) {
    TempDir dir;
    CStateBitmap strip;
    LoadStrip(strip, dir, 1);
    strip.SetCapWidths(4, 3);
    Canvas canvas(50, kCellH, RGB(1, 1, 1));
    ASSERT_TRUE(strip.DrawCell(&canvas.dc, CRect(0, 0, 50, kCellH), strip.GetCellRect(3, 0)));
    EXPECT_EQ(canvas.At(0, 2), CellColour(3, 0, 0));
    EXPECT_EQ(canvas.At(3, 2), CellColour(3, 0, 3));
    // The middle (inner columns 4..16, 13 wide) repeats from x = 0: x = 4 shows inner column 8.
    EXPECT_EQ(canvas.At(4, 2), CellColour(3, 0, 8));
    EXPECT_EQ(canvas.At(4 + 13, 2), CellColour(3, 0, 8));
    // The right cap ends at the right edge.
    EXPECT_EQ(canvas.At(47, 2), CellColour(3, 0, 17));
    EXPECT_EQ(canvas.At(49, 2), CellColour(3, 0, 19));
}

TEST(StateBitmapTest, CapsWiderThanTheCellDrawNothing) {
    TempDir dir;
    CStateBitmap strip;
    LoadStrip(strip, dir, 1);
    strip.SetCapWidths(12, 12);
    Canvas canvas(30, kCellH, RGB(1, 1, 1));
    EXPECT_FALSE(strip.DrawCell(&canvas.dc, CRect(0, 0, 30, kCellH), strip.GetCellRect(0, 0)));
    EXPECT_EQ(canvas.At(0, 0), RGB(1, 1, 1));
}

// A button on a visible top-level window at the screen's origin.
class SkinButtonTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        sys::Clock::SetDriven(1700000000000);
        (void)ui::RegisterStandardControls();
        m_parent = MakeWindow(nullptr, WS_POPUP | WS_VISIBLE);
        ASSERT_NE(m_parent, nullptr);
        SetWindowPos(m_parent, nullptr, 0, 0, 200, 100, SWP_NOZORDER);
        m_parentWnd.Attach(m_parent);
    }
    void TearDown() override {
        m_button.DestroyWindow();
        m_parentWnd.Detach();
        DestroyWindow(m_parent);
        ui::headless::ResetInput();
        UiTest::TearDown();
        sys::Clock::SetReal();
    }
    void MakeButton(int states, int height = kCellH) {
        LoadStrip(m_strip, m_dir, states);
        ASSERT_TRUE(
            m_button.Create(L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 70, 10 + height), &m_parentWnd, 7));
        m_button.SetStateBitmap(&m_strip);
        Pump();
    }
    int Commands() const {
        int count = 0;
        for (const Call& call : Recorder::Get().Calls())
            if (call.hwnd == m_parent && call.message == WM_COMMAND && LOWORD(call.wParam) == 7 &&
                HIWORD(call.wParam) == BN_CLICKED && call.lParam == reinterpret_cast<LPARAM>(m_button.m_hWnd))
                ++count;
        return count;
    }
    // The button's pixel at a point inside it, as the window shows it.
    COLORREF Face() { return ui::headless::WindowPixel(m_button.m_hWnd, 5, 5); }

    TempDir m_dir;
    HWND m_parent = nullptr;
    CWnd m_parentWnd;
    CStateBitmap m_strip;
    CSkinButton m_button;
};

TEST_F(SkinButtonTest, LookFollowsHoverPressAndRelease) {
    MakeButton(2);
    EXPECT_EQ(m_button.GetLookColumn(), STATE_LOOK_NORMAL);
    EXPECT_EQ(Face(), CellColour(STATE_LOOK_NORMAL, 0));

    ui::headless::MouseMove(20, 15);
    Pump();
    EXPECT_TRUE(m_button.IsHovered());
    EXPECT_EQ(Face(), CellColour(STATE_LOOK_HOVER, 0));

    // The state advances on the press, before any click is complete.
    ui::headless::MouseDown(ui::headless::Button::Left);
    Pump();
    EXPECT_EQ(m_button.GetState(), 1);
    EXPECT_EQ(Face(), CellColour(STATE_LOOK_PRESSED, 1));
    EXPECT_EQ(Commands(), 0);

    ui::headless::MouseUp(ui::headless::Button::Left);
    Pump();
    EXPECT_EQ(Commands(), 1);
    EXPECT_EQ(m_button.GetState(), 1);
    EXPECT_FALSE(m_button.IsPressed());
    EXPECT_FALSE(m_button.IsHovered());
}

TEST_F(SkinButtonTest, AbandonedPressAdvancesTheStateWithoutACommand) {
    MakeButton(2);
    ui::headless::MouseMove(20, 15);
    ui::headless::MouseDown(ui::headless::Button::Left);
    Pump();
    ui::headless::MouseMove(150, 80);
    Pump();
    ui::headless::MouseUp(ui::headless::Button::Left);
    Pump();
    EXPECT_EQ(Commands(), 0);
    EXPECT_EQ(m_button.GetState(), 1);
    EXPECT_FALSE(m_button.IsHovered());
    EXPECT_FALSE(m_button.IsPressed());
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(SkinButtonTest, OneStateStripWrapsBackToZero) {
    MakeButton(1);
    ui::headless::MouseMove(20, 15);
    ui::headless::Click();
    Pump();
    EXPECT_EQ(m_button.GetState(), 0);
    EXPECT_EQ(Commands(), 1);
}

TEST_F(SkinButtonTest, DoubleClickSendsTwoCommandsAndChangesTheStateOnce) {
    MakeButton(2);
    m_button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    m_button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    m_button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    m_button.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    m_button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(Commands(), 2);
    EXPECT_EQ(m_button.GetState(), 1);
}

TEST_F(SkinButtonTest, SpaceKeyPressesTheButton) {
    MakeButton(2);
    m_button.SetFocus();
    ui::headless::PressKey(VK_SPACE);
    Pump();
    // The key acts at (0, 0), inside the button: a completed click.
    EXPECT_EQ(Commands(), 1);
    EXPECT_EQ(m_button.GetState(), 1);
}

TEST_F(SkinButtonTest, DisabledAndInactiveLooks) {
    MakeButton(1);
    m_button.EnableButton(FALSE);
    Pump();
    EXPECT_EQ(m_button.GetLookColumn(), STATE_LOOK_DISABLED);
    EXPECT_EQ(Face(), CellColour(STATE_LOOK_DISABLED, 0));
    m_button.EnableButton(TRUE);
    ::SetFocus(nullptr);
    m_button.SetActive(FALSE);
    Pump();
    EXPECT_EQ(m_button.GetLookColumn(), STATE_LOOK_INACTIVE);
    EXPECT_EQ(Face(), CellColour(STATE_LOOK_INACTIVE, 0));
}

TEST_F(SkinButtonTest, ButtonTakesTheCellHeight) {
    MakeButton(1, 3 * kCellH);
    m_button.Redraw(nullptr);
    CRect rect;
    m_button.GetClientRect(&rect);
    EXPECT_EQ(rect.Height(), kCellH);
    EXPECT_EQ(rect.Width(), 60);
}

TEST_F(SkinButtonTest, TipsFollowTheState) {
    MakeButton(2);
    CStringArray tips;
    tips.Add(L"最大化");
    tips.Add(L"还原");
    m_button.SetToolTips(tips, TRUE);
    EXPECT_EQ(m_button.GetToolText(), CString(L"最大化"));
    m_button.SetState(1);
    EXPECT_EQ(m_button.UpdateStateTip(), 2);
    EXPECT_EQ(m_button.GetToolText(), CString(L"还原"));
    // An empty array leaves the previous tips in force.
    m_button.SetToolTips(CStringArray(), TRUE);
    m_button.SetState(0);
    m_button.UpdateStateTip();
    EXPECT_EQ(m_button.GetToolText(), CString(L"最大化"));
}

TEST_F(SkinButtonTest, WithoutAStripNothingIsDrawnButTheStateMachineRuns) {
    ASSERT_TRUE(m_button.Create(L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 70, 20), &m_parentWnd, 7));
    Pump();
    EXPECT_EQ(m_button.GetState(), -1);
    m_button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    m_button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    m_button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(Commands(), 1);
}

}  // namespace
