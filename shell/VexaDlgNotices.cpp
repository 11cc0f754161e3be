// The main window's notices and advertisements: the notice configuration fetched once after start, the
// advertisement laid over the video, the notice page, the second advertisement, the mini home page and the
// promotion button's address. The pop-ups are the web dialogs of webpages/; every address comes from the
// address configuration, so with no notice or product host nothing is fetched or opened. UI thread.
#include <memory>

#include "core/Logger.h"
#include "core/Paths.h"
#include "core/UserSettings.h"
#include "effects/EffectPools.h"
#include "online/LoginState.h"
#include "online/UrlConfig.h"
#include "platform/sys/Files.h"
#include "platform/sys/ShellOpen.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "platform/web/CExplorer.h"
#include "shell/AdNotify.h"
#include "shell/LoginHost.h"
#include "shell/MainDlgMessages.h"
#include "shell/ServiceAddress.h"
#include "shell/ShellProgramNeighbours.h"
#include "shell/VexaDlg.h"
#include "video/FrameOutput.h"
#include "webpages/MiniPageDlg.h"
#include "webpages/NotifyDlg.h"
#include "webpages/ShowADTcDlg.h"
#include "webpages/TuiguangDlg.h"
#include "webpages/WebDialogNeighbours.h"

using namespace mainwnd;

namespace {

// The title of the mini home page (string 889).
constexpr wchar_t kMiniPageTitle[] = L"迷你首页";
// The output size when the frame output does not exist yet.
constexpr int kDefaultOutputWidth = 640;
constexpr int kDefaultOutputHeight = 480;

}  // namespace

// What the web dialogs ask of the main window.
class CVexaDlg::WebNeighbours : public IWebDialogNeighbours {
public:
    explicit WebNeighbours(CVexaDlg& main) : m_main(main) {}
    HWND GetMainWnd() override { return m_main.m_hWnd; }
    HWND GetLoginDialogWnd() override { return m_main.Hosts().login.GetLoginDialogWnd(); }
    void FocusLoginDialog() override {
        if (m_main.Hosts().login.GetLoginDialogWnd() != nullptr)
            m_main.Hosts().login.ShowLoginDialog(m_main.m_hWnd, nullptr);
    }
    void OpenInBrowser(const CString& url) override {
        // Addresses come from downloaded configuration: nothing but a web page is handed to the desktop.
        if (!web::IsWebAddress(url.ToUtf8())) {
            LOG_AT(LOG_ERROR, "Refused to open a non-web address: %s", url.ToUtf8().c_str());
            return;
        }
        (void)sys::ShellOpen(url);
    }
    void MiniPageClosed() override { m_main.m_miniPageOpen = false; }
    // The sign-out's steps on the right-hand panel and this window.
    void StopVideoFile() override { m_main.Hosts().login.StopVideoFile(); }
    void SaveSelectedEffects() override { m_main.Hosts().login.SaveSelectedEffects(); }
    // The sign-out has cleared the login before it switches to the default user.
    void SwitchAccount(const CString& account) override {
        m_main.PublishMembership();
        m_main.Hosts().login.SwitchAccount(account);
    }
    void ApplyLyricStyle() override { m_main.Hosts().login.ApplyLyricStyle(); }
    void ApplyCloseToMinimize() override {
        m_main.SetCloseToMinimize(UserSettings::Instance()->GetClose2Minimize() != 0 ? TRUE : FALSE);
    }
    void RestoreSelectedEffects() override { m_main.Hosts().login.RestoreSelectedEffects(); }
    int PromotionButtonSwitch() override { return signShowSwitch.load(); }

private:
    CVexaDlg& m_main;
};

void CVexaDlg::InstallWebNeighbours() {
    if (!m_webNeighbours) m_webNeighbours = std::make_unique<WebNeighbours>(*this);
    WebDialogNeighbours::Install(m_webNeighbours.get());
}

void CVexaDlg::UninstallWebNeighbours() {
    if (m_webNeighbours && &WebDialogNeighbours::Get() == m_webNeighbours.get())
        WebDialogNeighbours::Install(nullptr);
}

void CVexaDlg::StartAdNotifyCheck() {
    if (!m_adNotify) m_adNotify = std::make_unique<CAdNotifyCheck>();
    m_adNotify->Start(m_hWnd);
}

void CVexaDlg::StopAdNotifyCheck() {
    if (m_adNotify) m_adNotify->Stop();
}

void CVexaDlg::WaitForAdNotifyCheck() {
    if (m_adNotify) m_adNotify->Join();
}

