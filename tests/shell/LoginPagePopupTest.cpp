// The login label's account pop-up is the login web page: made once under the label at the rectangle the
// label asks for, hidden and shown again where the label says, and gone with the label.
#include <gtest/gtest.h>

#include "login/StaticLogin.h"
#include "online/UrlConfig.h"
#include "platform/ui/WindowStyles.h"
#include "platform/web/FakeWebBackend.h"
#include "shell/LoginPagePopup.h"
#include "tests/skin/SkinUiFixture.h"
#include "webpages/LoginDlg.h"

namespace {

class LoginPagePopupTest : public skintest::SkinUiTest {
protected:
    void SetUp() override {
        skintest::SkinUiTest::SetUp();
        m_urls = UrlConfig::Global();
        UrlConfig::Global().LoginReturn = L"https://acc.service.test/u.aspx";
        ASSERT_TRUE(m_parent.CreateEx(0, uitest::kClassName, L"", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                                      nullptr, nullptr));
        ASSERT_TRUE(
            m_label.Create(L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(40, 20, 80, 38), &m_parent, 1200));
    }
    void TearDown() override {
        if (m_label.m_hWnd != nullptr) m_label.DestroyWindow();
        m_parent.DestroyWindow();
        CLoginDlg::Release();
        UrlConfig::Global() = m_urls;
        skintest::SkinUiTest::TearDown();
    }
    static CRect WindowRect(HWND hwnd) {
        CRect r;
        ::GetWindowRect(hwnd, &r);
        return r;
    }

    web::FakeWebInstaller m_fakes;
    UrlConfig m_urls;
    CWnd m_parent;
    CStaticLogin m_label;
};

TEST_F(LoginPagePopupTest, ThePopupIsTheLoginPageWhereTheLabelAsks) {
    CLoginPagePopup popup;
    EXPECT_FALSE(popup.Exists());
    EXPECT_FALSE(popup.IsVisible());
    const CRect asked(140, 138, 370, 243);
    popup.Create(&m_label, asked);
    ASSERT_TRUE(popup.Exists());
    ASSERT_TRUE(CLoginDlg::Exists());
    EXPECT_TRUE(popup.IsVisible());
    EXPECT_EQ(popup.ScreenRect(), asked);
    EXPECT_EQ(WindowRect(CLoginDlg::Instance()->m_hWnd), asked);
    EXPECT_EQ(m_fakes.Made(), 1) << "the page's browser";
    popup.Create(&m_label, asked);
    EXPECT_EQ(m_fakes.Made(), 1) << "one page per process";

    popup.Hide();
    EXPECT_FALSE(popup.IsVisible());
    EXPECT_TRUE(popup.Exists());
    popup.MoveAndShow(CPoint(10, 20));
    EXPECT_TRUE(popup.IsVisible());
    EXPECT_EQ(popup.ScreenRect(), CRect(10, 20, 240, 125)) << "moved, same size";

    popup.Destroy();
    EXPECT_FALSE(CLoginDlg::Exists());
    EXPECT_FALSE(popup.Exists());
}

TEST_F(LoginPagePopupTest, ThePageGoesWithTheLabel) {
    m_label.SetAccountPopup(std::make_unique<CLoginPagePopup>());
    m_label.GetAccountPopup().Create(&m_label, CRect(140, 138, 370, 243));
    ASSERT_TRUE(CLoginDlg::Exists());
    m_label.DestroyWindow();
    EXPECT_FALSE(CLoginDlg::Exists());
}

}  // namespace
