// The login dialog against the local double of the account server, with an in-memory secret store and the
// driven clock: a login and what it tells the main window, the refused and failed replies on the info bar, a
// remembered account shown as "******", cancelling, and the account server that is not https. Renders of the
// dialog with its hints and with the info bar are saved under the build folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "interfaces/MainWindowMessages.h"
#include "login/ClientLoginDlg.h"
#include "login/LoginNeighbours.h"
#include "platform/controls/Edit.h"
#include "platform/sys/Sync.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowState.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/FakeService.h"
#include "tests/login/LoginTestSupport.h"
#include "tests/skin/SkinUiFixture.h"
#include "webpages/WebDialogMessages.h"

using testing_support::FakeService;

namespace {

constexpr char kLoginPath[] = "/client/resultUserInfo.aspx";

class TestNeighbours : public ILoginNeighbours {
public:
    bool PartnerDialogExists() override { return false; }
    void OpenPartnerDialog(int mode, CWnd*) override { modes.push_back(mode); }
    void ReleasePartnerDialog() override {}
    CString PartnerAccount() override { return CString(); }
    HWND MainWindow() override { return main; }
    CString AccountServerBase() override { return base; }
    HWND main = nullptr;
    CString base;
    std::vector<int> modes;
};

class ClientLoginDlgTest : public skintest::SkinUiTest {
protected:
    void SetUp() override {
        skintest::SkinUiTest::SetUp();
        ui::headless::SetScreenSize(1024, 768);
        GetLoginState() = LoginState{};
        m_neighbours.main = m_main->hwnd;
        m_neighbours.base = CString(m_service.Url(""));
        login_neighbours::Install(&m_neighbours);
    }
    void TearDown() override {
        m_dialog.reset();
        login_neighbours::Install(nullptr);
        GetLoginState() = LoginState{};
        m_main.reset();
        skintest::SkinUiTest::TearDown();
    }
    CClientLoginDlg& Open() {
        m_dialog = std::make_unique<CClientLoginDlg>(m_store, m_path);
        EXPECT_TRUE(m_dialog->Create(nullptr));
        m_dialog->ShowWindow(SW_SHOW);
        uitest::Pump();
        return *m_dialog;
    }
    HWND Item(int id) const { return ::GetDlgItem(m_dialog->m_hWnd, id); }
    CString Text(int id) const {
        CString text;
        CWnd::FromHandle(Item(id))->GetWindowText(text);
        return text;
    }
    void Type(int id, const wchar_t* text) {
        ::SetWindowText(Item(id), text);
        ::SendMessage(Item(id), EM_SETMODIFY, TRUE, 0);
    }
    // Waits for the running request, then delivers its reply to the dialog.
    void Finish() {
        HttpRequestTask* task = m_dialog->Flow().Task();
        while (task && !task->IsFinished()) {
            HANDLE thread = task->thread;
            ::WaitForSingleObject(thread, INFINITE);
        }
        uitest::Pump();
        login_test::DispatchWaiting();
    }
    void SaveRender(const char* name) {
        const std::filesystem::path dir(testing_support::SkinRenderDir());
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(ui::headless::SaveWindowPng(m_dialog->m_hWnd, (dir / name).string()));
    }

