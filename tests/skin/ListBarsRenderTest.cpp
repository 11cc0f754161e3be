// Rendered headless with the default skin: a skinned dialog whose template holds a report list with its
// header, a horizontal and a vertical scroll bar. The dialog gives each its class; a list made by the dialog
// gets the picture scroll bars beside it. Probe pixels of every skin piece differ from the plain control
// face, and the render is saved as a PNG file under the build folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/controls/Header.h"
#include "platform/controls/ListView.h"
#include "platform/controls/ScrollBar.h"
#include "platform/mfc/CListCtrl.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/WindowState.h"
#include "skin/SkinHeaderCtrl.h"
#include "skin/SkinScrollBar.h"
#include "tests/common/BuildPaths.h"
#include "tests/skin/ListScrollBars.h"
#include "tests/skin/SkinUiFixture.h"

using namespace skintest;

namespace {

constexpr UINT kBarsDialog = 9301;
constexpr int kTemplateList = 300, kHorizontal = 301, kVertical = 302, kOwnList = 310;

constexpr char kTemplates[] = R"(
9301 DIALOGEX 0, 0, 300, 190
STYLE DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "歌曲列表"
FONT 9, "宋体"
BEGIN
    CONTROL         "", 300, "SysListView32", 0x1, 8, 22, 130, 60
    CONTROL         "", 301, "ScrollBar", 0x0, 8, 150, 130, 10
    CONTROL         "", 302, "ScrollBar", 0x1, 280, 22, 10, 80
END
)";

std::string RenderPath(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(testing_support::SkinRenderDir());
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

class ListBarsRenderTest : public SkinUiTest {
protected:
    void SetUp() override {
        SkinUiTest::SetUp();
        std::string error;
        ASSERT_TRUE(RegisterDialogTemplates(kTemplates, "list bars", &error)) << error;
    }
};

TEST_F(ListBarsRenderTest, TemplateControlsGetTheirClassesAndDrawTheirPieces) {
    CTestSkinDlg dlg(kBarsDialog);
    ASSERT_TRUE(dlg.Create(kBarsDialog));
    dlg.ShowWindow(SW_SHOWNORMAL);
    dlg.SetWindowPos(nullptr, 40, 40, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    const auto item = [&](int id) { return ::GetDlgItem(dlg.m_hWnd, id); };

    auto* horizontal = dynamic_cast<CSkinScrollBar*>(dlg.GetWrapper(item(kHorizontal)));
    auto* vertical = dynamic_cast<CSkinScrollBar*>(dlg.GetWrapper(item(kVertical)));
    ASSERT_NE(horizontal, nullptr);
    ASSERT_NE(vertical, nullptr);
    EXPECT_TRUE(horizontal->IsLoaded());
    EXPECT_FALSE(vertical->IsLoaded());  // kept, but not skinned
    HWND templateHeader = ::FindWindowEx(item(kTemplateList), nullptr, WC_HEADER, nullptr);
    ASSERT_NE(templateHeader, nullptr);
    auto* header = dynamic_cast<CSkinHeaderCtrl*>(dlg.GetWrapper(templateHeader));
    ASSERT_NE(header, nullptr);
    EXPECT_GT(header->GetSkinHeight(), 0);

    // A list of the dialog's own, with its bars and a header that takes the skin.
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(260, 60, 480, 200), &dlg, kOwnList));
    CSkinHeaderCtrl ownHeader;
    ASSERT_TRUE(ownHeader.SubclassWindow(::FindWindowEx(list.m_hWnd, nullptr, WC_HEADER, nullptr)));
    ASSERT_TRUE(ownHeader.LoadSkin(dlg.GetLoadedSkinFile()));
    list.InsertColumn(0, L"歌名", LVCFMT_LEFT, 200);
    list.InsertColumn(1, L"歌手", LVCFMT_LEFT, 160);
    for (int i = 0; i < 40; ++i) list.InsertItem(i, (L"第 " + std::to_wstring(i + 1) + L" 首").c_str());
    CListScrollBars bars;
    ASSERT_TRUE(bars.CreateScrollBars(&list, 0xFFFBF4));
    ASSERT_TRUE(bars.LoadSkin(dlg.GetLoadedSkinFile()));
    // The bars and the corner are bound objects: the dialog never wraps them.
    EXPECT_EQ(dlg.GetWrapper(bars.Vertical().m_hWnd), nullptr);
    bars.Reposition(CRect(0, 0, 220, 140));
    bars.UpdateVScroll();
    bars.UpdateHScroll();
    SCROLLINFO info{};
    info.fMask = SIF_ALL;
    info.nMax = 100;
    info.nPage = 20;
    info.nPos = 30;
    horizontal->SetScrollInfo(&info, TRUE);
    dlg.Invalidate();
    uitest::Pump();
    ASSERT_TRUE(ui::headless::SaveWindowPng(dlg.m_hWnd, RenderPath("ListBars.png")));

    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const int a = bars.Vertical().GetArrowSize();
    ASSERT_GT(a, 0);
    EXPECT_EQ(bars.Vertical().GetBarWidth(), a);
    EXPECT_EQ(bars.Horizontal().GetBarHeight(), a);
    CRect barRect;
    bars.Vertical().GetClientRect(&barRect);
    const struct {
        const char* piece;
        HWND hwnd;
        int x, y;
    } probes[] = {
        {"list bar up arrow", bars.Vertical().m_hWnd, a / 2, 1},
        {"list bar track", bars.Vertical().m_hWnd, a / 2 - 2, barRect.Height() - a - 1},
        {"list bar thumb", bars.Vertical().m_hWnd, a / 2, a + 1},
        {"list bar right arrow", bars.Horizontal().m_hWnd, 0, a / 2},
        {"corner", bars.Corner()->m_hWnd, 1, 1},
        {"own header", ownHeader.m_hWnd, 100, 2},
        {"template header", templateHeader, 10, 2},
        {"scroll bar back", horizontal->m_hWnd, 3, 1},
    };
    for (const auto& p : probes) {
        uitest::Pump();
        EXPECT_NE(ui::headless::WindowPixel(p.hwnd, p.x, p.y), face) << p.piece;
    }
    EXPECT_EQ(ui::headless::WindowPixel(bars.Corner()->m_hWnd, 1, 1), 0xFFFBF4u);
    CRect headerRect;
    ownHeader.GetWindowRect(&headerRect);
    EXPECT_EQ(headerRect.Height(), ownHeader.GetSkinHeight());
    list.DestroyWindow();
}

}  // namespace
