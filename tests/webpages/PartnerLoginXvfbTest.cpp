// The partner-site login on its own Xvfb with the real helper program and the local HTTP double: the
// partner page sends the browser on to a result page of the account server (the double, a loopback address
// over plain http), the dialog reads the four elements and the main window and the login dialog hear of the
// login. WebKit's sandbox runs where bubblewrap can start; elsewhere the test-only switch turns it off.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "interfaces/MainWindowMessages.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/X11Backend.h"
#include "tests/common/FakeService.h"
#include "tests/webpages/XvfbWebDialogTest.h"
#include "webpages/ThirdPtLoginDlg.h"
#include "webpages/WebDialogMessages.h"

namespace {

const char kPartnerHtml[] =
    "<html><head><meta charset='utf-8'><title>合作网站登录</title></head><body>登录中"
    "<script>setTimeout(function(){location.href='/client/resultUserInfo.aspx?from=qq';},50);</script>"
    "</body></html>";

const char kResultHtml[] =
    "<html><head><meta charset='utf-8'><title>登录结果</title></head><body>"
    "<span id='stat'> 5 </span><span id='isvip'>1</span><span id='nickname'> 网友甲 </span>"
    "<span id='uid'>u7</span></body></html>";

class PartnerLoginXvfbTest : public webtest::XvfbWebDialogTest {
protected:
    void SetUp() override {
        webtest::XvfbWebDialogTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_service.On("/partner/qq",
                     testing_support::FakeService::Reply::Ok(kPartnerHtml, "text/html; charset=utf-8"));
        m_service.On("/client/resultUserInfo.aspx",
                     testing_support::FakeService::Reply::Ok(kResultHtml, "text/html; charset=utf-8"));
        UrlConfig::Global().QLogin = CString(m_service.Url("/partner/qq"));
        CThirdPtLoginDlg::Counter().value = WebFallbackCounter::kAtStart;
        // Windows of this display stand in for the main window and the login dialog.
        ::DestroyWindow(m_neighbours.mainWnd);
        ::DestroyWindow(m_neighbours.loginDialog);
        m_neighbours.mainWnd = uitest::MakeWindow(nullptr, WS_POPUP, 0, L"main");
        m_neighbours.loginDialog = uitest::MakeWindow(nullptr, WS_POPUP, 0, L"login dialog");
        uitest::Recorder::Get().On(m_neighbours.mainWnd, mainwnd::WM_USER_LOGIN_OK,
                                   [this](HWND, WPARAM, LPARAM l) {
                                       const std::unique_ptr<CString> account = ui::AdoptPayload<CString>(l);
                                       m_account = account ? account->ToUtf8() : "(none)";
                                       return LRESULT{0};
                                   });
    }
    void EndDialogs() override { CThirdPtLoginDlg::Release(); }

    testing_support::FakeService m_service;
    std::string m_account;
};

TEST_F(PartnerLoginXvfbTest, AResultPageOfTheLocalServiceLogsInThroughTheRealHelper) {
    CThirdPtLoginDlg* dialog = CThirdPtLoginDlg::Instance();
    dialog->SetMode(5);
    ASSERT_TRUE(dialog->Create(IDD_THIRD_PT_LOGIN, nullptr));
    ASSERT_TRUE(dialog->Host().HasBrowser());
    dialog->ShowWindow(SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return !m_account.empty(); })) << "no login message";
    EXPECT_EQ(m_account, "web");
    const LoginState& login = LoginState::Global();
    EXPECT_EQ(login.loggedIn, 5);
    EXPECT_EQ(login.vip, 1);
    EXPECT_EQ(login.nickname.ToUtf8(), "网友甲");
    EXPECT_TRUE(dialog->IsPageShown());
    ASSERT_TRUE(PumpUntil(
        [&] { return !Received(m_neighbours.loginDialog, {webmsg::kPartnerLoginClosed}).empty(); }));
    // Every result page completed is read (the partner page may have moved on before the site went in).
    for (const auto& message : Received(m_neighbours.loginDialog, {webmsg::kPartnerLoginClosed}))
        EXPECT_EQ(message.second, 0u);
}

}  // namespace
