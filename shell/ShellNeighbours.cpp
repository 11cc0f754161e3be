#include "shell/ShellNeighbours.h"
#include "shell/ShellProgramNeighbours.h"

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

CShellNeighbours::CShellNeighbours() = default;
CShellNeighbours::~CShellNeighbours() = default;

MachineIdentity CShellNeighbours::GetMachineIdentity() {
    CGetHDSerial probe;
    return ReadMachineIdentity(probe);
}

bool CShellNeighbours::RunHidden(const CString& path) {
    sys::ProcessStart start;
    start.program = path;
    start.hidden = true;
    HANDLE process = sys::StartProcess(start);
    if (process == nullptr) return false;
    CloseHandle(process);
    return true;
}

HWND CShellNeighbours::CreateRenderPanel(HWND mainWnd, const RECT& place, const CRenderPanelHosts& hosts) {
    CShellNeighbours::DestroyRenderPanel();
    m_frameLoop = std::make_unique<CFrameLoop>();
    if (!m_frameLoop->StartForPanel(GetModuleDir()))
        LOG_AT(LOG_ERROR, "The frame loop could not start its clock: the preview and the camera stay still.");
    CRenderDlg* panel =
        ::CreateRenderPanel(CWnd::FromHandle(mainWnd), place, m_frameLoop->Recording(), hosts);
    if (panel == nullptr) {
        LOG_AT(LOG_ERROR, "The render panel could not be made.");
        CShellNeighbours::DestroyRenderPanel();
        return nullptr;
    }
    return panel->m_hWnd;
}

bool CShellNeighbours::OpenMicSetup(int ask) {
    return CRenderDlg::Exists() && CRenderDlg::Instance()->OpenMicSetup(ask);
}

void CShellNeighbours::SetKtvListButtonState(int state) {
    if (CRenderDlg::Exists()) CRenderDlg::Instance()->SetKtvListButtonState(state);
}

void CShellNeighbours::ToggleKtvList() {
    if (CRenderDlg::Exists()) CRenderDlg::Instance()->ToggleKtvList();
}

void CShellNeighbours::OnBtnKtvListB() {
    if (CRenderDlg::Exists()) CRenderDlg::Instance()->OnBtnKtvListB();
}

void CShellNeighbours::CloseDesktopLyrics() {
    if (CRenderDlg* panel = LiveWindow<CRenderDlg>()) panel->SendMessage(WM_USER_CLOSE_DESKTOP_LYRICS, 0, 0);
}

void CShellNeighbours::ReleaseVideoSources() {
    // The module panels leave the right-hand panel's layout before their modules go.
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->ReleaseSourcePanels(0);
    if (CMySourceCameraDll::Exists()) CMySourceCameraDll::Release();
    if (CMySourceLanternDll::Exists()) CMySourceLanternDll::Release();
    if (CMySourcePlayerDll::Exists()) CMySourcePlayerDll::Release();
    if (CMySourceVSCapDll::Exists()) CMySourceVSCapDll::Release();
    if (CMySourceImageDll::Exists()) CMySourceImageDll::Release();
}

void CShellNeighbours::DestroyRenderPanel() {
    // The screen capture's panel lives in the render panel, and a window goes before its module's code.
    if (CMySourceVSCapDll::Exists()) CMySourceVSCapDll::Release();
    if (CRenderDlg::Exists()) {
        CRenderDlg::Instance()->DestroyWindow();
        CRenderDlg::Release();
    }
    if (m_frameLoop) m_frameLoop->Stop();
    m_frameLoop.reset();
}