    testing_support::TempDir m_dir;
    CString m_path = CString((m_dir / "Information.dat").string());
    login_test::MemorySecretStore m_store;
    FakeService m_service;
    std::unique_ptr<login_test::Recorder> m_main = std::make_unique<login_test::Recorder>();
    TestNeighbours m_neighbours;
    std::unique_ptr<CClientLoginDlg> m_dialog;
};

// The dialog is a plain popup without a frame caption: its title is painted into the caption band, in the
// skin's title colour, left of the close button.
TEST_F(ClientLoginDlgTest, TheTitleIsPaintedInTheCaptionBand) {
    CClientLoginDlg& dlg = Open();
    ::RedrawWindow(dlg.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    int titlePixels = 0;
    for (int y = 2; y < 28; ++y) {
        for (int x = 30; x < 80; ++x) {
            const COLORREF pixel = ui::headless::WindowPixel(dlg.m_hWnd, x, y);
            if (GetRValue(pixel) > 200 && GetGValue(pixel) > 200 && GetBValue(pixel) > 200) ++titlePixels;
        }
    }
    EXPECT_GT(titlePixels, 20) << "light title strokes on the blue band";
}

TEST_F(ClientLoginDlgTest, ALoginTellsTheMainWindowAndSavesTheAccount) {
    m_service.On(kLoginPath, FakeService::Reply::Ok("1;0;Nick", "text/plain"));
    CClientLoginDlg& dlg = Open();
    // Away from both boxes, each shows its hint.
    ::SetFocus(Item(IDC_LOGIN_REMEMBER));
    uitest::Pump();
    EXPECT_EQ(Text(IDC_LOGIN_ACCOUNT), CString(L"用户名(支持Vexa帐号)"));
    EXPECT_EQ(Text(IDC_LOGIN_PASSWORD), CString(L"密码"));
    EXPECT_EQ(dlg.GetPasswordColor(), CClientLoginDlg::kHintColor);
    SaveRender("LoginDialog.png");

    Type(IDC_LOGIN_ACCOUNT, L"anna");
    Type(IDC_LOGIN_PASSWORD, L"secret");
    ::CheckDlgButton(dlg.m_hWnd, IDC_LOGIN_REMEMBER, BST_CHECKED);
    dlg.PressLogin();
    EXPECT_FALSE(::IsWindowEnabled(Item(IDC_LOGIN_ACCOUNT)));
    Finish();

    ASSERT_EQ(m_service.RequestCount(), 1u);
    EXPECT_EQ(m_service.Requests()[0].body,
              "user=anna&password=" + PasswordDigestHex(L"secret").ToUtf8() + std::string(1, '\0'));
    const auto done = m_main->Of(mainwnd::WM_USER_LOGIN_OK);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].wParam, reinterpret_cast<WPARAM>(&GetLoginState().nickname));
    EXPECT_EQ(*ui::AdoptPayload<CString>(done[0].lParam), CString(L"anna"));
    EXPECT_EQ(m_main->Of(mainwnd::WM_USER_CLOSE_LOGIN).size(), 1u);
    EXPECT_EQ(GetLoginState().nickname, CString(L"Nick"));
    EXPECT_EQ(ReadSavedAccounts(m_path), CString(L"anna,|1,0;"));
    EXPECT_EQ(m_store.secrets["anna"], PasswordDigestHex(L"secret").ToUtf8());
    EXPECT_FALSE(dlg.IsWindowVisible());
}

TEST_F(ClientLoginDlgTest, RefusedAndFailedRepliesShowTheInfoBar) {
    struct Case {
        FakeService::Reply reply;
        const wchar_t* text;
        COLORREF colour;
        bool passwordFocused;
    };
    const Case cases[] = {
        {FakeService::Reply::Ok("0;0;x", "text/plain"), L"帐号或密码输入错误,请检查是否区分大小写!",
         CClientLoginDlg::kWrongPasswordColor, true},
        {FakeService::Reply::Status(404), L"登录超时,请检查您的网络或者本机防火墙设置!",
         CClientLoginDlg::kTimeoutColor, false},
    };
    CClientLoginDlg& dlg = Open();
    for (const Case& c : cases) {
        m_service.On(kLoginPath, c.reply);
        ::SetFocus(Item(IDC_LOGIN_ACCOUNT));
        Type(IDC_LOGIN_ACCOUNT, L"anna");
        Type(IDC_LOGIN_PASSWORD, L"wrong");
        dlg.PressLogin();
        Finish();
        EXPECT_TRUE(dlg.IsInfoBarVisible());
        EXPECT_EQ(dlg.GetInfoText(), CString(c.text));
        EXPECT_EQ(dlg.GetInfoColor(), c.colour);
        EXPECT_TRUE(::IsWindowEnabled(Item(IDC_LOGIN_ACCOUNT)));
        EXPECT_EQ(::GetFocus() == Item(IDC_LOGIN_PASSWORD), c.passwordFocused);
        EXPECT_TRUE(m_main->Of(mainwnd::WM_USER_LOGIN_OK).empty());
        if (c.passwordFocused) SaveRender("LoginDialogInfoBar.png");
    }
    EXPECT_TRUE(ReadSavedAccounts(m_path).IsEmpty());
}

