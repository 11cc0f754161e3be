// The account server's origin (which pages may log the program in or out), the partner-site login reading
// its result page into the login values and telling the main window and the login dialog, and the login web
// page's time-stamped address and sign-out, both with the scripted browser.
#include <memory>

#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "interfaces/MainWindowMessages.h"
#include "online/ServiceNotConfigured.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/WindowGeometry.h"
#include "tests/webpages/WebDialogTestSupport.h"
#include "webpages/AccountOrigin.h"
#include "webpages/LoginDlg.h"
#include "webpages/ThirdPtLoginDlg.h"
#include "webpages/WebDialogMessages.h"

namespace {

constexpr char kResult[] = "https://acc.service.test/client/resultUserInfo.aspx?from=qq";

TEST(AccountOriginTest, ReadsSchemeHostPortAndPath) {
    struct Case {
        const wchar_t* url;
        bool ok;
        const char* scheme;
        const char* host;
        int port;
        const char* path;
    };
    const Case cases[] = {
        {L"https://Acc.Service.test/client/resultUserInfo.aspx?a=1#x", true, "https", "acc.service.test", 443,
         "/client/resultUserInfo.aspx"},
        {L"HTTP://127.0.0.1:8080/p?sout=1", true, "http", "127.0.0.1", 8080, "/p"},
        {L"https://acc.service.test", true, "https", "acc.service.test", 443, ""},
        {L"https://acc.service.test?kqoviInfo", true, "https", "acc.service.test", 443, ""},
        // What stands before "@" is user information: the host is the part after it.
        {L"https://acc.service.test@evil.test/resultUserInfo", true, "https", "evil.test", 443,
         "/resultUserInfo"},
        {L"https://[::1]:8443/x", true, "https", "[::1]", 8443, "/x"},
        {L"ftp://acc.service.test/resultUserInfo", false, "", "", 0, ""},
        {L"about:blank", false, "", "", 0, ""},
        {L"https:///resultUserInfo", false, "", "", 0, ""},
        {L"https://acc.service.test:99999/", false, "", "", 0, ""},
        {L"https://acc.service.test:8x/", false, "", "", 0, ""},
        {L"https://[::1/", false, "", "", 0, ""},
    };
    for (const Case& c : cases) {
        WebOrigin origin;
        const std::string what = CString(c.url).ToUtf8();
        ASSERT_EQ(ParseWebOrigin(c.url, &origin), c.ok) << what;
        if (!c.ok) continue;
        EXPECT_EQ(origin.scheme.ToUtf8(), c.scheme) << what;
        EXPECT_EQ(origin.host.ToUtf8(), c.host) << what;
        EXPECT_EQ(origin.port, c.port) << what;
        EXPECT_EQ(origin.path.ToUtf8(), c.path) << what;
    }
}

TEST(AccountOriginTest, OnlyHttpsOrLoopbackHttpIsTrusted) {
    const std::vector<WebOrigin> trusted = TrustedAccountOrigins(
        {L"https://acc.service.test/qq.aspx", L"http://acc.service.test/reg.aspx", L"",
         L"https://acc.service.test/show.aspx", L"http://127.0.0.1:8080/reg.aspx", L"not an address"});
    ASSERT_EQ(trusted.size(), 2u)
        << "plain http to a remote host, empty and malformed addresses are left out";
    struct Case {
        const wchar_t* url;
        bool trusted;
    };
    const Case cases[] = {
        {L"https://acc.service.test/client/resultUserInfo.aspx", true},
        {L"https://ACC.service.test:443/x", true},
        {L"http://acc.service.test/client/resultUserInfo.aspx", false},
        {L"https://acc.service.test:8443/x", false},
        {L"https://acc.service.test.evil.test/x", false},
        {L"https://evil.test/acc.service.test/resultUserInfo", false},
        {L"http://127.0.0.1:8080/kqoviInfo", true},
        {L"http://127.0.0.1:8081/kqoviInfo", false},
        {L"http://localhost:8080/kqoviInfo", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsFromTrustedOrigin(c.url, trusted), c.trusted) << CString(c.url).ToUtf8();
    }
}

class PartnerLoginTest : public webtest::WebDialogTest {
protected:
    void SetUp() override {
        webtest::WebDialogTest::SetUp();
        UrlConfig& urls = UrlConfig::Global();
        urls.QLogin = L"https://acc.service.test/partner/qq.aspx";
        urls.ZrLogin = L"https://acc.service.test/partner/zr.aspx";
        urls.RegisterIE = L"https://acc.service.test/register.aspx";
        urls.ShowLogin = L"https://acc.service.test/partner/show.aspx";
        CThirdPtLoginDlg::Counter().value = WebFallbackCounter::kAtStart;
        LoginState::Global().account = L"earlier";
        // The main window adopts the account text it is sent, as its handler does.
        uitest::Recorder::Get().On(m_neighbours.mainWnd, mainwnd::WM_USER_LOGIN_OK,
                                   [this](HWND, WPARAM w, LPARAM l) {
                                       const std::unique_ptr<CString> account = ui::AdoptPayload<CString>(l);
                                       m_accounts.push_back(account ? account->ToUtf8() : "(none)");
                                       m_nicknames.push_back(reinterpret_cast<const CString*>(w)->ToUtf8());
                                       return LRESULT{0};
                                   });
    }
    void TearDown() override {
        CThirdPtLoginDlg::Release();
        webtest::WebDialogTest::TearDown();
    }
    CThirdPtLoginDlg* Open(int mode) {
        CThirdPtLoginDlg* dialog = CThirdPtLoginDlg::Instance();
        dialog->SetMode(mode);
        EXPECT_TRUE(dialog->Create(IDD_THIRD_PT_LOGIN, nullptr));
        m_fake = m_fakes.Last();
        m_fake->SetDefaultTitle("登录");
        m_fake->DeliverAll();
        return dialog;
    }
    // The page navigates to a result page with these elements.
    void Result(const std::string& url, std::map<std::string, std::string> elements) {
        m_fake->SetPage(url, {"结果", std::move(elements)});
        m_fake->QueuePageNavigation(url);
        m_fake->DeliverAll();
        uitest::Pump();
    }
    std::vector<std::pair<UINT, WPARAM>> ToLoginDialog() const {
        return Received(m_neighbours.loginDialog, {webmsg::kPartnerLoginClosed, webmsg::kShowLogin});
    }

