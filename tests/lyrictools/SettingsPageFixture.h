// The fixture of the lyric pages' window tests: the default skin, a stand-in settings window as the page's
// parent, the page made from it, and the page's controls driven by their messages. The page's host is the
// test's own (installed in SetUp, removed in TearDown).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "core/UserSettings.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/Window.h"
#include "tests/common/BuildPaths.h"
#include "tests/skin/SkinUiFixture.h"

namespace lyrictoolstest {

template <typename Page, typename Host>
class SettingsPageTest : public skintest::SkinUiTest {
protected:
    void SetUp() override {
        skintest::SkinUiTest::SetUp();
        Page::InstallHost(&m_host);
        ASSERT_TRUE(m_parent.Create(9101, nullptr));
    }
    void TearDown() override {
        Page::Release();
        Page::InstallHost(nullptr);
        if (m_parent.m_hWnd != nullptr) m_parent.DestroyWindow();
        UserSettings::Release();
        skintest::SkinUiTest::TearDown();
    }
    Page& OpenPage() {
        Page& page = *Page::Instance();
        EXPECT_TRUE(page.Create(&m_parent));
        return page;
    }
    static LRESULT Item(Page& page, int id, UINT message, WPARAM w = 0, LPARAM l = 0) {
        return ::SendMessage(::GetDlgItem(page.m_hWnd, id), message, w, l);
    }
    static void Click(Page& page, int id) {
        ::SendMessage(page.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                      reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, id)));
    }
    // Shows the page in its parent, grown to hold the whole page as the settings window's page area does,
    // and lets it paint.
    void ShowInParent(Page& page) {
        RECT pageRect{};
        ::GetWindowRect(page.m_hWnd, &pageRect);
        m_parent.MoveWindow(0, 0, pageRect.right - pageRect.left + 40, pageRect.bottom - pageRect.top + 60,
                            TRUE);
        m_parent.ShowWindow(SW_SHOW);
        page.ShowWindow(SW_SHOW);
        uitest::Pump();
    }
    // Keeps the page's picture as name in the renders' folder, for review.
    static void SaveRender(Page& page, const char* name) {
        const std::filesystem::path dir(testing_support::SkinRenderDir());
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(ui::headless::SaveWindowPng(page.m_hWnd, (dir / name).string()));
    }

    Host m_host;
    skintest::CTestSkinDlg m_parent{9101};
};

}  // namespace lyrictoolstest
