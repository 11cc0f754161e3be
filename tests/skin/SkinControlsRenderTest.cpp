// Rendered headless with the default skin: a skinned dialog holding every check box, radio button, group box,
// slider, progress bar and static the dialog base or a dialog puts up. A probe pixel of every skin piece
// differs from the plain control face, and the render is saved as a PNG file under the build folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/controls/Button.h"
#include "platform/controls/Static.h"
#include "platform/controls/Trackbar.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/WindowState.h"
#include "skin/BitmapStatic.h"
#include "skin/ColorStatic.h"
#include "skin/SkinCheckbox.h"
#include "skin/SkinGroupBox.h"
#include "skin/SkinProgressCtrl.h"
#include "skin/SkinRadiobox.h"
#include "skin/SkinSlider.h"
#include "skin/StaticColorText.h"
#include "skin/StaticLink.h"
#include "skin/StaticScroll.h"
#include "skin/StaticText.h"
#include "tests/common/BuildPaths.h"
#include "tests/skin/SkinUiFixture.h"

using namespace skintest;

namespace {

constexpr UINT kControlsDialog = 9201;
constexpr int kGroup = 200, kChecked = 201, kUnchecked = 202, kDisabled = 203, kRadioA = 204, kRadioB = 205;
constexpr int kLabel = 206, kSlider = 207, kVertical = 208, kProgress = 209;

constexpr char kTemplates[] = R"(
9201 DIALOGEX 0, 0, 260, 170
STYLE DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "控件"
FONT 9, "宋体"
BEGIN
    GROUPBOX        "声音设置", 200, 8, 22, 150, 80
    CONTROL         "回声", 201, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, 16, 36, 60, 10
    CONTROL         "混响", 202, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, 16, 50, 60, 10
    CONTROL         "降噪", 203, "Button", BS_AUTOCHECKBOX | WS_DISABLED, 16, 64, 60, 10
    CONTROL         "原唱", 204, "Button", BS_AUTORADIOBUTTON | WS_GROUP, 84, 36, 60, 10
    CONTROL         "伴奏", 205, "Button", BS_AUTORADIOBUTTON, 84, 50, 60, 10
    LTEXT           "麦克风音量", 206, 16, 82, 60, 8
    CONTROL         "", 207, "msctls_trackbar32", WS_TABSTOP, 80, 82, 70, 10
    CONTROL         "", 208, "msctls_trackbar32", TBS_VERT | WS_TABSTOP, 170, 22, 10, 80
    CONTROL         "", 209, "msctls_progress32", 0x0, 8, 110, 150, 8
END
)";