void CVexaDlg::CloseOwnPopups() {
    for (HWND notice : m_noticeWnds) {
        if (::IsWindow(notice)) ::DestroyWindow(notice);
    }
    m_noticeWnds.clear();
    for (HWND* popup : {&m_adPageWnd, &m_miniPageWnd}) {
        if (*popup != nullptr && ::IsWindow(*popup)) ::DestroyWindow(*popup);
        *popup = nullptr;
    }
    m_miniPageOpen = false;
}

LRESULT CVexaDlg::OnAdTimers(WPARAM wParam, LPARAM lParam) {
    if (miniPageSuppressed.load() == 0 && wParam != 0)
        SetTimer(kTimerMiniPage, static_cast<UINT>(wParam), nullptr);
    if (lParam != 0) SetTimer(kTimerAdPage, kAdPageDelayMs, nullptr);
    return 0;
}

LRESULT CVexaDlg::OnAdRecord(WPARAM wParam, LPARAM) {
    // The sender's record is adopted and freed; the window keeps its own trimmed copy.
    const std::unique_ptr<AdRecord> sent = ui::AdoptPayload<AdRecord>(wParam);
    if (!sent) return 0;
    m_adRecord = std::make_unique<AdRecord>(*sent);
    m_adRecord->file.Trim();
    m_adRecord->address.Trim();
    ShowAdEffect();
    return 0;
}

CString CVexaDlg::AdEffectPath() const {
    if (!m_adRecord || m_adRecord->file.IsEmpty()) return CString();
    // The file names a picture or animation of the program folder; anything that would leave it is refused.
    const CString folder = GetModuleDir();
    const CString path = folder + L"/" + m_adRecord->file;
    if (m_adRecord->file[0] == L'/' || !IsPathInsideFolder(path, folder)) {
        LOG_AT(LOG_WARNING, "The advertisement file \"%s\" is outside the program folder; not shown.",
               m_adRecord->file.ToUtf8().c_str());
        return CString();
    }
    if (!PathFileExists(path)) {
        LOG_AT(LOG_INFO, "The advertisement file \"%s\" is not in the program folder; not shown.",
               m_adRecord->file.ToUtf8().c_str());
        return CString();
    }
    return path;
}

void CVexaDlg::ShowAdEffect() {
    if (m_adEffectDisabled || !m_adRecord || m_adRecord->on == 0 || m_adRecord->file.IsEmpty()) return;
    const CString path = AdEffectPath();
    if (path.IsEmpty()) return;
    int width = kDefaultOutputWidth;
    int height = kDefaultOutputHeight;
    if (CFrameOutput::Exists()) CFrameOutput::Instance()->GetOutputSize(width, height);
    // A record that replaces a shown one takes its place over the video.
    RemoveAdEffect();
    (void)GeneralEffectPool::Instance()->Add(path, kAdEffectCategory, width, height);
    m_adEffectPath = path;
    m_adEffectShown = true;
}

void CVexaDlg::RemoveAdEffect() {
    if (!m_adEffectShown || m_adEffectPath.IsEmpty()) return;
    if (GeneralEffectPool::Exists()) (void)GeneralEffectPool::Instance()->Remove(m_adEffectPath);
    m_adEffectPath.Empty();
    m_adEffectShown = false;
}

void CVexaDlg::SetAdEffectDisabled(int disabled) {
    m_adEffectDisabled = disabled != 0;
}

LRESULT CVexaDlg::OnShowNotice(WPARAM wParam, LPARAM lParam) {
    const std::unique_ptr<CString> title = ui::AdoptPayload<CString>(wParam);
    const std::unique_ptr<CString> address = ui::AdoptPayload<CString>(lParam);
    if (!m_notices) m_notices = std::make_unique<CNoticeOpener>();
    const CString url = address ? *address : CString();
    if (!url.IsEmpty() && !shell::IsWebAddress(url)) {
        LOG_AT(LOG_WARNING, "The notice address is not a web address; not opened: %s", url.ToUtf8().c_str());
        return 0;
    }
    // The desktop tells app bars of a full-screen program; a desktop without that notice is asked now.
    const bool fullScreen = fullScreenAppActive.load() != 0 || ui::IsOtherProgramFullScreen() != FALSE;
    CNotifyDlg* notice = m_notices->Open(title ? *title : CString(), url, fullScreen);
    if (notice != nullptr) m_noticeWnds.push_back(notice->m_hWnd);
    return 0;
}

