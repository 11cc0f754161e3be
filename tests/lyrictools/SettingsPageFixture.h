// The fixture of the lyric pages' window tests: the default skin, a stand-in settings window as the page's
// parent, the page made from it, and the page's controls driven by their messages. The page's host is the
// test's own (installed in SetUp, removed in TearDown).
#pragma once

#include <gtest/gtest.h>

#include "core/UserSettings.h"
#include "platform/ui/Window.h"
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

    Host m_host;
    skintest::CTestSkinDlg m_parent{9101};
};

}  // namespace lyrictoolstest
