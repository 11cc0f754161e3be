// The main window's auto-login and login state: the automatic login with the first saved account at timer
// 1988, the account server's reply, the switch of the settings and the panels to the logged-in user, the
// login count, the login label's look, the login dialog and the messages the login dialog and the web pages
// send. The password digest comes from the secret store only and is never logged; the account server must
// be https (http only for a loopback host). UI thread; the requests run on their own threads.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "core/LiveWindow.h"
#include "core/Logger.h"
#include "core/Paths.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "karaoke/SongFeeds.h"
#include "karaoke/SongPlayState.h"
#include "login/AccountCredentials.h"
#include "login/ClientLoginDlg.h"
#include "login/LoginFlow.h"
#include "login/LoginNeighbours.h"
#include "login/LoginState.h"
#include "login/SavedAccounts.h"
#include "online/FormText.h"
#include "online/HttpRequestTask.h"
#include "online/ServiceSettings.h"
#include "platform/secrets/SecretStore.h"
#include "platform/sys/Files.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "renderpanel/RenderDlg.h"
#include "rightpanel/RightDlg.h"
#include "shell/LoginHost.h"
#include "shell/MainDlgMessages.h"
#include "shell/ShellNeighbours.h"
#include "shell/ShellProgramNeighbours.h"
#include "shell/VexaDlg.h"
#include "skin/MessageBoxEx.h"
#include "skin/SkinFile.h"
#include "video/FrameNeighbours.h"
#include "video/MediaRoute.h"
#include "video/MySourceVSCapDll.h"
#include "webpages/LoginDlg.h"
#include "webpages/ThirdPtLoginDlg.h"

using namespace mainwnd;

namespace {

constexpr wchar_t kLoginCountPath[] = L"/client/loginCount.aspx";
constexpr wchar_t kProgramVersion[] = L"6.2.0.1";
constexpr UINT kWarningCaption = 638;
constexpr wchar_t kLoggedOutText[] = L"登录";
constexpr wchar_t kLoggingInText[] = L"登录中..";

CClientLoginDlg*& LoginDialog() {
    static CClientLoginDlg* dialog = nullptr;
    return dialog;
}

}  // namespace

// What the login dialog asks of the main window: the partner-site dialog of webpages/, the main window and
// the account server of the executable's ini.
class CVexaDlg::LoginNeighbours : public ILoginNeighbours {
public:
    explicit LoginNeighbours(CVexaDlg& main) : m_main(main) {}
    bool PartnerDialogExists() override { return CThirdPtLoginDlg::Exists(); }
    void OpenPartnerDialog(int mode, CWnd* parent) override {
        ReleasePartnerDialog();
        CThirdPtLoginDlg* partner = CThirdPtLoginDlg::Instance();
        partner->SetMode(mode);
        if (!partner->Create(IDD_THIRD_PT_LOGIN, parent)) {
            LOG_AT(LOG_ERROR, "The partner login window could not be made.");
            CThirdPtLoginDlg::Release();
            return;
        }
        partner->ShowWindow(SW_SHOW);
    }
    void ReleasePartnerDialog() override {
        if (!CThirdPtLoginDlg::Exists()) return;
        CThirdPtLoginDlg::Instance()->DestroyWindow();
        CThirdPtLoginDlg::Release();
    }
    CString PartnerAccount() override { return GetLoginState().account; }
    HWND MainWindow() override { return m_main.m_hWnd; }
    CString AccountServerBase() override { return GetServiceBase(ServiceServer::Account); }

private:
    CVexaDlg& m_main;
};

void CVexaDlg::InstallLoginNeighbours() {
    if (!m_loginNeighbours) m_loginNeighbours = std::make_unique<LoginNeighbours>(*this);
    login_neighbours::Install(m_loginNeighbours.get());
}

void CVexaDlg::UninstallLoginNeighbours() {
    if (m_loginNeighbours && &login_neighbours::Get() == m_loginNeighbours.get())
        login_neighbours::Install(nullptr);
}

void CVexaDlg::ShowLoginLook(bool loggedIn) {
    if (m_loginLabel.m_hWnd == nullptr) return;
    const CString picture =
        GetSkinFolder() + (loggedIn ? L"/MainDlgRes/Login2.bmp" : L"/MainDlgRes/Login1.bmp");
    if (PathFileExists(picture)) (void)m_loginLabel.LoadBitmapFile(picture);
    m_loginLabel.SetText(loggedIn ? GetLoginState().nickname : CString(kLoggedOutText));
    m_loginLabel.Invalidate(FALSE);
}

