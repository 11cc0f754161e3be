// The skinned check box, radio button and group box: clicks, double clicks, presses abandoned outside and the
// space key; the picture's look for each state; the platform's look kept without a picture; a radio group
// whose every button answers BM_GETCHECK rightly after a click; and the group box's frame gap and caption.
#include <gtest/gtest.h>

#include "platform/controls/Button.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/VirtualKeys.h"
#include "skin/SkinCheckbox.h"
#include "skin/SkinGroupBox.h"
#include "skin/SkinRadiobox.h"
#include "tests/skin/SkinControlTestSupport.h"

using namespace skintest;
using uitest::Pump;

namespace {

constexpr int kCheckId = 21;

class SkinCheckboxTest : public SkinControlTest {
protected:
    void MakeCheckbox(const std::wstring& ini) {
        ASSERT_TRUE(m_box.Create(L"Again", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                                 CRect(10, 10, 110, 10 + kMark), &m_parentWnd, kCheckId));
        m_loaded = m_box.LoadSkin(ini.c_str());
        Pump();
    }
    void TearDown() override {
        m_box.DestroyWindow();
        SkinControlTest::TearDown();
    }
    int Commands() const { return SkinControlTest::Commands(kCheckId, m_box.m_hWnd); }
    int Check() const { return static_cast<int>(m_box.SendMessage(BM_GETCHECK)); }

