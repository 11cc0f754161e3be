// Rendered headless: a skinned dialog holding a colour picker, an animated picture (the program's own GIF
// 1538, first frame) and the scrolling links with a highlighted line. Each control shows its own pixels, not
// the plain face colour; the render is saved as a PNG under the build folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/Icons.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "skin/ColorPicker.h"
#include "skin/PictureEx.h"
#include "skin/ScrollLink.h"
#include "tests/common/BuildPaths.h"
#include "tests/skin/SkinUiFixture.h"

using namespace skintest;

namespace {

TEST_F(SkinUiTest, ExtraControlsDrawTheirOwnPieces) {
    CTestSkinDlg dlg(kPlainDialog);
    // The dialog and its three controls are locals of this test, so they can all be painted before
    // the one PNG is saved and the same pixels are probed.
    ASSERT_TRUE(dlg.Create(kPlainDialog));
    dlg.ShowWindow(SW_SHOWNORMAL);
    dlg.SetWindowPos(nullptr, 40, 40, 300, 230, SWP_NOZORDER);

    const COLORREF swatch = RGB(30, 140, 220);
    CColorPicker picker;
    // The rectangle makes the picker 40 by 20 pixels, which puts its centre at (20, 10), the point
    // probed for the swatch below.
    ASSERT_TRUE(picker.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(20, 50, 60, 70), &dlg, 200));
    picker.SetColor(swatch);

    CPictureEx picture;
    ASSERT_TRUE(picture.Create(L"", WS_CHILD | WS_VISIBLE, CRect(80, 50, 90, 60), &dlg, 201));
    ASSERT_TRUE(picture.LoadFromResource(MAKEINTRESOURCE(1538), L"GIF"));
    picture.SetBkColor(RGB(255, 255, 255));
    EXPECT_FALSE(picture.Draw());
    // The wait runs on real time and pumps no messages, so the frame has to be marked as shown
    // without help from this thread's message loop. Twenty seconds is only an upper bound; the
    // loop ends as soon as the time shown is no longer 0.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (picture.GetFrameShownAt() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    // Stopped before the repaint is requested, so that the saved picture and the pixels read later
    // come from the same frame.
    picture.Stop();
    picture.Invalidate(FALSE);

    const COLORREF back = RGB(255, 250, 230), linkColour = RGB(0, 60, 200);
    CScrollLink links;
    HWND staticWnd = CreateWindowEx(0, L"Static", L"", WS_CHILD | WS_VISIBLE, 20, 90, 240, 100, dlg.m_hWnd,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(202)), nullptr, nullptr);
    ASSERT_TRUE(links.SubclassWindow(staticWnd));
    links.SetBkColor(back).SetLinkColor(linkColour).SetHoverColor(RGB(220, 0, 0));
    links.AddTextFrame(L"今日新闻: scrolling news", L"https://example.com/news");
    links.AddTextFrame(L"A line without a link", L"");
    ASSERT_TRUE(links.StartScroll(TRUE));
    // The clock moves one scroll step at a time with a pump after each, so that each step's
    // messages are handled before the next. One jump of 60 steps could collapse into a single
    // timer message.
    for (int i = 0; i < 60; ++i) {
        sys::Clock::Advance(CScrollLink::kStepMs);
        uitest::Pump();
    }
    uitest::Pump();
    ASSERT_TRUE(ui::headless::SaveWindowPng(
        dlg.m_hWnd,
        (std::filesystem::path(testing_support::SkinRenderDir()) / "ExtraControls.png").string()));

    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(ui::headless::WindowPixel(picker.m_hWnd, 20, 10), swatch) << "picker swatch";
    EXPECT_NE(ui::headless::WindowPixel(picker.m_hWnd, 0, 0), face) << "picker frame";
    std::set<COLORREF> pictureColours, linkColours;
    // The scan follows the picture's own width and height, not the 10 by 10 rectangle given to
    // Create. A single pixel in the face colour fails the check below.
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            pictureColours.insert(ui::headless::WindowPixel(picture.m_hWnd, x, y));
    EXPECT_GE(pictureColours.size(), 3u) << "the GIF frame";
    EXPECT_EQ(pictureColours.count(face), 0u);
    // These bounds repeat the 240 by 100 size given to CreateWindowEx and have to change with it.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 240; ++x) linkColours.insert(ui::headless::WindowPixel(links.m_hWnd, x, y));
    EXPECT_TRUE(linkColours.count(back)) << "scrolling links background";
    EXPECT_EQ(linkColours.count(face), 0u);
    // The background counts as one colour, so the text has to add at least two more.
    EXPECT_GE(linkColours.size(), 3u) << "text drawn over the background";
    links.DestroyWindow();
}

}  // namespace
