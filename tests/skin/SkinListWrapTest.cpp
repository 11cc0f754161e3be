// A skinned dialog with report lists: each list becomes a skinned report list with its bars and corner on the
// dialog (bound objects, not wrapped again), reads the default skin, and gets the frame one pixel outside the
// rectangle it shares with its bars. The dialog is rendered for review.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/controls/ListView.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "skin/ColorStatic.h"
#include "skin/SkinListCtrl.h"
#include "tests/skin/SkinUiFixture.h"

using namespace skintest;

namespace {

constexpr UINT kListDialog = 9221;
constexpr int kSongs = 220, kIcons = 221;
constexpr COLORREF kFrame = 0xBA9D7E;

constexpr char kTemplates[] = R"(
9221 DIALOGEX 0, 0, 240, 160
STYLE DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "歌曲列表"
FONT 9, "宋体"
BEGIN
    CONTROL         "", 220, "SysListView32", LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER | WS_TABSTOP, 10, 24, 150, 100
    CONTROL         "", 221, "SysListView32", LVS_ICON | WS_TABSTOP, 170, 24, 60, 60
END
)";

class SkinListWrapTest : public SkinUiTest {
protected:
    void SetUp() override {
        SkinUiTest::SetUp();
        std::string error;
        ASSERT_TRUE(RegisterDialogTemplates(kTemplates, "skinned lists", &error)) << error;
    }
};

TEST_F(SkinListWrapTest, ListsAreWrappedWithTheirBarsAndFramed) {
    CTestSkinDlg dlg(kListDialog);
    ASSERT_TRUE(dlg.Create(kListDialog));
    dlg.ShowWindow(SW_SHOWNORMAL);
    const int wrappersBefore = dlg.GetWrapperCount();
    auto* songs = dynamic_cast<CSkinListCtrl*>(dlg.GetWrapper(::GetDlgItem(dlg.m_hWnd, kSongs)));
    auto* icons = dynamic_cast<CSkinListCtrl*>(dlg.GetWrapper(::GetDlgItem(dlg.m_hWnd, kIcons)));
    ASSERT_NE(songs, nullptr);
    ASSERT_NE(icons, nullptr);
    // The bars and the corner are the lists' own objects on the dialog, never wrapped by it.
    for (CSkinListCtrl* list : {songs, icons}) {
        ASSERT_NE(list->GetCorner(), nullptr);
        EXPECT_EQ(::GetParent(list->GetCorner()->m_hWnd), dlg.m_hWnd);
        EXPECT_EQ(list->GetCorner()->GetBkColor(), 0xFFFBF4u);
        EXPECT_EQ(dlg.GetWrapper(list->GetCorner()->m_hWnd), nullptr);
        EXPECT_EQ(dlg.GetWrapper(list->GetVScrollBar().GetBarWindow().m_hWnd), nullptr);
        EXPECT_EQ(dlg.GetWrapper(list->GetHScrollBar().GetBarWindow().m_hWnd), nullptr);
    }
    EXPECT_EQ(songs->GetSkinItemHeight(), 22) << "the default skin's row height";

    CRect client;
    songs->GetClientRect(&client);
    songs->InsertColumn(0, L"", LVCFMT_LEFT, 120);
    songs->InsertColumn(1, L"", LVCFMT_LEFT, client.Width() - 120);
    const wchar_t* titles[] = {L"月亮代表我的心", L"甜蜜蜜", L"童年", L"后来", L"小幸运"};
    for (int i = 0; i < 5; ++i) songs->InsertItem(i, titles[i]);
    songs->SetCellProgress(0, 1, 64);
    songs->SetItemText(1, 1, L"下载中");
    songs->SetCellType(1, 1, SKIN_CELL_SANDGLASS);
    songs->SetItemText(2, 1, L"已下载");
    songs->SetCellPlaying(2, 0, TRUE);
    songs->SetCellPlaying(2, 1, TRUE);
    songs->SetItemText(3, 1, L"已下载");
    songs->SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    songs->SetCellProgress(4, 1, 100);
    dlg.Invalidate();
    uitest::Pump();
    EXPECT_EQ(dlg.GetWrapperCount(), wrappersBefore);

    CRect full;
    songs->GetFullWindowRect(&full);
    dlg.ScreenToClient(&full);
    const auto at = [&](int x, int y) { return ui::headless::WindowPixel(dlg.m_hWnd, x, y); };
    EXPECT_EQ(at(full.left - 1, full.top + 10), kFrame);
    EXPECT_EQ(at(full.right, full.top + 10), kFrame);
    EXPECT_EQ(at(full.left + 10, full.top - 1), kFrame);
    EXPECT_EQ(at(full.left + 10, full.bottom), kFrame);
    EXPECT_NE(at(full.left - 2, full.top + 10), kFrame) << "one pixel wide";

    const std::filesystem::path dir(VEXA_SKIN_RENDER_DIR);
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(ui::headless::SaveWindowPng(dlg.m_hWnd, (dir / "SkinListDialog.png").string()));
}

}  // namespace