std::string RenderPath(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(testing_support::SkinRenderDir());
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

class SkinControlsRenderTest : public SkinUiTest {
protected:
    void SetUp() override {
        SkinUiTest::SetUp();
        std::string error;
        ASSERT_TRUE(RegisterDialogTemplates(kTemplates, "skinned controls", &error)) << error;
    }
};

TEST_F(SkinControlsRenderTest, EveryControlDrawsItsSkinPieces) {
    CTestSkinDlg dlg(kControlsDialog);
    CStaticLink link(L"https://example.org/");
    CStaticText text;
    CStaticColorText colourText;
    CBitmapStatic picture;
    CStaticScroll marquee;
    dlg.onInit = [&](CTestSkinDlg& d) {
        const DWORD child = WS_CHILD | WS_VISIBLE;
        ASSERT_TRUE(link.Create(L"在线帮助", child | SS_LEFT, CRect(320, 40, 430, 56), &d, 301));
        ASSERT_TRUE(text.Create(L"更多设置", child | SS_LEFT, CRect(320, 60, 430, 76), &d, 302));
        ASSERT_TRUE(colourText.Create(L"提示", child | SS_LEFT, CRect(320, 80, 430, 96), &d, 303));
        colourText.SetTextColor(RGB(200, 40, 40));
        ASSERT_TRUE(picture.Create(L"", child, CRect(320, 100, 440, 124), &d, 304));
        picture.SetBitmapPath(GetSkinFolder() + L"/GeneralRes/PushButton.bmp");
        picture.SetText(L"图片");
        picture.SetTextColor(RGB(40, 44, 52));
        ASSERT_TRUE(marquee.Create(L"", child, CRect(320, 130, 430, 148), &d, 305));
        marquee.SetScrollMode(1);
        marquee.SetText(L"正在播放：一首名字很长很长的歌曲");
        d.CheckDlgButton(kChecked, BST_CHECKED);
        d.CheckDlgButton(kRadioA, BST_CHECKED);
    };
    ASSERT_TRUE(dlg.Create(kControlsDialog));
    dlg.ShowWindow(SW_SHOWNORMAL);
    dlg.SetWindowPos(nullptr, 40, 40, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    auto* slider = dynamic_cast<CSkinSlider*>(dlg.GetWrapper(::GetDlgItem(dlg.m_hWnd, kSlider)));
    auto* vertical = dynamic_cast<CSkinSlider*>(dlg.GetWrapper(::GetDlgItem(dlg.m_hWnd, kVertical)));
    auto* progress = dynamic_cast<CSkinProgressCtrl*>(dlg.GetWrapper(::GetDlgItem(dlg.m_hWnd, kProgress)));
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(vertical, nullptr);
    ASSERT_NE(progress, nullptr);
    EXPECT_NE(dynamic_cast<CSkinCheckbox*>(dlg.GetWrapper(::GetDlgItem(dlg.m_hWnd, kChecked))), nullptr);
    EXPECT_NE(dynamic_cast<CSkinRadiobox*>(dlg.GetWrapper(::GetDlgItem(dlg.m_hWnd, kRadioB))), nullptr);
    EXPECT_NE(dynamic_cast<CSkinGroupBox*>(dlg.GetWrapper(::GetDlgItem(dlg.m_hWnd, kGroup))), nullptr);
    EXPECT_NE(dynamic_cast<CColorStatic*>(dlg.GetWrapper(::GetDlgItem(dlg.m_hWnd, kLabel))), nullptr);
    slider->SetRange(0, 100);
    slider->SetPos(60);
    vertical->SetRange(0, 100);
    vertical->SetPos(30);
    progress->SetRange32(0, 100);
    progress->SetPos(45);
    dlg.Invalidate();
    uitest::Pump();
    ASSERT_TRUE(ui::headless::SaveWindowPng(dlg.m_hWnd, RenderPath("SkinnedControls.png")));

    const auto item = [&](int id) { return ::GetDlgItem(dlg.m_hWnd, id); };
    CRect sliderRect, verticalRect, progressRect, thumb;
    slider->GetClientRect(&sliderRect);
    vertical->GetClientRect(&verticalRect);
    progress->GetClientRect(&progressRect);
    slider->GetThumbRect(&thumb);
    // The group box's top line: the first row of its left edge's column in the line colour.
    int topLine = -1;
    const COLORREF line = ui::headless::WindowPixel(item(kGroup), 0, 40);
    for (int y = 0; y < 30 && topLine < 0; ++y)
        if (ui::headless::WindowPixel(item(kGroup), 8, y) == line) topLine = y;
    ASSERT_GT(topLine, 0);
    struct Probe {
        const char* piece;
        HWND window;
        int x, y;
    };
    const Probe probes[] = {
        {"CheckButton checked", item(kChecked), 6, 6},
        {"CheckButton unchecked", item(kUnchecked), 0, 6},
        {"CheckButton disabled", item(kDisabled), 0, 6},
        {"RadioButton checked", item(kRadioA), 6, 6},
        {"RadioButton unchecked", item(kRadioB), 6, 1},
        {"GroupBox top line", item(kGroup), 8, topLine},
        {"GroupBox left edge", item(kGroup), 0, 40},
        {"SliderCtrlBmp2 fill", slider->m_hWnd, 5, sliderRect.Height() / 2},
        {"SliderCtrlBmp1 track", slider->m_hWnd, sliderRect.Width() - 2, sliderRect.Height() / 2},
        {"SliderThumbNormalBmp", slider->m_hWnd, thumb.left + 1, thumb.top + 1},
        {"SliderCtrlVERTBmp2 fill", vertical->m_hWnd, verticalRect.Width() / 2, 5},
        {"SliderCtrlVERTBmp1 track", vertical->m_hWnd, verticalRect.Width() / 2, verticalRect.Height() - 2},
        {"ProgressCtrlBmp2 full", progress->m_hWnd, 5, progressRect.Height() / 2},
        {"ProgressCtrlBmp1 empty", progress->m_hWnd, progressRect.Width() - 5, progressRect.Height() / 2},
        {"bitmap static", picture.m_hWnd, 3, 6},
        {"marquee background", marquee.m_hWnd, 2, 2},
    };
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (const Probe& p : probes) {
        const COLORREF c = ui::headless::WindowPixel(p.window, p.x, p.y);
        EXPECT_NE(c, CLR_INVALID) << p.piece;
        EXPECT_NE(c, face) << p.piece;
    }
    // Filled and empty parts differ.
    EXPECT_NE(ui::headless::WindowPixel(slider->m_hWnd, 5, sliderRect.Height() / 2),
              ui::headless::WindowPixel(slider->m_hWnd, sliderRect.Width() - 2, sliderRect.Height() / 2));
    EXPECT_NE(
        ui::headless::WindowPixel(progress->m_hWnd, 5, progressRect.Height() / 2),
        ui::headless::WindowPixel(progress->m_hWnd, progressRect.Width() - 5, progressRect.Height() / 2));
    dlg.DestroyWindow();
}

}  // namespace
