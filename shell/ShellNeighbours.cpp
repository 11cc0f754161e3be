#include "shell/ShellNeighbours.h"

#include "audio/CInitModules.h"
#include "core/GetHDSerial.h"
#include "core/LiveWindow.h"
#include "core/Logger.h"
#include "core/Paths.h"
#include "core/StartValues.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "effects/EffectPools.h"
#include "effects/LoadThumbMgr.h"
#include "effects/MediaConverter.h"
#include "online/ScrollLinkMgr.h"
#include "online/UrlConfig.h"
#include "platform/secrets/SecretStore.h"
#include "platform/sys/Process.h"
#include "platform/sys/Sync.h"
#include "platform/ui/WindowState.h"
#include "renderpanel/RenderDlg.h"
#include "rightpanel/RightDlg.h"
#include "selfcheck/AutoCheckDlg.h"
#include "settingsui/GuideManualDlg.h"
#include "shell/ActiveConfig.h"
#include "shell/CloseVirtualCameraDlg.h"
#include "shell/FrameLoop.h"
#include "shell/Prerequisites.h"
#include "shell/UsageStatistics.h"
#include "shell/VexaAboutDlg.h"
#include "shell/VexaDlg.h"
#include "video/MySourceCameraDll.h"
#include "video/MySourceImageDll.h"
#include "video/MySourceLanternDll.h"
#include "video/MySourcePlayerDll.h"
#include "video/MySourceVSCapDll.h"
#include "webpages/KtvListDlg.h"
#include "webpages/PreviewDlg.h"

namespace {
// The help window's caption, "帮助".
constexpr UINT kHelpTitle = 789;
}  // namespace

IShellNeighbours::IShellNeighbours() = default;
IShellNeighbours::~IShellNeighbours() = default;

MachineIdentity IShellNeighbours::GetMachineIdentity() {
    CGetHDSerial probe;
    return ReadMachineIdentity(probe);
}

bool IShellNeighbours::RunHidden(const CString& path) {
    sys::ProcessStart start;
    start.program = path;
    start.hidden = true;
    HANDLE process = sys::StartProcess(start);
    if (process == nullptr) return false;
    CloseHandle(process);
    return true;
}

HWND IShellNeighbours::CreateRenderPanel(HWND mainWnd, const RECT& place) {
    IShellNeighbours::DestroyRenderPanel();
    m_frameLoop = std::make_unique<CFrameLoop>();
    m_frameLoop->StartForPanel(GetModuleDir());
    CRenderDlg* panel = ::CreateRenderPanel(CWnd::FromHandle(mainWnd), place);
    if (panel == nullptr) {
        LOG_AT(LOG_ERROR, "The render panel could not be made.");
        IShellNeighbours::DestroyRenderPanel();
        return nullptr;
    }
    return panel->m_hWnd;
}

bool IShellNeighbours::OpenMicSetup(int ask) {
    return CRenderDlg::Exists() && CRenderDlg::Instance()->OpenMicSetup(ask);
}

void IShellNeighbours::SetKtvListButtonState(int state) {
    if (CRenderDlg::Exists()) CRenderDlg::Instance()->SetKtvListButtonState(state);
}

void IShellNeighbours::ToggleKtvList() {
    if (CRenderDlg::Exists()) CRenderDlg::Instance()->ToggleKtvList();
}

void IShellNeighbours::OnBtnKtvListB() {
    if (CRenderDlg::Exists()) CRenderDlg::Instance()->OnBtnKtvListB();
}

void IShellNeighbours::CloseDesktopLyrics() {
    if (CRenderDlg* panel = LiveWindow<CRenderDlg>()) panel->SendMessage(WM_USER_CLOSE_DESKTOP_LYRICS, 0, 0);
}

void IShellNeighbours::ReleaseVideoSources() {
    // The module panels leave the right-hand panel's layout before their modules go.
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->ReleaseSourcePanels(0);
    if (CMySourceCameraDll::Exists()) CMySourceCameraDll::Release();
    if (CMySourceLanternDll::Exists()) CMySourceLanternDll::Release();
    if (CMySourcePlayerDll::Exists()) CMySourcePlayerDll::Release();
    if (CMySourceVSCapDll::Exists()) CMySourceVSCapDll::Release();
    if (CMySourceImageDll::Exists()) CMySourceImageDll::Release();
}

void IShellNeighbours::DestroyRenderPanel() {
    // The screen capture's panel lives in the render panel, and a window goes before its module's code.
    if (CMySourceVSCapDll::Exists()) CMySourceVSCapDll::Release();
    if (CRenderDlg::Exists()) {
        CRenderDlg::Instance()->DestroyWindow();
        CRenderDlg::Release();
    }
    if (m_frameLoop) m_frameLoop->Stop();
    m_frameLoop.reset();
}

