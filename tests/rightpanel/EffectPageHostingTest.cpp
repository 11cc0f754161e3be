// The tab bar with the right-hand panel inside, headless, hosting the effect panels' own beauty, double-image
// and multi-channel pages: the tabs and special rows show the real pages, the panel's special effects 4, 8
// and 13 reach the pages' controls, the picture filter dialog goes with the colour page, and relayed effect
// downloads reach the open page of their destination.
#include <gtest/gtest.h>

#include "core/StartValues.h"
#include "core/UserSettings.h"
#include "effectpanels/CosmetologyDlg.h"
#include "effectpanels/DoubleImageDlg.h"
#include "effectpanels/FilterEffectDialog.h"
#include "effectpanels/GeneralEffectDlg.h"
#include "effectpanels/MutliChannel.h"
#include "effectpanels/SceneEffectDlg.h"
#include "effectpanels/SetColorDlg.h"
#include "effectpanels/XRayDlg.h"
#include "effects/BackgroundVideoModules.h"
#include "effects/EffectModuleWrappers.h"
#include "effects/LoadThumbMgr.h"
#include "online/UrlConfig.h"
#include "rightpanel/EffectDownloadRelay.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/RightMenuDlg.h"
#include "rightpanel/RightNeighbours.h"
#include "rightpanel/SpecialEffects.h"
#include "rightpanel/VideoSourceSelection.h"
#include "tests/common/NullFrameNeighbours.h"
#include "tests/effectpanels/EffectPanelTestSupport.h"
#include "tests/rightpanel/ProgramRightNeighbours.h"
#include "tests/rightpanel/TabBarFixture.h"
#include "video/FrameNeighbours.h"
#include "video/MySourceLanternDll.h"
#include "video/MySourcePlayerDll.h"

namespace {

class EffectPageHostingTest : public paneltest::TabBarTest {
protected:
    void SetUp() override {
        TabBarTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartTabBar(m_program, m_program.Session()));
    }
    void TearDown() override {
        CloseTabBar();
        CSceneEffectDlg::Release();
        CMySourcePlayerDll::Release();
        CMySourceLanternDll::Release();
        CFilterEffectDialog::Release();
        CSetColorDlg::Release();
        CCosmetologyDlg::Release();
        CDoubleImageDlg::Release();
        CMutliChannel::Release();
        CMyDoubleImageDll::Release();
        CMyMutliChannelDll::Release();
        CMyImageEffectsDll::Release();
        CLoadThumbMgr::Release();
        UrlConfig::Global() = UrlConfig();
        TabBarTest::TearDown();
    }
    void ClickSpecialRow(int row) { ClickRow(Panel().GetSpecialTypeList(), row); }
    paneltest::ProgramRightNeighbours m_program;
};

TEST_F(EffectPageHostingTest, TheBeautyTabShowsThePageAndSwitchingSmoothingOffUnchecksIt) {
    CRightMenuDlg& bar = Open();
    Press(bar, ID_TAB_EFFECTS);
    Press(Panel(), ID_EFFECT_TAB_BEAUTY);
    ASSERT_TRUE(CCosmetologyDlg::Exists());
    CCosmetologyDlg& page = *CCosmetologyDlg::Instance(nullptr);
    ASSERT_NE(page.m_hWnd, nullptr);
    EXPECT_EQ(page.GetParent(), &Panel());
    page.CheckDlgButton(IDC_CHECK_SMOOTH_FACE, BST_CHECKED);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CHECK_SMOOTH_FACE, BN_CLICKED),
                     reinterpret_cast<LPARAM>(page.GetDlgItem(IDC_CHECK_SMOOTH_FACE)->m_hWnd));
    ASSERT_EQ(UserSettings::Instance()->GetEnableSmoothFace(), 1);
    Panel().DisableSpecialEffect(SPECIAL_SMOOTH_FACE);
    EXPECT_EQ(UserSettings::Instance()->GetEnableSmoothFace(), 0);
    EXPECT_EQ(page.IsDlgButtonChecked(IDC_CHECK_SMOOTH_FACE), UINT(BST_UNCHECKED));
    EXPECT_FALSE(page.GetSlider(IDC_SLIDER_SMOOTH)->IsWindowEnabled());
}