void CVexaDlg::PublishMembership() {
    FrameNeighbours::PublishVipFlag(GetLoginState().vip);
    // A screen-capture module loaded before this login learns the new membership too.
    if (CMySourceVSCapDll::Exists()) CMySourceVSCapDll::Instance()->SetVip(GetLoginState().vip);
}

bool CVexaDlg::StartAccountRequest(const CString& path, const CString& form, HWND owner, bool wantReply) {
    if (m_requestTask && m_requestTask->IsFinished() == 0) return false;
    m_requestTask.reset();
    const CString base = login_neighbours::Get().AccountServerBase();
    if (base.IsEmpty()) {
        LOG_AT(LOG_INFO, "No account server is set: nothing is sent.");
        return false;
    }
    if (!IsAcceptableAccountServer(base)) {
        LOG_AT(LOG_ERROR, "The account server \"%s\" is not an https address; nothing is sent.",
               base.ToUtf8().c_str());
        return false;
    }
    m_requestTask = std::make_unique<HttpRequestTask>(base, path, form, owner, wantReply ? 1 : 0);
    if (StartHttpRequest(m_requestTask.get()) == 0) {
        m_requestTask.reset();
        return false;
    }
    return true;
}

void CVexaDlg::AutoLogin() {
    const CString path = GetSavedAccountsPath();
    if (!PathFileExists(path)) return;
    const CString records = ReadSavedAccounts(path);
    if (records.IsEmpty()) return;
    m_autoLoginAccount.Empty();
    // Only the first record counts, and only when it asks for the automatic login.
    const std::vector<SavedAccount> accounts = ParseAccountRecords(records.Left(records.Find(L';') + 1));
    if (accounts.empty() || accounts.front().autoLogin != 1) return;
    const CString account = accounts.front().user;
    if (m_requestTask && m_requestTask->IsFinished() == 0) return;
    AccountCredentials credentials(m_hosts.login.SecretStore());
    if (!credentials.Remembers()) {
        LOG_AT(LOG_INFO, "No secret store keeps passwords: the automatic login is skipped.");
        return;
    }
    const CString digest = credentials.Lookup(account);
    if (digest.IsEmpty()) {
        LOG_AT(LOG_INFO, "No password is remembered for the automatic login; it is skipped.");
        return;
    }
    const CString base = login_neighbours::Get().AccountServerBase();
    if (base.IsEmpty()) {
        LOG_AT(LOG_INFO, "No account server is set: the automatic login is skipped.");
        return;
    }
    if (!IsAcceptableAccountServer(base)) {
        LOG_AT(LOG_ERROR,
               "The account server \"%s\" is not an https address; the automatic login is refused.",
               base.ToUtf8().c_str());
        (void)ShowMessageBox(m_hWnd, L"登入失败,网络连接失败!", LoadResString(kWarningCaption),
                             MB_ICONINFORMATION);
        return;
    }
    m_autoLoginAccount = account;
    m_loggedInLook = true;
    if (m_loginLabel.m_hWnd != nullptr) {
        m_loginLabel.SetText(kLoggingInText);
        m_loginLabel.Invalidate(FALSE);
    }
    const CString form = BuildFormText({{L"user", account}, {L"password", digest}});
    if (!StartAccountRequest(service_path::kLogin, form, m_hWnd, true)) {
        m_loggedInLook = false;
        ShowLoginLook(false);
    }
}

LRESULT CVexaDlg::OnHttpDone(WPARAM, LPARAM) {
    if (!m_requestTask) return -1;
    const CString reply = m_requestTask->response;
    // The worker may still be on its way out after its post; the task goes now (waiting for it), so that the
    // login count below is not mistaken for a second request while one runs.
    m_requestTask.reset();
    LoginState& state = GetLoginState();
    const int result = reply.IsEmpty() ? kLoginReplyEmpty : ParseLoginReply(reply, state);
    PublishMembership();
    if (state.loggedIn != 0) {
        ShowLoginLook(true);
        OnUserLoggedIn(m_autoLoginAccount);
        return 0;
    }
    const wchar_t* text = result == kLoginReplyEmpty ? L"登入失败,网络连接失败!" : L"登入失败,密码错误!";
    const int answer = ShowMessageBox(m_hWnd, text, LoadResString(kWarningCaption), MB_ICONINFORMATION);
    if (answer == IDOK || answer == IDCANCEL) {
        ShowLoginLook(false);
        m_loggedInLook = false;
    }
    return 0;
}

