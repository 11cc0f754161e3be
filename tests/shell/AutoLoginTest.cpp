// The main window's automatic login and login state against the local double of the account server: the
// saved-accounts fixtures that do or do not log in, the exact request, the reply codes and their boxes, the
// switch of the settings and the panels to the user in order, the login count, the refused servers, and the
// web messages the login pages send. Headless, driven clock, an in-memory secret store.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/UserSettings.h"
#include "login/LoginFlow.h"
#include "login/LoginNeighbours.h"
#include "login/LoginState.h"
#include "login/SavedAccounts.h"
#include "login/StaticLogin.h"
#include "online/HttpRequestTask.h"
#include "online/UrlConfig.h"
#include "platform/net/HttpClient.h"
#include "platform/sys/Profile.h"
#include "platform/sys/Sync.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/web/FakeWebBackend.h"
#include "shell/MainDlgMessages.h"
#include "skin/MessageBoxEx.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/FakeService.h"
#include "tests/login/LoginTestSupport.h"
#include "tests/shell/MainWindowFixture.h"
#include "video/FrameNeighbours.h"
#include "webpages/LoginDlg.h"
#include "webpages/WebDialogNeighbours.h"

namespace fs = std::filesystem;
using testing_support::FakeService;

namespace {

constexpr char kLoginPath[] = "/client/resultUserInfo.aspx";
constexpr char kCountPath[] = "/client/loginCount.aspx";
const CString kDigest = L"0123456789abcdef0123456789abcdef";

// The neighbours with the panel's part of a login written down, the store in memory and no tab bar.
class LoginNeighbours : public CShellProgramNeighbours {
public:
    std::vector<std::string> steps;
    std::vector<std::string> dialogs;
    login_test::MemorySecretStore store;
    std::unique_ptr<secrets::ISecretStore> nullStore;
    MachineIdentity identity{CString(L"00-1A-2B-3C-4D-5E"), CString(L"WD1")};

    HWND CreateTabBar(HWND) override { return nullptr; }
    void DestroyTabBar() override {}
    bool RunHidden(const CString&) override { return false; }
    MachineIdentity GetMachineIdentity() override { return identity; }
    secrets::ISecretStore& SecretStore() override { return nullStore ? *nullStore : store; }
    void ShowLoginDialog(HWND, const POINT* at) override {
        dialogs.push_back(at != nullptr ? "at " + std::to_string(at->x) + "," + std::to_string(at->y)
                                        : "shown");
    }
    void DestroyLoginDialog() override { dialogs.push_back("destroyed"); }

    // Each step with the settings' user folder at that moment.
    void Step(const std::string& name) {
        steps.push_back(name + " @" + UserSettings::Instance()->GetUserFolderName().ToUtf8());
    }
    void SaveSelectedEffects() override { Step("save effects"); }
    void StopVideoFile() override { Step("stop video"); }
    void RestoreSelectedEffects() override { Step("restore effects"); }
    void SwitchAccount(const CString& account) override { Step("switch " + account.ToUtf8()); }
    void ApplyLyricStyle() override { Step("lyric style"); }
    void StopSong() override { Step("stop song"); }
    void SelectAudioDevices() override { Step("audio devices"); }
};

class AutoLoginTest : public shelltest::MainWindowFixture {
protected:
    AutoLoginTest() : MainWindowFixture(m_neighbours) {}
    void SetUpMore() override {
        m_urls = UrlConfig::Global();
        GetLoginState() = LoginState{};
        CMessageBoxEx::SetAutoAnswer([this](CMessageBoxEx& box) {
            m_boxes.push_back(box.GetText().ToUtf8());
            box.PressButton(IDOK);
        });
        testing_support::WriteFileBytes(m_app.bin() / "PPID.ini", "[myID]\r\nCODE=A7\r\n");
        m_service.On(kCountPath, FakeService::Reply::Ok("ok"));
    }
    void TearDownMore() override {
        CMessageBoxEx::SetAutoAnswer(nullptr);
        GetLoginState() = LoginState{};
        net::SetTestTrustAnchor("");
        UrlConfig::Global() = m_urls;
    }
    // The account server's base in [Service] of the executable's ini.
    static void SetAccountServer(const std::string& base) {
        ASSERT_TRUE(WritePrivateProfileString(L"Service", L"Account", CString(base.c_str()),
                                              UserSettings::GetExecutableIniPath()));
        profile::FlushCache();
    }
    static void SaveAccounts(const CString& records) {
        ASSERT_TRUE(WriteSavedAccounts(GetSavedAccountsPath(), records));
    }
    // Waits for the running request's worker and handles its answer.
    static void FinishRequest(CVexaDlg& dlg) {
        HttpRequestTask* task = dlg.GetRequestTask();
        ASSERT_NE(task, nullptr);
        ASSERT_EQ(WaitForSingleObject(task->thread, INFINITE), WAIT_OBJECT_0);
        shelltest::Pump();
    }
    static std::string LoginBody(const CString& user, const CString& digest) {
        return "user=" + user.ToUtf8() + "&password=" + digest.ToUtf8() + std::string(1, '\0');
    }
    static void SaveRender(CVexaDlg& dlg, const std::string& name) {
        const fs::path dir(testing_support::SkinRenderDir());
        fs::create_directories(dir);
        shelltest::Pump();
        EXPECT_TRUE(ui::headless::SaveWindowPng(dlg.m_hWnd, (dir / name).string())) << name;
    }

