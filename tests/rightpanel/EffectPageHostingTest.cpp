// The tab bar with the right-hand panel inside, headless, hosting the effect panels' own beauty, double-image
// and multi-channel pages: the tabs and special rows show the real pages, the panel's special effects 4, 8
// and 13 reach the pages' controls, and the picture filter dialog goes with the colour page.
#include <gtest/gtest.h>

#include "core/StartValues.h"
#include "core/UserSettings.h"
#include "effectpanels/CosmetologyDlg.h"
#include "effectpanels/DoubleImageDlg.h"
#include "effectpanels/FilterEffectDialog.h"
#include "effectpanels/MutliChannel.h"
#include "effectpanels/SetColorDlg.h"
#include "effects/BackgroundVideoModules.h"
#include "effects/EffectModuleWrappers.h"
#include "effects/LoadThumbMgr.h"
#include "online/UrlConfig.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/RightMenuDlg.h"
#include "rightpanel/RightNeighbours.h"
#include "rightpanel/SpecialEffects.h"
#include "tests/effectpanels/EffectPanelTestSupport.h"
#include "tests/rightpanel/TabBarFixture.h"

namespace {

class EffectPageHostingTest : public paneltest::TabBarTest {
protected:
    void SetUp() override {
        TabBarTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartTabBar(nullptr));
    }
    void TearDown() override {
        CloseTabBar();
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

}  // namespace