bool CShellNeighbours::ShowGuide(HWND owner, const RECT& area) {
    if (CGuideManualDlg::Exists() && CGuideManualDlg::Instance()->m_hWnd != nullptr) {
        CGuideManualDlg* guide = CGuideManualDlg::Instance();
        if (guide->IsClosed()) return true;
        // The window's own restore: the skinned dialog would ask it with a system command, which the guide
        // takes none of.
        ::ShowWindow(guide->m_hWnd, SW_RESTORE);
        guide->SetForegroundWindow();
        return true;
    }
    CGuideManualDlg* guide = CGuideManualDlg::Instance();
    guide->SetCentredIn(area);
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

void CShellNeighbours::ReleaseGuide() {
    CGuideManualDlg::Release();
}

void CShellNeighbours::AddToMySongs(const CString& text, int /*flag*/) {
    if (!CRightDlg::Exists() || CRightDlg::Instance()->m_hWnd == nullptr) {
        LOG_AT(LOG_WARNING, "The right-hand panel is not there; not added: %s", text.ToUtf8().c_str());
        return;
    }
    CRightDlg::Instance()->AddToMySongs(text, 0);
}

void CShellNeighbours::ShowHelpPage(HWND mainWnd, const CString& url) {
    // The help page runs modally over the main window, captioned "帮助".
    CPreviewDlg help(CWnd::FromHandle(mainWnd), LoadResString(kHelpTitle), url, 510, 380);
    (void)help.DoModal();
}

void CShellNeighbours::NavigateLibrary(const CString& url) {
    CKtvListDlg* library = LiveWindow<CKtvListDlg>();
    if (library == nullptr) {
        LOG_AT(LOG_WARNING, "The song library page is not there; not opened: %s", url.ToUtf8().c_str());
        return;
    }
    (void)library->Navigate(url);
}

void CShellNeighbours::RunUpdater() {
    (void)StartUpdater(GetModuleDir(), installedVersion, UrlConfig::Global().UpdateURL, kUpdateReasonOnline);
}

void CShellNeighbours::OnlineUpgrade() {
    (void)StartUpdater(GetModuleDir(), installedVersion, UrlConfig::Global().UpdateLatestVersiongURL,
                       kUpdateReasonMenu);
}

void CShellNeighbours::PostUsageStatistics(const CString& form) {
    (void)PostStatisticsForm(ServiceServer::Statistics, kUsageStatisticsPath, form);
}

void CShellNeighbours::PostViewedEffects(const CString& form) {
    (void)PostStatisticsForm(ServiceServer::EffectStatistics, kViewedEffectsPath, form);
}

void CShellNeighbours::SetEffectPoolsClosing() {
    if (GeneralEffectPool::Exists()) GeneralEffectPool::Instance()->SetClosing();
}

void CShellNeighbours::StopThumbnailLoader() {
    if (CLoadThumbMgr::Exists()) CLoadThumbMgr::Instance()->Stop();
}

void CShellNeighbours::ClearEffectPools() {
    if (GeneralEffectPool::Exists()) GeneralEffectPool::Instance()->Clear();
    if (MaskEffectPool::Exists()) MaskEffectPool::Instance()->Clear();
}

void CShellNeighbours::StopScrollLinks() {
    if (!CScrollLinkMgr::Exists()) return;
    CScrollLinkMgr::Instance()->Stop();
    CScrollLinkMgr::Release();
}

void CShellNeighbours::ReleaseSoundModules() {
    // The panels keep their converters until they go, after the module was unloaded: withdrawing the creator
    // gives the module's objects back while its code is still there.
    InstallConvertObjectCreator(nullptr);
    CInitModules::Release();
}

void CShellNeighbours::ReleaseThumbsAndPools() {
    CLoadThumbMgr::Release();
    GeneralEffectPool::Release();
    MaskEffectPool::Release();
}

int CShellNeighbours::RunClosePrompt() {
    return CCloseVirtualCameraDlg::ConfirmExit() ? IDOK : IDCANCEL;
}

bool CShellNeighbours::SoundModulesStarted() {
    return CInitModules::Exists() != 0 && CInitModules::Instance()->Started();
}

void CShellNeighbours::RefreshPlayerFlags() {
    ::RefreshPlayerFlags(SystemPrerequisiteProbe(), *UserSettings::Instance());
}

void CShellNeighbours::RunSelfCheck(HWND /*mainWnd*/) {
    (void)CAutoCheckDlg::ShowModal(true);
}

void CShellNeighbours::RunAboutBox() {
    CVexaAboutDlg about(nullptr);
    (void)about.DoModal();
}