    LoginNeighbours m_neighbours;
    FakeService m_service;
    std::vector<std::string> m_boxes;
    // The login web page's browser; it outlives the window that the main window takes with it.
    web::FakeWebInstaller m_pages;
    UrlConfig m_urls;
};

// A first record asking for it logs in at timer 1988 with the exact request; the label, the login state,
// the settings and the panels follow in order, and the login is counted.
TEST_F(AutoLoginTest, AFirstRecordWithAutoLoginLogsInAndSwitchesEverythingToTheUser) {
    // The answer waits until the look while logging in was seen (the pump would otherwise handle a quick
    // one).
    const auto answer = m_service.MakeGate();
    m_service.On(kLoginPath, FakeService::Reply::Ok("1;0;Nick", "text/plain").HoldUntil(answer));
    SetAccountServer(m_service.Url(""));
    SaveAccounts(L"anna,|1,1;");
    m_neighbours.store.secrets["anna"] = kDigest.ToUtf8();
    CVexaDlg& dlg = Open();
    EXPECT_EQ(dlg.GetLoginLabel().GetText(), CString(L"登录"));
    SaveRender(dlg, "MainWindowLoggedOut.png");

    Advance(5000);
    EXPECT_TRUE(dlg.HasLoggedInLook());
    EXPECT_EQ(dlg.GetLoginLabel().GetText(), CString(L"登录中.."));
    answer->Open();
    FinishRequest(dlg);

    ASSERT_TRUE(m_service.WaitForRequests(1));
    EXPECT_EQ(m_service.Requests()[0].method, "POST");
    EXPECT_EQ(m_service.Requests()[0].path, kLoginPath);
    EXPECT_EQ(m_service.Requests()[0].body, LoginBody(L"anna", kDigest));
    EXPECT_EQ(GetLoginState().loggedIn, 1);
    EXPECT_EQ(GetLoginState().vip, 0);
    EXPECT_EQ(GetLoginState().nickname, CString(L"Nick"));
    EXPECT_EQ(GetLoginState().account, CString(L"anna"));
    EXPECT_EQ(dlg.GetLoginLabel().GetText(), CString(L"Nick"));
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(UserSettings::Instance()->IsLoggedIn(), 1);
    EXPECT_EQ(UserSettings::Instance()->GetUserFolderName(), CString(L"Users/anna"));
    const std::vector<std::string> steps = {"save effects @Users/DeFault", "stop video @Users/anna",
                                            "restore effects @Users/anna", "switch anna @Users/anna",
                                            "lyric style @Users/anna",     "stop song @Users/anna",
                                            "audio devices @Users/anna"};
    EXPECT_EQ(m_neighbours.steps, steps);

    FinishRequest(dlg);
    ASSERT_TRUE(m_service.WaitForRequests(2));
    EXPECT_EQ(m_service.Requests()[1].path, kCountPath);
    EXPECT_EQ(m_service.Requests()[1].body,
              std::string("agentcode=A7&mac=00-1A-2B-3C-4D-5E&version=6.2.0.1") + '\0');
    SaveRender(dlg, "MainWindowLoggedIn.png");
}

// Which saved-accounts files log in: only the first record, only with its auto-login flag set, only a
// well-formed one behind the right marker, and only with a remembered digest in a store that keeps it.
TEST_F(AutoLoginTest, OnlyAWellFormedFirstRecordWithItsFlagLogsIn) {
    m_service.On(kLoginPath, FakeService::Reply::Ok("0;0;x", "text/plain"));
    SetAccountServer(m_service.Url(""));
    m_neighbours.store.secrets["anna"] = kDigest.ToUtf8();
    m_neighbours.store.secrets["bob"] = kDigest.ToUtf8();
    CVexaDlg& dlg = Open();
    std::string wrongMarker = EncodeSavedAccounts(L"anna,|1,1;");
    wrongMarker[wrongMarker.size() - 4] ^= 0x01;
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> quiet = {
        {"auto-login flag 0", EncodeSavedAccounts(L"anna,|1,0;")},
        {"a second record asks, the first does not", EncodeSavedAccounts(L"bob,|1,0;anna,|1,1;")},
        {"no comma", EncodeSavedAccounts(L"anna|1,1;")},
        {"no bar", EncodeSavedAccounts(L"anna,1,1;")},
        {"flags that do not scan", EncodeSavedAccounts(L"anna,|x,1;")},
        {"no semicolon", EncodeSavedAccounts(L"anna,|1,1")},
        {"exactly the marker", EncodeSavedAccounts(L"")},
        {"wrong marker", wrongMarker},
        {"no digest remembered", EncodeSavedAccounts(L"carol,|1,1;")},
    };
    EXPECT_EQ(EncodeSavedAccounts(L"").size(), 28u);
    for (const Case& c : quiet) {
        testing_support::WriteFileBytes(fs::path(GetSavedAccountsPath().ToUtf8()), c.bytes);
        fs::permissions(fs::path(GetSavedAccountsPath().ToUtf8()),
                        fs::perms::owner_read | fs::perms::owner_write);
        dlg.AutoLogin();
        EXPECT_EQ(dlg.GetRequestTask(), nullptr) << c.name;
        EXPECT_FALSE(dlg.HasLoggedInLook()) << c.name;
    }
    // The null store keeps no digest: skipped as well.
    m_neighbours.nullStore = secrets::CreateNullSecretStore();
    SaveAccounts(L"anna,|1,1;");
    dlg.AutoLogin();
    EXPECT_EQ(dlg.GetRequestTask(), nullptr) << "the null store";
    m_neighbours.nullStore.reset();

    // Flags 1,1 log in; an account with "&" reaches the server whole.
    m_neighbours.store.secrets["a&b"] = kDigest.ToUtf8();
    SaveAccounts(L"a&b,|1,1;anna,|1,1;");
    dlg.AutoLogin();
    FinishRequest(dlg);
    ASSERT_EQ(m_service.RequestCount(), 1u);
    EXPECT_EQ(m_service.Requests()[0].body, LoginBody(L"a%26b", kDigest));
    EXPECT_EQ(dlg.GetAutoLoginAccount(), CString(L"a&b"));
}

// The reply's codes: a login, the password box for a refusal or a malformed reply, the network box for an
// empty one; a failure leaves the user signed out and the label back at "登录".
TEST_F(AutoLoginTest, EachReplyGivesItsCodeAndBox) {
    SetAccountServer(m_service.Url(""));
    SaveAccounts(L"anna,|1,1;");
    m_neighbours.store.secrets["anna"] = kDigest.ToUtf8();
    CVexaDlg& dlg = Open();
    const std::string password = "登入失败,密码错误!";
    const std::string network = "登入失败,网络连接失败!";
    struct Case {
        const char* reply;
        int status;
        std::string box;
    };
    const Case cases[] = {
        {"0;0;x", 200, password}, {"1;x;Nick", 200, password}, {"1;0;", 200, password},
        {"", 200, network},       {"1;0;Nick", 500, network},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        m_boxes.clear();
        GetLoginState() = LoginState{};
        m_service.On(kLoginPath, c.status == 200 ? FakeService::Reply::Ok(c.reply, "text/plain")
                                                 : FakeService::Reply::Status(c.status, c.reply));
        dlg.AutoLogin();
        FinishRequest(dlg);
        EXPECT_EQ(GetLoginState().loggedIn, 0);
        EXPECT_EQ(m_boxes, std::vector<std::string>{c.box});
        EXPECT_EQ(dlg.GetLoginLabel().GetText(), CString(L"登录"));
        EXPECT_FALSE(dlg.HasLoggedInLook());
        EXPECT_TRUE(m_neighbours.steps.empty());
    }
}

// The digest goes only to an https server or over http to a loopback host: a plain http server elsewhere
// is refused before any connection, the double's self-signed certificate is refused, and with the test
// trust anchor the https login goes through.
TEST_F(AutoLoginTest, TheAccountServerMustBeHttpsOrLoopback) {
    SaveAccounts(L"anna,|1,1;");
    m_neighbours.store.secrets["anna"] = kDigest.ToUtf8();
    CVexaDlg& dlg = Open();
    SetAccountServer("http://accounts.example");
    dlg.AutoLogin();
    EXPECT_EQ(dlg.GetRequestTask(), nullptr);
    EXPECT_EQ(m_boxes, std::vector<std::string>{"登入失败,网络连接失败!"});
    EXPECT_FALSE(dlg.HasLoggedInLook());

    FakeService secure(FakeService::Transport::Https);
    secure.On(kLoginPath, FakeService::Reply::Ok("1;1;Vip", "text/plain"));
    secure.On(kCountPath, FakeService::Reply::Ok("ok"));
    SetAccountServer(secure.Url(""));
    m_boxes.clear();
    dlg.AutoLogin();
    FinishRequest(dlg);
    EXPECT_EQ(GetLoginState().loggedIn, 0) << "a certificate nobody vouches for";
    EXPECT_EQ(m_boxes, std::vector<std::string>{"登入失败,网络连接失败!"});

    const std::string anchor = (m_app.root() / "anchor.pem").string();
    ASSERT_TRUE(secure.WriteCertificate(anchor));
    net::SetTestTrustAnchor(anchor);
    dlg.AutoLogin();
    FinishRequest(dlg);
    EXPECT_EQ(GetLoginState().loggedIn, 1);
    EXPECT_EQ(GetLoginState().vip, 1);
    EXPECT_EQ(dlg.GetLoginLabel().GetText(), CString(L"Vip"));
    FinishRequest(dlg);
    ASSERT_TRUE(secure.WaitForRequests(2));
    EXPECT_EQ(secure.Requests()[1].path, kCountPath);
}

// The login pages' messages: a login elsewhere (the account, or "web" for the nickname), the sign-out's
// look, the promotion button, and the membership page's request for the login dialog.
TEST_F(AutoLoginTest, TheWebMessagesChangeTheLoginLook) {
    SetAccountServer(m_service.Url(""));
    CVexaDlg& dlg = Open();
    // The promotion button shows only while signed out.
    dlg.SendMessage(mainwnd::WM_USER_SIGN_SHOW_CONFIG, 1,
                    reinterpret_cast<LPARAM>(new CString(L"https://sign.test/")));
    EXPECT_TRUE(dlg.IsButtonVisible(ID_MAIN_BT_SIGNSHOW));

    dlg.SendMessage(mainwnd::WM_USER_VIP_LOGIN, 0, 0);
    ASSERT_EQ(m_neighbours.dialogs.size(), 1u) << "the membership page asks for the login dialog";

    GetLoginState().loggedIn = 1;
    GetLoginState().nickname = L"Webby";
    dlg.SendMessage(mainwnd::WM_USER_LOGIN_OK, reinterpret_cast<WPARAM>(&GetLoginState().nickname),
                    reinterpret_cast<LPARAM>(new CString(L"web")));
    EXPECT_TRUE(dlg.HasLoggedInLook());
    EXPECT_FALSE(dlg.IsButtonVisible(ID_MAIN_BT_SIGNSHOW));
    EXPECT_EQ(dlg.GetLoginLabel().GetText(), CString(L"Webby"));
    EXPECT_EQ(GetLoginState().account, CString(L"Webby")) << "a web login is the nickname's";
    ASSERT_FALSE(m_neighbours.steps.empty());
    EXPECT_EQ(m_neighbours.steps[3], "switch Webby @Users/Webby");
    FinishRequest(dlg);
    ASSERT_TRUE(m_service.WaitForRequests(1));
    EXPECT_EQ(m_service.Requests()[0].path, kCountPath);

    dlg.SendMessage(mainwnd::WM_USER_VIP_LOGIN, 0, 0);
    EXPECT_EQ(m_neighbours.dialogs.size(), 1u) << "nobody asks a logged-in user to log in";
    dlg.SendMessage(mainwnd::WM_USER_SIGN_SHOW_CONFIG, 1, 0);
    EXPECT_FALSE(dlg.IsButtonVisible(ID_MAIN_BT_SIGNSHOW)) << "hidden under the logged-in look";

    dlg.SendMessage(mainwnd::WM_USER_LOGOUT_LOOK, 0, 0);
    EXPECT_FALSE(dlg.HasLoggedInLook());
    EXPECT_EQ(dlg.GetLoginLabel().GetText(), CString(L"登录"));
    dlg.SendMessage(mainwnd::WM_USER_SIGN_SHOW_CONFIG, 1, 0);
    EXPECT_TRUE(dlg.IsButtonVisible(ID_MAIN_BT_SIGNSHOW));
    EXPECT_EQ(dlg.GetSignShowAddress(), CString(L"https://sign.test/")) << "no address keeps the last one";

    // The login web page's sign-out steps reach the panel through the main window.
    IWebDialogNeighbours& web = WebDialogNeighbours::Get();
    EXPECT_EQ(web.GetMainWnd(), dlg.m_hWnd);
    m_neighbours.steps.clear();
    web.StopVideoFile();
    web.SaveSelectedEffects();
    web.SwitchAccount(L"DeFault");
    web.ApplyLyricStyle();
    web.RestoreSelectedEffects();
    EXPECT_EQ(m_neighbours.steps.size(), 5u);
    EXPECT_EQ(m_neighbours.steps[2].rfind("switch DeFault", 0), 0u);
}

// The frame loop's tick sees the membership the login leaves, pushed as it changes: none before a login, a
// member's after the account server's answer, none after the sign-out on the login page that the label
// shows while the mouse rests on it, and a web login's.
TEST_F(AutoLoginTest, TheTickSeesTheMembershipOfEachLoginAndOfTheSignOut) {
    m_service.On(kLoginPath, FakeService::Reply::Ok("1;2;Vip", "text/plain"));
    SetAccountServer(m_service.Url(""));
    SaveAccounts(L"anna,|1,1;");
    m_neighbours.store.secrets["anna"] = kDigest.ToUtf8();
    UrlConfig::Global().LoginReturn = L"https://acc.service.test/client/userInfo.aspx";
    CVexaDlg& dlg = Open();
    EXPECT_EQ(ReadFrameTickFlags().vipFlag, 0) << "nobody logged in";
    Advance(5000);
    FinishRequest(dlg);
    ASSERT_EQ(GetLoginState().loggedIn, 1);
    EXPECT_EQ(ReadFrameTickFlags().vipFlag, 2) << "the answer's membership";
    FinishRequest(dlg);  // the login count

    // The mouse rests on the label: the login page opens under it, and its sign-out link is followed.
    CRect label;
    dlg.GetLoginLabel().GetWindowRect(&label);
    ui::headless::MouseMove(label.CenterPoint().x, label.CenterPoint().y);
    shelltest::Pump();
    Advance(CStaticLogin::kHoverMs + 10);
    ASSERT_TRUE(CLoginDlg::Exists());
    web::FakeWebBackend* page = m_pages.Last();
    ASSERT_NE(page, nullptr);
    page->DeliverAll();
    page->QueuePageNavigation("https://acc.service.test/client/logout.aspx?sout=1");
    page->DeliverQueued();
    shelltest::Pump();
    ASSERT_EQ(GetLoginState().loggedIn, 0);
    EXPECT_EQ(ReadFrameTickFlags().vipFlag, 0) << "signed out";

    GetLoginState().loggedIn = 1;
    GetLoginState().vip = 1;
    GetLoginState().nickname = L"Webby";
    dlg.SendMessage(mainwnd::WM_USER_LOGIN_OK, reinterpret_cast<WPARAM>(&GetLoginState().nickname),
                    reinterpret_cast<LPARAM>(new CString(L"web")));
    EXPECT_EQ(ReadFrameTickFlags().vipFlag, 1) << "a web login's membership";
    FinishRequest(dlg);
}

// While the main window lives, the login dialog reports to it.
TEST_F(AutoLoginTest, TheLoginNeighboursAreTheMainWindowsWhileItLives) {
    CVexaDlg& dlg = Open();
    EXPECT_EQ(login_neighbours::Get().MainWindow(), dlg.m_hWnd);
    dlg.DestroyWindow();
    EXPECT_EQ(login_neighbours::Get().MainWindow(), nullptr);
    CVexaDlg::Release();
}

}  // namespace
