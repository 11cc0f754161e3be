// The desktop-lyrics page as a window with the default skin: its lists and starting choices from the
// recorded window, OK untouched, hide and OK through the recorded host, defaults. Rendered for review.
#include <gtest/gtest.h>

#include <vector>

#include "core/UserSettings.h"
#include "desklyrics/DesktopLyrics.h"
#include "lyrictools/DeskLrcSetting.h"
#include "platform/controls/Trackbar.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "tests/common/NullDeskLyricNeighbours.h"
#include "tests/lyrictools/SettingsPageFixture.h"

using namespace desklrcid;
using lyrictools::DeskLyricStyle;

namespace {

class RecordingHost : public lyrictools::IDeskLyricStyleHost {
public:
    bool WindowExists() override { return exists; }
    DeskLyricStyle WindowStyle() override { return style; }
    void ApplyStyle(const DeskLyricStyle& applied) override { this->applied.push_back(applied); }
    void SetWindowDirty() override { ++dirty; }
    void PostDesktopLyrics(int open) override { posts.push_back(open); }
    RECT WorkArea() override { return RECT{0, 0, 1920, 1040}; }
    void CloseSettings() override { ++closes; }

    bool exists = true;
    DeskLyricStyle style{171, L"Not Installed Face", 3, 1, 1, 200, 1};
    std::vector<DeskLyricStyle> applied;
    int dirty = 0;
    std::vector<int> posts;
    int closes = 0;
};

using DeskLrcSettingTest = lyrictoolstest::SettingsPageTest<CDeskLrcSetting, RecordingHost>;

}  // namespace

TEST_F(DeskLrcSettingTest, StartsFromTheOpenWindowWithItsListsFilled) {
    CDeskLrcSetting& page = OpenPage();
    EXPECT_EQ(Item(page, kSizeList, CB_GETCOUNT), 64);
    EXPECT_EQ(Item(page, kSizeList, CB_GETCURSEL), 60 - 28);
    EXPECT_EQ(Item(page, kColourList, CB_GETCOUNT), 9);
    EXPECT_EQ(Item(page, kColourList, CB_GETCURSEL), 3);
    EXPECT_EQ(Item(page, kAlpha, TBM_GETPOS), 200);
    EXPECT_EQ(Item(page, kFontList, CB_GETCOUNT), static_cast<LRESULT>(page.Fonts().size()));
    // An uninstalled face stays the page's face although the list cannot show it.
    EXPECT_EQ(page.State().selectedFace, L"Not Installed Face");
    EXPECT_EQ(::IsDlgButtonChecked(page.m_hWnd, kShow), BST_CHECKED);
    EXPECT_EQ(::IsDlgButtonChecked(page.m_hWnd, kLock), BST_CHECKED);
    const RECT preview = page.PreviewRect();
    EXPECT_GT(preview.bottom - preview.top, 40);
    EXPECT_GT(preview.right - preview.left, 200);

    ShowInParent(page);
    SaveRender(page, "DeskLrcSetting394.png");
}

// The biggest size the list offers is wider than the preview: the slogan shows whole, smaller, not cut at
// the preview's sides.
TEST_F(DeskLrcSettingTest, ThePreviewShowsTheWholeSloganAtEverySize) {
    CDeskLrcSetting& page = OpenPage();
    const LRESULT last = Item(page, kSizeList, CB_GETCOUNT) - 1;
    for (const LRESULT choice : {LRESULT{0}, last}) {
        SCOPED_TRACE(choice);
        Item(page, kSizeList, CB_SETCURSEL, static_cast<WPARAM>(choice));
        ::SendMessage(page.m_hWnd, WM_COMMAND, MAKEWPARAM(kSizeList, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, kSizeList)));
        ShowInParent(page);
        uitest::Pump();
        const RECT preview = page.PreviewRect();
        int ink = 0, onSides = 0;
        for (int y = preview.top; y < preview.bottom; ++y)
            for (int x = preview.left; x < preview.right; ++x) {
                if (ui::headless::WindowPixel(page.m_hWnd, x, y) == RGB(255, 255, 255)) continue;
                ++ink;
                if (x == preview.left || x == preview.right - 1) ++onSides;
            }
        EXPECT_GT(ink, 200) << "no slogan in the preview";
        EXPECT_EQ(onSides, 0) << "the slogan is cut at the preview's side";
        if (choice == last) SaveRender(page, "DeskLrcSettingBiggestSize.png");
    }
}

TEST_F(DeskLrcSettingTest, OkUntouchedOnlyClosesAndHideThenOkClosesTheWindow) {
    CDeskLrcSetting& page = OpenPage();
    Click(page, kOk);
    EXPECT_EQ(m_host.closes, 1);
    EXPECT_TRUE(m_host.applied.empty());
    EXPECT_TRUE(m_host.posts.empty());

    Click(page, kHide);
    Item(page, kSizeList, CB_SETCURSEL, 91 - 28);
    ::SendMessage(page.m_hWnd, WM_COMMAND, MAKEWPARAM(kSizeList, CBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, kSizeList)));
    Click(page, kOk);
    EXPECT_EQ(m_host.closes, 2);
    ASSERT_EQ(m_host.applied.size(), 1u);
    EXPECT_EQ(m_host.applied[0].height, 260);
    EXPECT_EQ(m_host.posts, std::vector<int>{0});
    EXPECT_EQ(UserSettings::Instance()->GetDeskFamilyName(), L"Not Installed Face");
}

TEST_F(DeskLrcSettingTest, DefaultsKeepShowAndLockButResetTheStyle) {
    CDeskLrcSetting& page = OpenPage();
    Click(page, kDefaults);
    EXPECT_TRUE(page.State().changed);
    EXPECT_EQ(page.State().style.alpha, 255);
    EXPECT_EQ(page.State().style.colourTemplate, 1);
    EXPECT_EQ(page.State().fontSize, 51);
    EXPECT_EQ(page.State().style.locked, 1);
    EXPECT_EQ(page.State().show, 1);
    EXPECT_EQ(Item(page, kSizeList, CB_GETCURSEL), 51 - 28);
    EXPECT_EQ(Item(page, kAlpha, TBM_GETPOS), 255);
}

// What OK hands to an open desktop-lyrics window takes effect there: size, face, template, alpha and lock.
TEST_F(DeskLrcSettingTest, TheOpenWindowTakesTheAppliedStyle) {
    UserSettings::Instance()->SetDeskInit(1);
    testing_support::NullDeskLyricNeighbours neighbours;
    DeskLyricNeighbours::Install(&neighbours);
    struct Uninstall {
        ~Uninstall() { DeskLyricNeighbours::Install(nullptr); }
    } uninstall;
    ASSERT_TRUE(desklyrics::Create(nullptr));
    CDesktopLyrics& lyrics = *CDesktopLyrics::Instance();
    lyrics.ApplyStyle(200, L"楷体", 4, 0, 120, 1);
    EXPECT_EQ(lyrics.Geometry().height, 200);
    EXPECT_EQ(lyrics.Face(), L"楷体");
    EXPECT_EQ(lyrics.GetColourTemplate(), 4);
    EXPECT_EQ(lyrics.FontStyle(), 0);
    EXPECT_EQ(lyrics.Alpha(), 120);
    EXPECT_TRUE(lyrics.IsLocked());
    EXPECT_TRUE(lyrics.ShowSlogan());
    lyrics.ApplyStyle(171, L"黑体", 1, 1, 255, 0);
    EXPECT_FALSE(lyrics.IsLocked());
    EXPECT_EQ(lyrics.Geometry().height, 171);
    desklyrics::Destroy();
    CDesktopLyrics::Release();
}