void CVexaDlg::OnUserLoggedIn(const CString& account) {
    UserSettings& settings = *UserSettings::Instance();
    settings.SetUserName(account);
    GetLoginState().account = account;
    PublishMembership();
    m_hosts.login.SaveSelectedEffects();
    if (!settings.Save())
        LOG_AT(LOG_WARNING, "The settings were not all saved: %s",
               settings.GetSaveFailure().ToUtf8().c_str());
    settings.SetLoggedIn(1);
    m_hosts.login.StopVideoFile();
    settings.Load();
    m_hosts.login.RestoreSelectedEffects();
    m_hosts.login.SwitchAccount(account);
    m_hosts.login.ApplyLyricStyle();
    m_hosts.song.StopSong();
    m_hosts.login.SelectAudioDevices();
    SetCloseToMinimize(settings.GetClose2Minimize() != 0 ? TRUE : FALSE);
    // The login count; a request still running keeps its place.
    const CString form =
        BuildFormText({{L"agentcode", agentCode}, {L"mac", macText}, {L"version", kProgramVersion}});
    (void)StartAccountRequest(kLoginCountPath, form, nullptr, false);
}

LRESULT CVexaDlg::OnLoginOk(WPARAM, LPARAM lParam) {
    const std::unique_ptr<CString> account(reinterpret_cast<CString*>(lParam));
    m_loggedInLook = true;
    ShowButton(ID_MAIN_BT_SIGNSHOW, SW_HIDE);
    // The nickname is the process-wide one, never the sender's buffer.
    ShowLoginLook(true);
    if (account) OnUserLoggedIn(account->CompareNoCase(L"web") == 0 ? GetLoginState().nickname : *account);
    if (!m_pendingUpload.IsEmpty() && PathFileExists(m_pendingUpload)) ShowFeatureNotReady();
    m_pendingUpload.Empty();
    return 0;
}

LRESULT CVexaDlg::OnLogoutLook(WPARAM, LPARAM) {
    ShowLoginLook(false);
    if (CLoginDlg::Exists()) {
        CLoginDlg::Instance()->DestroyWindow();
        CLoginDlg::Release();
    }
    m_loggedInLook = false;
    return 0;
}

void CVexaDlg::OpenLoginDialog() {
    if (GetLoginState().loggedIn != 0) return;
    if (m_hosts.login.GetLoginDialogWnd() != nullptr) {
        m_hosts.login.ShowLoginDialog(m_hWnd, nullptr);
        return;
    }
    if (m_tabBar != nullptr && ::IsWindowVisible(m_tabBar)) {
        m_hosts.login.ShowLoginDialog(m_hWnd, nullptr);
        return;
    }
    CRect main;
    GetWindowRect(&main);
    const POINT at{main.left < 51 ? 0 : main.left - 35, main.bottom / 3};
    m_hosts.login.ShowLoginDialog(m_hWnd, &at);
}

LRESULT CVexaDlg::OnLoginRequest(WPARAM, LPARAM) {
    OpenLoginDialog();
    return 0;
}

LRESULT CVexaDlg::OnVipLogin(WPARAM, LPARAM) {
    if (m_hosts.login.GetLoginDialogWnd() == nullptr) OpenLoginDialog();
    return 0;
}

LRESULT CVexaDlg::OnCloseLogin(WPARAM, LPARAM) {
    m_hosts.login.DestroyLoginDialog();
    m_pendingUpload.Empty();
    return 0;
}

LRESULT CVexaDlg::OnUploadRecording(WPARAM wParam, LPARAM) {
    if (wParam == 0) return 0;
    if (UserSettings::Instance()->IsLoggedIn() == 0) {
        m_pendingUpload = reinterpret_cast<const wchar_t*>(wParam);
        OpenLoginDialog();
    } else if (PathFileExists(reinterpret_cast<const wchar_t*>(wParam))) {
        ShowFeatureNotReady();
    }
    return 0;
}