TEST_F(EffectPageHostingTest, TheSpecialRowsShowTheDoubleImageAndMultiChannelPagesAndTheirSwitchesReachThem) {
    CRightMenuDlg& bar = Open();
    Press(bar, ID_TAB_EFFECTS);
    Press(Panel(), ID_EFFECT_TAB_SPECIAL);
    ClickSpecialRow(2);
    ASSERT_TRUE(CDoubleImageDlg::Exists());
    CDoubleImageDlg& doubleImage = *CDoubleImageDlg::Instance(nullptr);
    ASSERT_NE(doubleImage.m_hWnd, nullptr);
    EXPECT_FALSE(doubleImage.GetModeCombo().IsWindowEnabled());
    Panel().EnableSpecialEffect(SPECIAL_DOUBLE_IMAGE);
    EXPECT_TRUE(doubleImage.IsOn());
    EXPECT_TRUE(doubleImage.GetModeCombo().IsWindowEnabled());
    EXPECT_EQ(UserSettings::Instance()->GetEnableDoubleImage(), 1);
    Panel().DisableSpecialEffect(SPECIAL_DOUBLE_IMAGE);
    EXPECT_FALSE(doubleImage.IsOn());
    EXPECT_FALSE(doubleImage.GetModeCombo().IsWindowEnabled());

    ClickSpecialRow(1);
    EXPECT_FALSE(CDoubleImageDlg::Exists());
    ASSERT_TRUE(CMutliChannel::Exists());
    CMutliChannel& channels = *CMutliChannel::Instance(nullptr);
    ASSERT_NE(channels.m_hWnd, nullptr);
    channels.EnableControls(TRUE);
    Panel().DisableSpecialEffect(SPECIAL_MULTI_CHANNEL);
    EXPECT_FALSE(channels.GetPeople().IsWindowEnabled());
    EXPECT_FALSE(channels.GetSlider(IDC_MC_ALPHA).IsWindowEnabled());
}

TEST_F(EffectPageHostingTest, ThePictureFilterDialogGoesWithTheColourPage) {
    CRightMenuDlg& bar = Open();
    Press(bar, ID_TAB_EFFECTS);
    Press(Panel(), ID_EFFECT_TAB_COLOUR);
    ASSERT_TRUE(CSetColorDlg::Exists());
    CSetColorDlg::Instance(nullptr)->SendMessage(WM_COMMAND, MAKEWPARAM(ID_SHOW_PICTURE_FILTER, 0), 0);
    ASSERT_TRUE(CFilterEffectDialog::Exists());
    EXPECT_NE(CFilterEffectDialog::Instance(nullptr)->m_hWnd, nullptr);
    Press(Panel(), ID_EFFECT_TAB_BEAUTY);
    EXPECT_FALSE(CSetColorDlg::Exists());
    EXPECT_FALSE(CFilterEffectDialog::Exists());
}