bool IShellNeighbours::CreateGuide(HWND owner, const RECT& place) {
    CGuideManualDlg* guide = CGuideManualDlg::Instance();
    guide->SetPlacement(place.left, place.top);
    guide->SetClosedHandler([](BOOL keep) {
        if (CVexaDlg::Exists()) CVexaDlg::Instance()->OnGuideClosed(keep);
    });
    if (!guide->Create(IDD_GUIDE_MANUAL, CWnd::FromHandle(owner))) {
        LOG_AT(LOG_ERROR, "The first-run guide could not be made.");
        CGuideManualDlg::Release();
        return false;
    }
    guide->ShowWindow(SW_SHOW);
    return true;
}

void IShellNeighbours::ReleaseGuide() {
    CGuideManualDlg::Release();
}

void IShellNeighbours::AddToMySongs(const CString& text, int /*flag*/) {
    if (!CRightDlg::Exists() || CRightDlg::Instance()->m_hWnd == nullptr) {
        LOG_AT(LOG_WARNING, "The right-hand panel is not there; not added: %s", text.ToUtf8().c_str());
        return;
    }
    CRightDlg::Instance()->AddToMySongs(text, 0);
}

void IShellNeighbours::ShowHelpPage(HWND mainWnd, const CString& url) {
    // The help page runs modally over the main window, captioned "帮助".
    CPreviewDlg help(CWnd::FromHandle(mainWnd), LoadResString(kHelpTitle), url, 510, 380);
    (void)help.DoModal();
}

void IShellNeighbours::NavigateLibrary(const CString& url) {
    CKtvListDlg* library = LiveWindow<CKtvListDlg>();
    if (library == nullptr) {
        LOG_AT(LOG_WARNING, "The song library page is not there; not opened: %s", url.ToUtf8().c_str());
        return;
    }
    (void)library->Navigate(url);
}

void IShellNeighbours::RunUpdater() {
    (void)StartUpdater(GetModuleDir(), installedVersion, UrlConfig::Global().UpdateURL, kUpdateReasonOnline);
}

void IShellNeighbours::OnlineUpgrade() {
    (void)StartUpdater(GetModuleDir(), installedVersion, UrlConfig::Global().UpdateLatestVersiongURL,
                       kUpdateReasonMenu);
}

void IShellNeighbours::PostUsageStatistics(const CString& form) {
    (void)PostStatisticsForm(ServiceServer::Statistics, kUsageStatisticsPath, form);
}

void IShellNeighbours::PostViewedEffects(const CString& form) {
    (void)PostStatisticsForm(ServiceServer::EffectStatistics, kViewedEffectsPath, form);
}

void IShellNeighbours::SetEffectPoolsClosing() {
    if (GeneralEffectPool::Exists()) GeneralEffectPool::Instance()->SetClosing();
}

void IShellNeighbours::StopThumbnailLoader() {
    if (CLoadThumbMgr::Exists()) CLoadThumbMgr::Instance()->Stop();
}

void IShellNeighbours::ClearEffectPools() {
    if (GeneralEffectPool::Exists()) GeneralEffectPool::Instance()->Clear();
    if (MaskEffectPool::Exists()) MaskEffectPool::Instance()->Clear();
}

void IShellNeighbours::StopScrollLinks() {
    if (!CScrollLinkMgr::Exists()) return;
    CScrollLinkMgr::Instance()->Stop();
    CScrollLinkMgr::Release();
}

void IShellNeighbours::ReleaseSoundModules() {
    // The panels keep their converters until they go, after the module was unloaded: withdrawing the creator
    // gives the module's objects back while its code is still there.
    InstallConvertObjectCreator(nullptr);
    CInitModules::Release();
}

void IShellNeighbours::ReleaseThumbsAndPools() {
    CLoadThumbMgr::Release();
    GeneralEffectPool::Release();
    MaskEffectPool::Release();
}

int IShellNeighbours::RunClosePrompt() {
    return CCloseVirtualCameraDlg::ConfirmExit() ? IDOK : IDCANCEL;
}

bool IShellNeighbours::SoundModulesStarted() {
    return CInitModules::Exists() != 0 && CInitModules::Instance()->Started();
}

void IShellNeighbours::RefreshPlayerFlags() {
    ::RefreshPlayerFlags(SystemPrerequisiteProbe(), *UserSettings::Instance());
}

void IShellNeighbours::RunSelfCheck(HWND /*mainWnd*/) {
    (void)CAutoCheckDlg::ShowModal(true);
}

void IShellNeighbours::RunAboutBox() {
    CVexaAboutDlg about(nullptr);
    (void)about.DoModal();
}