void CVexaDlg::ShowFeatureNotReady() {
    (void)ShowMessageBox(m_hWnd, L"新功能开发中，敬请期待！", LoadResString(kWarningCaption),
                         MB_ICONINFORMATION);
}

// The login dialog and the panel's part of a login, as the program runs them.
void CShellProgramNeighbours::ShowLoginDialog(HWND mainWnd, const POINT* at) {
    CClientLoginDlg*& dialog = LoginDialog();
    if (dialog != nullptr && dialog->m_hWnd != nullptr) {
        if (::IsWindowVisible(dialog->m_hWnd)) {
            dialog->SetFocus();
        } else if (CThirdPtLoginDlg::Exists() && ::IsWindowVisible(CThirdPtLoginDlg::Instance()->m_hWnd)) {
            CThirdPtLoginDlg::Instance()->SetFocus();
        }
        return;
    }
    delete dialog;
    dialog = new CClientLoginDlg(SecretStore(), GetSavedAccountsPath(), CWnd::FromHandle(mainWnd));
    if (!dialog->Create(CWnd::FromHandle(mainWnd))) {
        LOG_AT(LOG_ERROR, "The login dialog could not be made.");
        delete dialog;
        dialog = nullptr;
        return;
    }
    if (at != nullptr) dialog->SetWindowPos(&CWnd::wndTop, at->x, at->y, 0, 0, SWP_NOSIZE);
    dialog->ShowWindow(SW_SHOW);
}

HWND CShellProgramNeighbours::GetLoginDialogWnd() {
    CClientLoginDlg* dialog = LoginDialog();
    return dialog != nullptr ? dialog->m_hWnd : nullptr;
}

void CShellProgramNeighbours::DestroyLoginDialog() {
    CClientLoginDlg*& dialog = LoginDialog();
    if (dialog == nullptr) return;
    if (dialog->m_hWnd != nullptr) dialog->DestroyWindow();
    delete dialog;
    dialog = nullptr;
}

secrets::ISecretStore& CShellProgramNeighbours::SecretStore() {
    if (!m_secrets) m_secrets = secrets::OpenSecretStore();
    return *m_secrets;
}

bool CShellProgramNeighbours::IsVipMember() {
    return GetLoginState().vip != 0;
}

void CShellProgramNeighbours::SaveSelectedEffects() {
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->SaveSelectedEffects();
}
void CShellProgramNeighbours::StopVideoFile() {
    m_mediaSession.Route().StopVideoFile();
}
void CShellProgramNeighbours::RestoreSelectedEffects() {
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->RestoreSelectedEffects();
}
void CShellProgramNeighbours::SwitchAccount(const CString& account) {
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->SwitchAccount(account);
}
void CShellProgramNeighbours::ApplyLyricStyle() {
    // The lyric style belongs to the songs the right-hand panel's lists play: nothing while the session
    // does not run.
    if (!m_songSession.IsRunning()) return;
    CSongFeeds& feeds = m_songSession.Feeds();
    // Before the grade view exists the style is read as it is made; once it exists, the user now in force
    // gets their own style applied, show type included.
    if (!feeds.IsGradeViewCreated()) {
        m_songSession.LoadLyricStyle();
        return;
    }
    UserSettings& settings = *UserSettings::Instance();
    feeds.ApplyLyricStyle(settings.GetLyricShowType(), settings.GetLyricStrFontType(),
                          settings.GetLyricFontSize(), static_cast<COLORREF>(settings.GetLyricScrollColor()),
                          static_cast<COLORREF>(settings.GetLyricFontColor()), settings.GetLyricDoubleLine(),
                          settings.GetLyricTextTop(), settings.GetLyricIsBlod(),
                          static_cast<std::uint8_t>(std::clamp(settings.GetLyricBordeAlpha(), 0, 255)),
                          static_cast<COLORREF>(settings.GetLyricPenBorder()),
                          static_cast<COLORREF>(settings.GetLyricPastBorde()), true);
}
void CShellProgramNeighbours::StopSong() {
    if (!m_songSession.IsRunning()) return;
    m_songSession.StopSong();
    // A stop the user pressed before the login no longer holds back the next song.
    m_songPlayState.userStop.store(false);
}
void CShellProgramNeighbours::SelectAudioDevices() {
    if (CRenderDlg* render = LiveWindow<CRenderDlg>()) render->SelectAudioDevices();
}