LRESULT CVexaDlg::OnShowAdPage(WPARAM, LPARAM) {
    const CString& url = UrlConfig::Global().SHOWADTCURL;
    if (url.IsEmpty()) {
        LOG_AT(LOG_INFO, "No product host is set: the advertisement page is not opened.");
        return 0;
    }
    if (m_adPageWnd != nullptr && ::IsWindow(m_adPageWnd)) return 0;
    // The page deletes itself when its window goes.
    auto* page = new CShowADTcDlg(nullptr, url);
    if (!page->Create(IDD_SHOW_AD, this)) {
        delete page;
        return 0;
    }
    page->SetShowAllowed(true);
    page->ShowWindow(SW_SHOWNORMAL);
    m_adPageWnd = page->m_hWnd;
    return 0;
}

void CVexaDlg::ShowMiniPage(int periodMs) {
    if (m_miniPageOpen || LoginState::Global().vip != 0) return;
    const CString& url = UrlConfig::Global().MINIPAGEURL;
    if (url.IsEmpty()) {
        LOG_AT(LOG_INFO, "No mini-page host is set: the mini home page is not opened.");
        return;
    }
    auto* page = new CMiniPageDlg(nullptr, kMiniPageTitle, url, periodMs);
    if (!page->Create(IDD_MINI_PAGE, nullptr)) {
        delete page;
        return;
    }
    m_miniPageOpen = true;
    m_miniPageWnd = page->m_hWnd;
    page->SetShowAllowed(true);
}

void CVexaDlg::OnMiniHomePage() {
    // Asked for from the menu, a page that has no address says so (the timed one stays silent).
    if (UrlConfig::Global().MINIPAGEURL.IsEmpty()) {
        OpenServiceAddress(CString());
        return;
    }
    // The menu shows the page to members too.
    int& vip = LoginState::Global().vip;
    if (vip != 0) {
        vip = 0;
        ShowMiniPage(kMiniPageMenuDelayMs);
        vip = 1;
    }
    ShowMiniPage(kMiniPageMenuDelayMs);
}

void CVexaDlg::OnBtnSignShow() {
    if (m_signShowAddress.IsEmpty() || LoginState::Global().vip == 0) return;
    WebDialogNeighbours::Get().OpenInBrowser(m_signShowAddress);
}

// The advertisement's state, as the render panel's preview asks for it through the shell's neighbours.
bool CShellProgramNeighbours::IsAdShown() {
    return CVexaDlg::Exists() && CVexaDlg::Instance()->IsAdEffectShown();
}

int CShellProgramNeighbours::GetAdLinkKind() {
    const AdRecord* record = CVexaDlg::Exists() ? CVexaDlg::Instance()->GetAdRecord() : nullptr;
    return record != nullptr ? record->type : 0;
}

CString CShellProgramNeighbours::GetAdLinkUrl() {
    const AdRecord* record = CVexaDlg::Exists() ? CVexaDlg::Instance()->GetAdRecord() : nullptr;
    return record != nullptr ? record->address : CString();
}

void CShellProgramNeighbours::RemoveAdEffect() {
    if (CVexaDlg::Exists()) CVexaDlg::Instance()->RemoveAdEffect();
}

// The promotion tip under the sign-show button (the button's rectangle, its bottom already extended):
// made on first use, owned by the main window, and moved back under the button when shown again.
void CShellProgramNeighbours::ShowSignShowTip(const RECT& button) {
    constexpr int kTipWidth = 220;
    constexpr int kTipHeight = 105;
    CTuiguangDlg* tip = CTuiguangDlg::Instance();
    if (tip->m_hWnd == nullptr) {
        CWnd* owner = CVexaDlg::Exists() ? CVexaDlg::Instance() : nullptr;
        if (!tip->Create(IDD_TUIGUANG, owner)) {
            LOG_AT(LOG_ERROR, "The promotion tip could not be made.");
            CTuiguangDlg::Release();
            return;
        }
        tip->SetAnchorHeight(button.bottom - button.top);
        tip->SetWindowPos(&CWnd::wndTop, button.left, button.bottom - 5, kTipWidth, kTipHeight, 0);
        tip->ShowWindow(SW_SHOW);
        return;
    }
    if (::IsWindowVisible(tip->m_hWnd)) return;
    tip->SetWindowPos(nullptr, button.left, button.bottom - 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    tip->ShowWindow(SW_SHOW);
}

void CShellProgramNeighbours::HideSignShowTip() {
    if (!CTuiguangDlg::Exists()) return;
    CTuiguangDlg* tip = CTuiguangDlg::Instance();
    if (tip->m_hWnd != nullptr && ::IsWindowVisible(tip->m_hWnd)) tip->ShowWindow(SW_HIDE);
}

void CShellProgramNeighbours::DestroySignShowTip() {
    CTuiguangDlg::Release();
}