    web::FakeWebBackend* m_fake = nullptr;
    std::vector<std::string> m_accounts;
    std::vector<std::string> m_nicknames;
};

TEST_F(PartnerLoginTest, TheModeTable) {
    struct Case {
        int mode;
        const char* address;
        const char* title;
        int width;
        int height;
    };
    const Case cases[] = {
        {5, "https://acc.service.test/partner/qq.aspx", "第三方登录平台", 546, 398},
        {6, "https://acc.service.test/partner/zr.aspx", "第三方登录平台", 671, 406},
        {7, "https://acc.service.test/register.aspx", "注册帐号", 500, 390},
        {8, "https://acc.service.test/partner/show.aspx", "PelkShow帐号登录", 671, 470},
        {0, "https://acc.service.test/register.aspx", "注册帐号", 500, 390},
    };
    for (const Case& c : cases) {
        const ThirdPtLoginMode mode = ThirdPtLoginModeFor(c.mode);
        EXPECT_EQ(mode.address.ToUtf8(), c.address) << c.mode;
        EXPECT_EQ(mode.title.ToUtf8(), c.title) << c.mode;
        EXPECT_EQ(mode.width, c.width) << c.mode;
        EXPECT_EQ(mode.height, c.height) << c.mode;
    }
}

TEST_F(PartnerLoginTest, TheBrowserShowsBelowTheCaptionOnTheFirstGoodPage) {
    CThirdPtLoginDlg* dialog = CThirdPtLoginDlg::Instance();
    dialog->SetMode(5);
    ASSERT_TRUE(dialog->Create(IDD_THIRD_PT_LOGIN, nullptr));
    m_fake = m_fakes.Last();
    EXPECT_EQ(m_fake->Calls(), std::vector<std::string>{"navigate https://acc.service.test/partner/qq.aspx"});
    RECT window{};
    ::GetWindowRect(dialog->m_hWnd, &window);
    EXPECT_EQ(window.right - window.left, 546);
    EXPECT_EQ(window.bottom - window.top, 398);
    EXPECT_TRUE(dialog->Loading().IsGif());
    EXPECT_EQ(m_fake->Width(), 0) << "no size while loading";
    // An empty title is a failed page here: the error page is asked for.
    m_fake->DeliverAll();
    EXPECT_FALSE(dialog->IsPageShown());
    EXPECT_EQ(CThirdPtLoginDlg::Counter().value, 0);
    m_fake->SetDefaultTitle("QQ登录");
    m_fake->QueuePageNavigation("https://acc.service.test/partner/qq.aspx");
    m_fake->DeliverAll();
    EXPECT_TRUE(dialog->IsPageShown());
    EXPECT_EQ(CThirdPtLoginDlg::Counter().value, WebFallbackCounter::kAfterGoodPage);
    EXPECT_EQ(m_fake->Width(), 546);
    EXPECT_EQ(m_fake->Height(), 398 - 30);
    EXPECT_FALSE(dialog->Loading().IsAnimating());
    EXPECT_FALSE(::IsWindowVisible(dialog->Loading().m_hWnd));
    dialog->ShowWindow(SW_SHOW);
    uitest::Pump();
    SaveRender(dialog->m_hWnd, "ThirdPtLogin390.png");
}

TEST_F(PartnerLoginTest, APartnerResultLogsInWithTheTrimmedNicknameAsAWebAccount) {
    Open(5);
    Result(kResult, {{"stat", " 5 "}, {"isvip", "1"}, {"nickname", " name "}, {"uid", "ignored"}});
    const LoginState& login = LoginState::Global();
    EXPECT_EQ(login.loggedIn, 5);
    EXPECT_EQ(login.vip, 1);
    EXPECT_EQ(login.nickname.ToUtf8(), "name");
    EXPECT_EQ(login.account.ToUtf8(), "earlier") << "only a registration reads uid";
    EXPECT_EQ(m_accounts, std::vector<std::string>{"web"});
    EXPECT_EQ(m_nicknames, std::vector<std::string>{"name"}) << "wParam is the process-wide nickname";
    EXPECT_EQ(ToLoginDialog(), (std::vector<std::pair<UINT, WPARAM>>{{webmsg::kPartnerLoginClosed, 0}}));
}

TEST_F(PartnerLoginTest, ARegistrationPostsTheNewAccountAndTheLoginDialogSavesIt) {
    Open(7);
    Result("https://acc.service.test/kqoviInfo.aspx",
           {{"stat", "1"}, {"nickname", "新人"}, {"uid", " u1001 "}});
    EXPECT_EQ(LoginState::Global().account.ToUtf8(), "u1001");
    EXPECT_EQ(LoginState::Global().vip, 0);
    EXPECT_EQ(m_accounts, std::vector<std::string>{"u1001"});
    EXPECT_EQ(ToLoginDialog(), (std::vector<std::pair<UINT, WPARAM>>{{webmsg::kShowLogin, 0}}));
}

TEST_F(PartnerLoginTest, ResultsThatLogNobodyIn) {
    struct Case {
        const char* what;
        int mode;
        std::string url;
        std::map<std::string, std::string> elements;
        int loggedIn;
    };
    const Case cases[] = {
        {"stat 0", 5, kResult, {{"stat", "0"}, {"isvip", "1"}, {"nickname", "n"}}, 0},
        {"no stat", 5, kResult, {{"isvip", "1"}, {"nickname", "n"}}, 0},
        {"not a result page", 5, "https://acc.service.test/client/userInfo.aspx", {{"stat", "5"}}, -1},
        {"the word only in the query",
         5,
         "https://acc.service.test/x.aspx?next=resultUserInfo",
         {{"stat", "5"}},
         -1},
        // Mended: another site's page with the same path and elements changes nothing.
        {"another origin",
         5,
         "https://evil.test/client/resultUserInfo.aspx",
         {{"stat", "5"}, {"isvip", "1"}},
         -1},
        {"plain http on the account host",
         5,
         "http://acc.service.test/client/resultUserInfo.aspx",
         {{"stat", "5"}, {"isvip", "1"}},
         -1},
        {"another port", 7, "https://acc.service.test:8443/kqoviInfo", {{"stat", "5"}, {"uid", "x"}}, -1},
    };
    for (const Case& c : cases) {
        LoginState::Global().loggedIn = -1;
        LoginState::Global().vip = -1;
        Open(c.mode);
        Result(c.url, c.elements);
        EXPECT_EQ(LoginState::Global().loggedIn, c.loggedIn) << c.what;
        if (c.loggedIn == -1) {
            EXPECT_EQ(LoginState::Global().vip, -1) << c.what << ": untouched";
        }
        EXPECT_TRUE(m_accounts.empty()) << c.what;
        EXPECT_TRUE(ToLoginDialog().empty()) << c.what;
        EXPECT_TRUE(::IsWindow(CThirdPtLoginDlg::Instance()->m_hWnd)) << c.what << ": the dialog stays";
        CThirdPtLoginDlg::Release();
        uitest::Recorder::Get().Clear();
    }
}

TEST_F(PartnerLoginTest, TheCloseBoxBringsTheLoginDialogBack) {
    CThirdPtLoginDlg* dialog = Open(6);
    ::SendMessage(dialog->m_hWnd, WM_COMMAND, ID_SKIN_CLOSE, 0);
    uitest::Pump();
    EXPECT_EQ(ToLoginDialog(), (std::vector<std::pair<UINT, WPARAM>>{{webmsg::kPartnerLoginClosed, 1}}));
    EXPECT_TRUE(m_accounts.empty());
}

class LoginPageTest : public webtest::WebDialogTest {
protected:
    void SetUp() override {
        webtest::WebDialogTest::SetUp();
        UrlConfig::Global().LoginReturn = L"https://acc.service.test/client/userInfo.aspx";
        CLoginDlg::Counter().value = WebFallbackCounter::kAtStart;
        m_label = uitest::MakeChild(m_neighbours.mainWnd, 1401, L"label");
        UserSettings::Instance()->SetUserName(L"alice");
        UserSettings::Instance()->SetLoggedIn(1);
        LoginState::Global() = LoginState{1, 1, 1, L"Alice", L"alice"};
    }
    void TearDown() override {
        CLoginDlg::Release();
        UserSettings::Release();
        webtest::WebDialogTest::TearDown();
    }
    CLoginDlg* Open() {
        CLoginDlg* page = CLoginDlg::Instance();
        EXPECT_TRUE(page->Create(IDD_LOGIN_PAGE, CWnd::FromHandle(m_label)));
        m_fake = m_fakes.Last();
        return page;
    }
    HWND m_label = nullptr;
    web::FakeWebBackend* m_fake = nullptr;
};

TEST_F(LoginPageTest, TheAddressCarriesTheLocalTimeWithoutSeparators) {
    SYSTEMTIME time{};
    time.wYear = 2024;
    time.wMonth = 2;
    time.wDay = 3;
    time.wHour = 9;
    time.wMinute = 5;
    time.wSecond = 7;
    EXPECT_EQ(CLoginDlg::StampedAddress(L"https://acc.service.test/u.aspx", time).ToUtf8(),
              "https://acc.service.test/u.aspx?20240203090507");
    // Opening uses the program's clock.
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    CLoginDlg* page = Open();
    EXPECT_EQ(page->PageUrl(), CLoginDlg::StampedAddress(UrlConfig::Global().LoginReturn, now));
    EXPECT_EQ(m_fake->Calls(), std::vector<std::string>{"navigate " + page->PageUrl().ToUtf8()});
}

// Without an account server the address is only the time stamp: no browser starts, and in place of the
// loading picture the page area says that no service is configured.
TEST_F(LoginPageTest, WithoutAServiceThePageSaysSoInPlaceOfTheLoadingPicture) {
    UrlConfig::Global().LoginReturn = L"";
    const int made = m_fakes.Made();
    CLoginDlg* page = CLoginDlg::Instance();
    ASSERT_TRUE(page->Create(IDD_LOGIN_PAGE, CWnd::FromHandle(m_label)));
    page->MoveWindow(0, 0, 300, 200, TRUE);
    EXPECT_EQ(m_fakes.Made(), made);
    EXPECT_TRUE(page->IsPageShown());
    EXPECT_FALSE(page->Loading().IsAnimating());
    const HWND browser = ::GetDlgItem(page->m_hWnd, static_cast<int>(IDC_LOGIN_PAGE_BROWSER));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(webtest::BrowserNotice(browser), LoadResString(IDS_SERVICE_NOT_CONFIGURED));
    RECT area{};
    ::GetClientRect(browser, &area);
    EXPECT_GT(area.right, 0) << "the page area has its size";
    page->ShowWindow(SW_SHOW);
    uitest::Pump();
    SaveRender(page->m_hWnd, "LoginPage147-noservice.png");
}

TEST_F(LoginPageTest, AnEmptyTitleIsAGoodPageShownInsideTheFrame) {
    CLoginDlg* page = Open();
    page->MoveWindow(0, 0, 200, 150, TRUE);
    EXPECT_EQ(m_fake->Width(), 0);
    m_fake->DeliverAll();
    EXPECT_TRUE(page->IsPageShown());
    EXPECT_EQ(CLoginDlg::Counter().value, WebFallbackCounter::kAfterGoodPage);
    RECT client{};
    ::GetClientRect(page->m_hWnd, &client);
    EXPECT_EQ(m_fake->Width(), client.right - 4);
    EXPECT_EQ(m_fake->Height(), client.bottom - 7);
    EXPECT_FALSE(page->Loading().IsAnimating());
    page->ShowWindow(SW_SHOW);
    uitest::Pump();
    // The frame follows the rounded outline: the corner pixel lies outside, the top edge's middle on it.
    EXPECT_EQ(ui::headless::WindowPixel(page->m_hWnd, 100, 0), kLoginPageFrame);
    SaveRender(page->m_hWnd, "LoginPage147.png");
}

TEST_F(LoginPageTest, SignOutFromTheAccountServerEvenWhenThatPageFails) {
    Open();
    m_fake->DeliverAll();
    m_fake->SetPage("https://acc.service.test/client/logout.aspx?sout=1", {"无法显示网页", {}});
    m_fake->QueuePageNavigation("https://acc.service.test/client/logout.aspx?sout=1");
    m_fake->DeliverQueued();
    uitest::Pump();
    EXPECT_EQ(m_neighbours.steps,
              (std::vector<std::string>{"stop video", "save effects", "switch DeFault", "lyric style",
                                        "close to minimise", "restore effects"}));
    const LoginState& login = LoginState::Global();
    EXPECT_EQ(login.loggedIn, 0);
    EXPECT_EQ(login.vip, 0);
    EXPECT_EQ(login.vip2, 0);
    EXPECT_TRUE(login.account.IsEmpty());
    EXPECT_EQ(UserSettings::Instance()->GetUserName().ToUtf8(), "DeFault");
    EXPECT_EQ(UserSettings::Instance()->IsLoggedIn(), 0);
    EXPECT_EQ(
        Received(m_neighbours.mainWnd, {mainwnd::WM_USER_LOGOUT_LOOK, mainwnd::WM_USER_SIGN_SHOW_CONFIG}),
        (std::vector<std::pair<UINT, WPARAM>>{{mainwnd::WM_USER_LOGOUT_LOOK, 0},
                                              {mainwnd::WM_USER_SIGN_SHOW_CONFIG, 1}}));
    EXPECT_NE(
        std::count(m_fake->Calls().begin(), m_fake->Calls().end(), "navigate " + WebErrorPagePath().ToUtf8()),
        0)
        << "the failed page still fell back";
}

TEST_F(LoginPageTest, SoutFromAnyOtherOriginDoesNothing) {
    Open();
    m_fake->DeliverAll();
    for (const char* url :
         {"https://evil.test/logout.aspx?sout=1", "http://acc.service.test/logout.aspx?sout=1",
          "https://acc.service.test:444/logout.aspx?sout=1"}) {
        m_fake->QueuePageNavigation(url);
        m_fake->DeliverAll();
        uitest::Pump();
        EXPECT_TRUE(m_neighbours.steps.empty()) << url;
        EXPECT_EQ(LoginState::Global().loggedIn, 1) << url;
        EXPECT_EQ(UserSettings::Instance()->GetUserName().ToUtf8(), "alice") << url;
        EXPECT_TRUE(
            Received(m_neighbours.mainWnd, {mainwnd::WM_USER_LOGOUT_LOOK, mainwnd::WM_USER_SIGN_SHOW_CONFIG})
                .empty())
            << url;
    }
}

// Both pop-ups are single instances: Release takes the window down while the object still answers its
// messages, then the object; the next Instance is a new pop-up without a window.
TEST_F(LoginPageTest, ReleaseClosesTheWindowThenTheObjectOfEitherPopUp) {
    CLoginDlg* page = Open();
    EXPECT_EQ(CLoginDlg::Instance(), page);
    const HWND pageWnd = page->m_hWnd;
    ASSERT_TRUE(::IsWindow(pageWnd));
    CLoginDlg::Release();
    EXPECT_FALSE(::IsWindow(pageWnd));
    EXPECT_FALSE(CLoginDlg::Exists());
    EXPECT_EQ(CLoginDlg::Instance()->m_hWnd, nullptr);

    CThirdPtLoginDlg* dialog = CThirdPtLoginDlg::Instance();
    EXPECT_EQ(CThirdPtLoginDlg::Instance(), dialog);
    dialog->SetMode(CThirdPtLoginDlg::kRegisterMode);
    ASSERT_TRUE(dialog->Create(IDD_THIRD_PT_LOGIN, nullptr));
    const HWND dialogWnd = dialog->m_hWnd;
    CThirdPtLoginDlg::Release();
    EXPECT_FALSE(::IsWindow(dialogWnd));
    EXPECT_FALSE(CThirdPtLoginDlg::Exists());
}

}  // namespace
