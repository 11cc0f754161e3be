// A skinned dialog with report lists: each list becomes a skinned report list with its bars and corner on the
// dialog (bound objects, not wrapped again), reads the default skin, and gets the frame one pixel outside the
// rectangle it shares with its bars. The dialog is rendered for review.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/ListView.h"
#include "platform/gdi/ScreenPixels.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/X11Backend.h"
#include "skin/ColorStatic.h"
#include "skin/SkinListCtrl.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/NeedInstalled.h"
#include "tests/common/XvfbServer.h"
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

// The song list as the render shows it: progress, sand glass, playing, selected and full rows.
void FillSongs(CSkinListCtrl& songs) {
    CRect client;
    songs.GetClientRect(&client);
    songs.InsertColumn(0, L"", LVCFMT_LEFT, 120);
    songs.InsertColumn(1, L"", LVCFMT_LEFT, client.Width() - 120);
    const wchar_t* titles[] = {L"月亮代表我的心", L"甜蜜蜜", L"童年", L"后来", L"小幸运"};
    for (int i = 0; i < 5; ++i) songs.InsertItem(i, titles[i]);
    songs.SetCellProgress(0, 1, 64);
    songs.SetItemText(1, 1, L"下载中");
    songs.SetCellType(1, 1, SKIN_CELL_SANDGLASS);
    songs.SetItemText(2, 1, L"已下载");
    songs.SetCellPlaying(2, 0, TRUE);
    songs.SetCellPlaying(2, 1, TRUE);
    songs.SetItemText(3, 1, L"已下载");
    songs.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    songs.SetCellProgress(4, 1, 100);
}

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

    FillSongs(*songs);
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

    const std::filesystem::path dir(testing_support::SkinRenderDir());
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(ui::headless::SaveWindowPng(dlg.m_hWnd, (dir / "SkinListDialog.png").string()));
}

// The dialog at the screen's corner with its song list filled and painted: the screen inside its client area
// (0x00RRGGBB words, row by row), and that rectangle.
std::vector<std::uint32_t> ShowListDialog(CRect* shown, const std::function<void()>& settle) {
    CTestSkinDlg dlg(kListDialog);
    if (!dlg.Create(kListDialog)) return {};
    dlg.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    dlg.ShowWindow(SW_SHOWNORMAL);
    auto* songs = dynamic_cast<CSkinListCtrl*>(dlg.GetWrapper(::GetDlgItem(dlg.m_hWnd, kSongs)));
    if (songs == nullptr) return {};
    FillSongs(*songs);
    dlg.Invalidate();
    settle();
    dlg.GetClientRect(shown);
    dlg.ClientToScreen(shown);
    const std::shared_ptr<gdi::Surface> screen = gdi::ReadScreen(*shown);
    std::vector<std::uint32_t> pixels;
    if (screen == nullptr) return pixels;
    for (int y = 0; y < screen->Height(); ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(screen->Bits() + std::size_t(y) * screen->Stride());
        for (int x = 0; x < screen->Width(); ++x) pixels.push_back(row[x] & 0xFFFFFFu);
    }
    return pixels;
}

// The skin paints the dialog's caption on both screens: a display's window manager adds none, and the
// dialog keeps the size it has headless.
TEST_F(SkinListWrapTest, ADisplayShowsTheSamePixelsAsTheHeadlessScreen) {
    VEXA_NEED_INSTALLED(testing_support::XvfbServer::Installed(), "Xvfb");
    ui::headless::SetScreenSize(640, 480);
    CRect headlessRect;
    const std::vector<std::uint32_t> headless = ShowListDialog(&headlessRect, [] { uitest::Pump(); });
    ASSERT_FALSE(headless.empty());
    ui::DestroyThreadMessageQueue();

    testing_support::XvfbServer server;
    ASSERT_TRUE(server.Start("640x480x24")) << server.Failure();
    std::string failure;
    auto opened = ui::X11Backend::Open(server.Display(), ui::X11Backend::Options{}, &failure);
    ASSERT_NE(opened, nullptr) << failure;
    ui::X11Backend* backend = opened.get();
    ui::SetBackend(std::move(opened));
    (void)ui::RegisterStandardControls();
    CRect displayRect;
    const std::vector<std::uint32_t> display = ShowListDialog(&displayRect, [&] {
        for (int i = 0; i < 4; ++i) {
            uitest::Pump();
            backend->Sync();
        }
    });
    ui::DestroyThreadMessageQueue();
    backend->Close();
    ui::SetBackend(std::make_unique<ui::HeadlessBackend>());
    (void)ui::RegisterStandardControls();

    ASSERT_EQ(displayRect, headlessRect);
    ASSERT_EQ(display.size(), headless.size());
    const int width = headlessRect.Width();
    std::size_t differing = 0;
    std::size_t first = display.size();
    for (std::size_t i = 0; i < display.size(); ++i) {
        if (display[i] == headless[i]) continue;
        if (differing++ == 0) first = i;
    }

    EXPECT_EQ(differing, 0u) << "first at " << (first % width) << "," << (first / width) << ": display "
                             << std::hex << (first < display.size() ? display[first] : 0) << ", headless "
                             << (first < display.size() ? headless[first] : 0);
}

}  // namespace