// The download thread's states come to the panel, which hands them to the page of the record's destination:
// with destination 3 the virtual-background page lists the download as it starts and keeps it going. The
// other destinations still find their own pages: the general page (or the scene panel for its kinds while
// it is open) and the two source modules' panels.
TEST_F(EffectPageHostingTest, RelayedDownloadsReachTheOpenPageOfTheirDestination) {
    CRightMenuDlg& bar = Open();
    EffectItemRecord record;
    record.Value = 3;
    // A flash background gets no thumbnail, so no converter is asked for one.
    SetRecordText(record.FilePath, L"/downloads/xray/waves.swf");
    // The progress state (the general page's header names only the others).
    constexpr UINT kProgress = WM_USER + 802;
    auto relay = [&](UINT message, WPARAM wParam) {
        return Panel().SendMessage(message, wParam, reinterpret_cast<LPARAM>(&record));
    };
    EXPECT_EQ(relay(WM_USER_EFFECT_DL_STARTED, 0), 1) << "no virtual-background page yet";

    Press(bar, ID_TAB_EFFECTS);
    Press(Panel(), ID_EFFECT_TAB_SPECIAL);
    ASSERT_TRUE(CXRay::Exists());
    CXRay& xray = *CXRay::Instance(nullptr);
    ASSERT_NE(xray.m_hWnd, nullptr);
    auto listed = [&xray] {
        int found = 0;
        for (int i = 0; i < xray.GetList().GetItemCount(); ++i) {
            const EffectItemRecord* item = xray.GetList().GetRecord(i);
            if (item != nullptr && GetRecordText(item->FilePath) == L"/downloads/xray/waves.swf") ++found;
        }
        return found;
    };
    EXPECT_EQ(listed(), 0);
    EXPECT_EQ(relay(WM_USER_EFFECT_DL_STARTED, 0), 0);
    uitest::Pump();
    EXPECT_EQ(listed(), 1) << "the page lists the download as it starts";
    EXPECT_EQ(record.Value2, 1) << "marked started before the page saw it";
    EXPECT_EQ(relay(kProgress, 40), 0) << "the page knows the item: the download goes on";
    record.Value = 0;
    EXPECT_EQ(relay(kProgress, 40), 1) << "no general page is open: stopped";

    // Each destination finds the page that is open for it, and none while that page is closed.
    IEffectDownloadPages& pages = EffectDownloadPages::Get();
    EXPECT_EQ(pages.GetDownloadPage(3, 0), xray.m_hWnd);
    EXPECT_EQ(pages.GetDownloadPage(0, 2), nullptr);
    Press(Panel(), ID_EFFECT_TAB_GENERAL);
    EXPECT_FALSE(CXRay::Exists());
    CSkinDialog* general = EffectPages::Find(PAGE_GENERAL);
    ASSERT_NE(general, nullptr);
    CSceneEffectDlg* scene = CSceneEffectDlg::ShowPanel(&Panel());
    ASSERT_NE(scene, nullptr);
    const struct {
        int destination;
        int kind;
        HWND page;
    } cases[] = {
        {0, 2, general->m_hWnd},  {0, 100, scene->m_hWnd}, {0, 108, scene->m_hWnd}, {0, 109, general->m_hWnd},
        {0, 99, general->m_hWnd}, {3, 0, nullptr},         {4, 0, nullptr},         {-1, 0, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pages.GetDownloadPage(c.destination, c.kind), c.page) << c.destination << "/" << c.kind;
    CSceneEffectDlg::Release();
    EXPECT_EQ(pages.GetDownloadPage(0, 104), general->m_hWnd) << "the scene panel closed: the general page";

    // The source modules' panels are the pages of 1 and 2, none before their wrappers exist. The modules
    // make their panels inside the right-hand panel that the frame loop's shell names.
    ASSERT_FALSE(CMySourcePlayerDll::Exists());
    ASSERT_FALSE(CMySourceLanternDll::Exists());
    EXPECT_EQ(pages.GetDownloadPage(1, 0), nullptr);
    EXPECT_EQ(pages.GetDownloadPage(2, 0), nullptr);
    struct PanelShell : testing_support::NullFrameShell {
        HWND GetRightPanelWnd() override { return CRightDlg::Instance()->m_hWnd; }
        int ShowMessageBox(HWND, const CString&, const CString&, UINT) override { return IDOK; }
    } shell;
    FrameNeighbours::Install(&shell);
    Press(bar, ID_TAB_SOURCES);
    Panel().Sources().OnBtnMediaSource();
    uitest::Pump();
    ASSERT_TRUE(CMySourcePlayerDll::Exists());
    const HWND player = CMySourcePlayerDll::Instance()->GetPanel();
    EXPECT_NE(player, nullptr);
    EXPECT_EQ(pages.GetDownloadPage(1, 0), player);
    Panel().Sources().OnBtnPictureSource();
    uitest::Pump();
    ASSERT_TRUE(CMySourceLanternDll::Exists());
    const HWND slides = CMySourceLanternDll::Instance()->GetPanel();
    EXPECT_NE(slides, nullptr);
    EXPECT_EQ(pages.GetDownloadPage(2, 0), slides);
    FrameNeighbours::Install(static_cast<IFrameShell*>(nullptr));
}

}  // namespace
