// The balloon tip: where it appears, its shape (a rounded body with a pointer 16 pixels left of its centre),
// its colours, the hide time that a second Show does not extend, the clicks relayed from the owning dialog,
// and Create without a parent. The balloon is saved as a PNG under the build folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/sys/Clock.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "skin/InfoTip.h"
#include "tests/common/BuildPaths.h"
#include "tests/ui/UiTestSupport.h"

namespace {

class InfoTipTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        sys::Clock::SetDriven(1700000000000);
        ASSERT_TRUE(m_dialog.CreateEx(0, uitest::kClassName, L"", WS_POPUP | WS_VISIBLE, 20, 20, 400, 300,
                                      nullptr, nullptr));
        ASSERT_TRUE(m_tip.Create(&m_dialog));
    }
    void TearDown() override {
        m_tip.DestroyWindow();
        m_dialog.DestroyWindow();
        ui::headless::ResetInput();
        uitest::UiTest::TearDown();
        sys::Clock::SetReal();
    }
    CRect Placed() const {
        CRect r;
        m_tip.GetWindowRect(&r);
        return r;
    }
    void Wait(DWORD ms) {
        sys::Clock::Advance(ms);
        uitest::Pump();
    }

    CWnd m_dialog;
    CInfoTip m_tip;
};

TEST_F(InfoTipTest, AppearsBesideThePointerOrTheGivenPointAndGrowsWithItsText) {
    ui::headless::MouseMove(200, 150);
    m_tip.Show(L"Enter your name", nullptr);
    uitest::Pump();
    EXPECT_TRUE(m_tip.IsWindowVisible());
    EXPECT_EQ(Placed().TopLeft(), CPoint(205, 152)) << "the cursor plus (5, 2)";
    const CRect oneLine = Placed();

    const CPoint at(50, 60);
    m_tip.Show(L"Enter your name\nand your password, please", &at);
    uitest::Pump();
    const CRect twoLines = Placed();
    EXPECT_EQ(twoLines.TopLeft(), CPoint(55, 62));
    EXPECT_GT(twoLines.Height(), oneLine.Height());
    EXPECT_GT(twoLines.Width(), oneLine.Width());

    // The shape: the body from y = 5, the pointer's tip 16 pixels left of the centre, the 25 extra pixels
    // below the body outside the region.
    const HWND w = m_tip.m_hWnd;
    const int cx = twoLines.Width() / 2;
    const int bodyBottom = twoLines.Height() - 25;
    const struct {
        const char* where;
        int x, y;
        bool inside;
    } probes[] = {
        {"pointer tip", cx - 16, 1, true},
        {"beside the pointer", cx - 4, 1, false},
        {"beside the pointer", cx - 28, 1, false},
        {"body", cx, bodyBottom / 2, true},
        {"below the body", cx, bodyBottom + 5, false},
    };
    for (const auto& p : probes) {
        EXPECT_EQ(ui::headless::ShownPixel(w, p.x, p.y) != 0, p.inside) << p.where;
    }
    // Seen through at alpha 230: white body, frame in the frame colour.
    const std::uint32_t body = ui::headless::ShownPixel(w, cx, bodyBottom / 2 + 1);
    EXPECT_EQ(body >> 24, CInfoTip::kAlpha);
    const COLORREF frame = ui::headless::WindowPixel(w, cx, bodyBottom - 1);
    EXPECT_EQ(frame, CInfoTip::kFrameColor);
    EXPECT_EQ(ui::headless::WindowPixel(w, 3, bodyBottom / 2), CInfoTip::kBodyColor);

    const std::filesystem::path dir(testing_support::SkinRenderDir());
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(ui::headless::SaveWindowPng(w, (dir / "BalloonTip.png").string()));
}

TEST_F(InfoTipTest, ASecondShowKeepsTheHideTime) {
    const CPoint first(100, 100), second(150, 120);
    m_tip.Show(L"First", &first);
    Wait(1000);
    m_tip.Show(L"Second", &second);
    uitest::Pump();
    EXPECT_EQ(m_tip.GetText(), CString(L"Second"));
    EXPECT_EQ(Placed().TopLeft(), CPoint(155, 122));
    Wait(499);
    EXPECT_TRUE(m_tip.IsWindowVisible()) << "1499 ms after the first Show";
    Wait(1);
    EXPECT_FALSE(m_tip.IsWindowVisible()) << "1500 ms after the first Show";
    EXPECT_EQ(m_tip.GetHideTimer(), 0u);
    // A later Show starts a fresh burst.
    m_tip.Show(L"Again", &first);
    Wait(1499);
    EXPECT_TRUE(m_tip.IsWindowVisible());
    Wait(1);
    EXPECT_FALSE(m_tip.IsWindowVisible());
}

TEST_F(InfoTipTest, ARelayedPressHidesItAndOtherMessagesDoNot) {
    const struct {
        UINT message;
        bool hides;
    } cases[] = {
        {WM_RBUTTONDOWN, true}, {WM_LBUTTONDOWN, true}, {WM_MBUTTONDOWN, true}, {WM_NCLBUTTONDOWN, true},
        {WM_MOUSEMOVE, false},  {WM_LBUTTONUP, false},  {WM_KEYDOWN, false},
    };
    const CPoint at(100, 100);
    for (const auto& c : cases) {
        m_tip.Show(L"Hint", &at);
        MSG msg{};
        msg.hwnd = m_dialog.m_hWnd;
        msg.message = c.message;
        m_tip.RelayEvent(&msg);
        EXPECT_EQ(!m_tip.IsWindowVisible(), c.hides) << "message " << c.message;
    }
}

TEST_F(InfoTipTest, CreateWithoutAParentFailsAndTheTipNeverShows) {
    CInfoTip orphan;
    EXPECT_FALSE(orphan.Create(nullptr));
    const CPoint at(10, 10);
    orphan.Show(L"Nobody sees this", &at);
    EXPECT_EQ(orphan.m_hWnd, nullptr);
}

}  // namespace