TEST_F(ClientLoginDlgTest, ARememberedAccountPostsItsStoredDigest) {
    const CString stored = PasswordDigestHex(L"kept");
    m_store.secrets["anna"] = stored.ToUtf8();
    ASSERT_TRUE(WriteSavedAccounts(m_path, L"anna,|1,1;bob,|0,0;"));
    m_service.On(kLoginPath, FakeService::Reply::Ok("1;0;Anna", "text/plain"));
    CClientLoginDlg& dlg = Open();
    EXPECT_EQ(Text(IDC_LOGIN_ACCOUNT), CString(L"anna"));
    EXPECT_EQ(Text(IDC_LOGIN_PASSWORD), CString(L"******"));
    EXPECT_EQ(::IsDlgButtonChecked(dlg.m_hWnd, IDC_LOGIN_REMEMBER), BST_CHECKED);
    EXPECT_EQ(::IsDlgButtonChecked(dlg.m_hWnd, IDC_LOGIN_AUTO), BST_CHECKED);
    dlg.PressLogin();
    Finish();
    ASSERT_EQ(m_service.RequestCount(), 1u);
    EXPECT_EQ(m_service.Requests()[0].body, "user=anna&password=" + stored.ToUtf8() + std::string(1, '\0'));
    EXPECT_EQ(ReadSavedAccounts(m_path), CString(L"anna,|1,1;bob,|0,0;"));
    const auto done = m_main->Of(mainwnd::WM_USER_LOGIN_OK);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(*ui::AdoptPayload<CString>(done[0].lParam), CString(L"anna"));
}

TEST_F(ClientLoginDlgTest, PressingAgainCancelsAndGivesTheInputsBack) {
    auto gate = m_service.MakeGate();
    m_service.On(kLoginPath, FakeService::Reply::Ok("1;0;Nick", "text/plain").HoldUntil(gate));
    CClientLoginDlg& dlg = Open();
    Type(IDC_LOGIN_ACCOUNT, L"anna");
    Type(IDC_LOGIN_PASSWORD, L"pw");
    dlg.PressLogin();
    ASSERT_TRUE(m_service.WaitForRequests(1));
    EXPECT_FALSE(::IsWindowEnabled(Item(IDC_LOGIN_PASSWORD)));
    // The loading animation shows once the request has run half a second.
    sys::Clock::Advance(CClientLoginDlg::kLoadingDelayMs - 1);
    uitest::Pump();
    EXPECT_FALSE(::IsWindowVisible(Item(IDC_LOGIN_LOADING)));
    sys::Clock::Advance(1);
    uitest::Pump();
    EXPECT_TRUE(::IsWindowVisible(Item(IDC_LOGIN_LOADING)));
    dlg.PressLogin();
    EXPECT_FALSE(::IsWindowVisible(Item(IDC_LOGIN_LOADING)));
    gate->Open();
    EXPECT_FALSE(dlg.Flow().IsRunning());
    EXPECT_TRUE(::IsWindowEnabled(Item(IDC_LOGIN_PASSWORD)));
    EXPECT_TRUE(::IsWindowEnabled(Item(IDC_LOGIN_ACCOUNT)));
    uitest::Pump();
    EXPECT_TRUE(m_main->Of(mainwnd::WM_USER_LOGIN_OK).empty());
    EXPECT_EQ(GetLoginState().loggedIn, 0);
}

TEST_F(ClientLoginDlgTest, WithoutAnAccountServerTheInfoBarSaysThatNoServiceIsConfigured) {
    m_neighbours.base = L"";
    CClientLoginDlg& dlg = Open();
    Type(IDC_LOGIN_ACCOUNT, L"anna");
    Type(IDC_LOGIN_PASSWORD, L"pw");
    dlg.PressLogin();
    EXPECT_EQ(dlg.Flow().Task(), nullptr);
    EXPECT_TRUE(dlg.IsInfoBarVisible());
    EXPECT_EQ(dlg.GetInfoText(), CString(L"尚未配置在线服务，无法登录。"));
    EXPECT_TRUE(::IsWindowEnabled(Item(IDC_LOGIN_ACCOUNT)));
    EXPECT_EQ(m_service.RequestCount(), 0u);
    uitest::Pump();
    SaveRender("LoginDialogNoService.png");
}