    CSkinCheckbox m_box;
    BOOL m_loaded = FALSE;
};

TEST_F(SkinCheckboxTest, AClickTogglesAndTellsTheParentOnceAndADoubleClickCountsOnce) {
    MakeCheckbox(Ini());
    ASSERT_TRUE(m_loaded) << "the picture is found by its file name beside the ini";
    // Two presses within the double-click time: the second arrives as a double click, which is ignored.
    MoveTo(m_box.m_hWnd, 4, 4);
    ui::headless::Click();
    ui::headless::Click();
    Pump();
    EXPECT_EQ(Check(), 1);
    EXPECT_EQ(Commands(), 1);

    sys::Clock::Advance(GetDoubleClickTime() + 1);
    ui::headless::Click();
    Pump();
    EXPECT_EQ(Check(), 0);
    EXPECT_EQ(Commands(), 2);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(SkinCheckboxTest, APressReleasedOutsideDoesNothingAndSpaceClicks) {
    MakeCheckbox(Ini());
    MoveTo(m_box.m_hWnd, 4, 4);
    ui::headless::MouseDown(ui::headless::Button::Left);
    Pump();
    EXPECT_TRUE(m_box.IsPressed());
    MoveTo(m_box.m_hWnd, 150, 80);
    ui::headless::MouseUp(ui::headless::Button::Left);
    Pump();
    EXPECT_EQ(Check(), 0);
    EXPECT_EQ(Commands(), 0);
    EXPECT_FALSE(m_box.IsPressed());
    EXPECT_EQ(GetCapture(), nullptr);

    m_box.SetFocus();
    ui::headless::PressKey(VK_SPACE);
    Pump();
    EXPECT_EQ(Check(), 1);
    EXPECT_EQ(Commands(), 1);
}

TEST_F(SkinCheckboxTest, EachStateShowsItsCellAndTheCaptionItsColour) {
    MakeCheckbox(Ini());
    struct Case {
        int check;
        BOOL enabled;
        int cell;
    };
    const Case cases[] = {{0, TRUE, 0}, {1, TRUE, 1}, {0, FALSE, 2}, {1, FALSE, 3}};
    for (const Case& c : cases) {
        m_box.SendMessage(BM_SETCHECK, c.check);
        m_box.EnableWindow(c.enabled);
        EXPECT_EQ(Pixel(m_box.m_hWnd, 5, 5), Ref(kCellColours[c.cell])) << "cell " << c.cell;
    }
    EXPECT_EQ(m_box.GetNormalTextColor(), RGB(255, 0, 0));
    EXPECT_EQ(m_box.GetDisabledTextColor(), RGB(0, 255, 0));
}

TEST_F(SkinCheckboxTest, WithoutAPictureThePlatformLookStaysAndFollowsTheCheck) {
    MakeCheckbox(WriteIni("bare.ini", "[Buttons]\nButtonNormalText=255\n"));
    EXPECT_FALSE(m_loaded);
    HWND plain = CreateWindowEx(0, WC_BUTTON, L"Again", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 10, 40, 100,
                                kMark, m_parent, nullptr, nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    const auto same = [&] {
        for (int x = 0; x < 100; ++x)
            for (int y = 0; y < kMark; ++y)
                if (Pixel(m_box.m_hWnd, x, y) != Pixel(plain, x, y)) return false;
        return true;
    };
    EXPECT_TRUE(same());
    MoveTo(m_box.m_hWnd, 4, 4);
    ui::headless::Click();
    SendMessage(plain, BM_SETCHECK, BST_CHECKED, 0);
    Pump();
    EXPECT_EQ(Check(), 1);
    EXPECT_TRUE(same()) << "the platform's look shows the stored check";
    DestroyWindow(plain);
}

class SkinRadioboxTest : public SkinControlTest {};

TEST_F(SkinRadioboxTest, AClickChecksItClearsItsGroupOnlyAndTellsTheParentOnce) {
    CSkinRadiobox radios[4];
    const DWORD styles[4] = {WS_GROUP, 0, 0, WS_GROUP};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(radios[i].Create(L"Choice", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | styles[i],
                                     CRect(10, 10 + 20 * i, 110, 10 + 20 * i + kMark), &m_parentWnd, 30 + i));
        ASSERT_TRUE(radios[i].LoadSkin(Ini().c_str()));
    }
    radios[0].SendMessage(BM_SETCHECK, 1);
    radios[3].SendMessage(BM_SETCHECK, 1);
    Pump();

    MoveTo(radios[1].m_hWnd, 4, 4);
    ui::headless::Click();
    Pump();
    const int expected[4] = {0, 1, 0, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(radios[i].SendMessage(BM_GETCHECK), expected[i]) << "radio " << i;
    EXPECT_EQ(Commands(31, radios[1].m_hWnd), 1);
    EXPECT_EQ(Pixel(radios[1].m_hWnd, 5, 5), Ref(kCellColours[1]));
    // Magenta in the picture is transparent: the ground the parent gives statics shows through (here, a
    // plain window's, the button face).
    EXPECT_EQ(Pixel(radios[1].m_hWnd, 0, 0), GetSysColor(COLOR_BTNFACE));

    MoveTo(radios[2].m_hWnd, 4, 4);
    ui::headless::Click();
    Pump();
    EXPECT_EQ(radios[1].SendMessage(BM_GETCHECK), 0);
    EXPECT_EQ(radios[2].SendMessage(BM_GETCHECK), 1);
    EXPECT_EQ(radios[3].SendMessage(BM_GETCHECK), 1) << "another group";
    for (auto& radio : radios) radio.DestroyWindow();
}

class SkinGroupBoxTest : public SkinControlTest {
protected:
    void MakeGroupBox(const wchar_t* caption) {
        ASSERT_TRUE(m_box.Create(caption, WS_CHILD | WS_VISIBLE | BS_GROUPBOX, CRect(10, 10, 210, 110),
                                 &m_parentWnd, 40));
        EXPECT_TRUE(m_box.LoadSkin(Ini().c_str()));
        Pump();
    }
    void TearDown() override {
        m_box.DestroyWindow();
        SkinControlTest::TearDown();
    }
    // The top line's row: the first row of the left edge's column that shows the line colour.
    int TopLine() {
        for (int y = 0; y < 50; ++y)
            if (Pixel(m_box.m_hWnd, 8, y) == kLine) return y;
        return -1;
    }
    int CaptionWidth(const CString& text) {
        CClientDC dc(&m_box);
        return dc.GetTextExtent(text).cx;
    }

    static constexpr COLORREF kLine = 32896;
    CSkinGroupBox m_box;
};

TEST_F(SkinGroupBoxTest, TheTopLineLeavesAGapFrom15ToTheCaptionWidthPlus25) {
    MakeGroupBox(L"Sound");
    const int y = TopLine();
    ASSERT_GT(y, 0);
    const int w = CaptionWidth(L"Sound");
    EXPECT_EQ(Pixel(m_box.m_hWnd, 14, y), kLine);
    EXPECT_NE(Pixel(m_box.m_hWnd, 15, y), kLine);
    EXPECT_NE(Pixel(m_box.m_hWnd, w + 24, y), kLine);
    EXPECT_EQ(Pixel(m_box.m_hWnd, w + 25, y), kLine);
    // The corners are cut and the bottom edge is whole.
    EXPECT_NE(Pixel(m_box.m_hWnd, 0, 99), kLine);
    EXPECT_EQ(Pixel(m_box.m_hWnd, 100, 99), kLine);
    EXPECT_EQ(Pixel(m_box.m_hWnd, 0, 50), kLine);
    EXPECT_EQ(Pixel(m_box.m_hWnd, 199, 50), kLine);
}

TEST_F(SkinGroupBoxTest, AnEmptyCaptionLeavesTheTopLineWholeAtHalfTheTextHeight) {
    MakeGroupBox(L"");
    int height = 0;
    {
        CClientDC dc(&m_box);
        height = dc.GetTextExtent(CString(L"test")).cy;
    }
    const int y = TopLine();
    EXPECT_EQ(y, height / 2);
    for (int x = 2; x < 198; ++x) ASSERT_EQ(Pixel(m_box.m_hWnd, x, y), kLine) << "x " << x;
}

TEST_F(SkinGroupBoxTest, SetWindowTextChangesTheCaptionDrawnButNotTheWindowText) {
    MakeGroupBox(L"Sound");
    m_box.SetWindowText(L"Microphone input");
    Pump();
    CString text;
    m_box.GetWindowText(text);
    EXPECT_EQ(text, CString(L"Sound"));
    EXPECT_EQ(m_box.GetCaption(), CString(L"Microphone input"));
    const int y = TopLine();
    const int w = CaptionWidth(L"Microphone input");
    EXPECT_NE(Pixel(m_box.m_hWnd, w + 24, y), kLine);
    EXPECT_EQ(Pixel(m_box.m_hWnd, w + 25, y), kLine);
}

}  // namespace
