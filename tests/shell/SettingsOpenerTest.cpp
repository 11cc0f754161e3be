// The main window's default neighbours open the real settings window: made once, brought forward on a second
// opening, found by the main window while it lives, and destroyed with every page.
#include <gtest/gtest.h>

#include "core/UserSettings.h"
#include "platform/ui/WindowState.h"
#include "settingsui/BaseSettingsDlg.h"
#include "settingsui/SettingsDlg.h"
#include "settingsui/SettingsNeighbours.h"
#include "shell/ShellNeighbours.h"
#include "shell/ShellProgramNeighbours.h"
#include "tests/skin/SkinUiFixture.h"

namespace {

class SettingsOpenerTest : public skintest::SkinUiTest {
protected:
    void TearDown() override {
        if (CSettingsDlg::Exists() != 0) {
            CSettingsDlg::Instance()->DestroyWindow();
            CSettingsDlg::Release();
        }
        settingspages::InstallNeighbours(nullptr);
        UserSettings::Release();
        skintest::SkinUiTest::TearDown();
    }
};

TEST_F(SettingsOpenerTest, OpensOneWindowBringsItForwardAndDestroysItWithItsPages) {
    CShellProgramNeighbours neighbours;
    EXPECT_EQ(neighbours.GetSettingsWnd(), nullptr);
    const HWND first = neighbours.ShowSettingsDialog();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(::IsWindowVisible(first));
    EXPECT_EQ(neighbours.GetSettingsWnd(), first);
    ::PostMessage(first, WM_COMMAND, settingsid::kBaseTab, 0);
    uitest::Pump();
    ASSERT_EQ(CBaseSettingsDlg::Exists(), 1);

    const HWND second = neighbours.ShowSettingsDialog();
    EXPECT_EQ(second, first) << "never a second window";
    EXPECT_TRUE(::IsWindowVisible(second));
    EXPECT_EQ(CBaseSettingsDlg::Exists(), 1) << "the page stays";
    // Without a main window the pages have nobody to ask for their close.
    EXPECT_EQ(settingspages::Neighbours().MainWindow(), nullptr);

    neighbours.DestroySettingsDialog();
    EXPECT_EQ(CSettingsDlg::Exists(), 0);
    EXPECT_EQ(CBaseSettingsDlg::Exists(), 0);
    EXPECT_FALSE(::IsWindow(first));
    EXPECT_EQ(neighbours.GetSettingsWnd(), nullptr);
    neighbours.DestroySettingsDialog();
}

}  // namespace