TEST_F(ClientLoginDlgTest, APlainAccountServerElsewhereIsRefusedWithoutAConnection) {
    m_neighbours.base = L"http://accounts.example";
    CClientLoginDlg& dlg = Open();
    Type(IDC_LOGIN_ACCOUNT, L"anna");
    Type(IDC_LOGIN_PASSWORD, L"pw");
    dlg.PressLogin();
    EXPECT_EQ(dlg.Flow().Task(), nullptr);
    EXPECT_EQ(dlg.GetInfoText(), CString(L"登录超时,请检查您的网络或者本机防火墙设置!"));
    EXPECT_TRUE(::IsWindowEnabled(Item(IDC_LOGIN_ACCOUNT)));
    EXPECT_EQ(m_service.RequestCount(), 0u);
}

TEST_F(ClientLoginDlgTest, ANameThatWouldSplitARecordGetsTheAccountBalloon) {
    CClientLoginDlg& dlg = Open();
    Type(IDC_LOGIN_ACCOUNT, L"an|na");
    Type(IDC_LOGIN_PASSWORD, L"pw");
    dlg.PressLogin();
    EXPECT_EQ(dlg.Flow().Task(), nullptr);
    EXPECT_TRUE(dlg.Balloon().IsWindowVisible());
    EXPECT_FALSE(dlg.Balloon().GetText().IsEmpty());
    EXPECT_EQ(m_service.RequestCount(), 0u);
}

TEST_F(ClientLoginDlgTest, PartnerButtonsAndTheRegistrationLink) {
    CClientLoginDlg& dlg = Open();
    dlg.SendMessage(WM_COMMAND, ID_LOGIN_BTN_QQ, 0);
    dlg.SendMessage(WM_COMMAND, ID_LOGIN_BTN_SHOW, 0);
    dlg.SendMessage(WM_USER_LINK_CLICKED, 0, 0);
    EXPECT_EQ(m_neighbours.modes, (std::vector<int>{kPartnerModeQq, kPartnerModeShow, kPartnerModeRegister}));
    // Every way out asks the main window to close the dialog; it never destroys itself.
    dlg.SendMessage(WM_COMMAND, ID_LOGIN_BTN_CLOSED, 0);
    dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    dlg.SendMessage(webmsg::kPartnerLoginClosed, 0, 0);
    uitest::Pump();
    login_test::DispatchWaiting();
    EXPECT_EQ(m_main->Of(mainwnd::WM_USER_CLOSE_LOGIN).size(), 3u);
    EXPECT_TRUE(::IsWindow(dlg.m_hWnd));
}

TEST_F(ClientLoginDlgTest, TheCheckBoxesFollowEachOtherAndTheHintsComeAndGo) {
    CClientLoginDlg& dlg = Open();
    const auto click = [&](int id, UINT state) {
        ::CheckDlgButton(dlg.m_hWnd, id, state);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
    };
    click(IDC_LOGIN_AUTO, BST_CHECKED);
    EXPECT_EQ(::IsDlgButtonChecked(dlg.m_hWnd, IDC_LOGIN_REMEMBER), BST_CHECKED)
        << "auto-login needs remember";
    click(IDC_LOGIN_REMEMBER, BST_UNCHECKED);
    EXPECT_EQ(::IsDlgButtonChecked(dlg.m_hWnd, IDC_LOGIN_AUTO), BST_UNCHECKED);

    ::SetFocus(Item(IDC_LOGIN_PASSWORD));
    uitest::Pump();
    EXPECT_TRUE(Text(IDC_LOGIN_PASSWORD).IsEmpty());
    EXPECT_EQ(dlg.GetPasswordColor(), RGB(0, 0, 0));
    ::SetFocus(Item(IDC_LOGIN_REMEMBER));
    uitest::Pump();
    EXPECT_EQ(Text(IDC_LOGIN_PASSWORD), CString(L"密码"));
    EXPECT_EQ(dlg.GetPasswordColor(), CClientLoginDlg::kHintColor);
    EXPECT_EQ(Text(IDC_LOGIN_ACCOUNT), CString(L"用户名(支持Vexa帐号)"));
}

}  // namespace
