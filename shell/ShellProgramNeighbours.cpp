#include "shell/ShellProgramNeighbours.h"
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

CShellProgramNeighbours::CShellProgramNeighbours() = default;
CShellProgramNeighbours::~CShellProgramNeighbours() = default;

MachineIdentity CShellProgramNeighbours::GetMachineIdentity() {
    CGetHDSerial probe;
    return ReadMachineIdentity(probe);
}

bool CShellProgramNeighbours::RunHidden(const CString& path) {
    sys::ProcessStart start;
    start.program = path;
    start.hidden = true;
    HANDLE process = sys::StartProcess(start);
    if (process == nullptr) return false;
    CloseHandle(process);
    return true;
}

HWND CShellProgramNeighbours::CreateRenderPanel(HWND mainWnd, const RECT& place,
                                                const CRenderPanelHosts& hosts) {
    CShellProgramNeighbours::DestroyRenderPanel();
    m_frameLoop = std::make_unique<CFrameLoop>();
    if (!m_frameLoop->StartForPanel(GetModuleDir()))
        LOG_AT(LOG_ERROR, "The frame loop could not start its clock: the preview and the camera stay still.");
    CRenderDlg* panel =
        ::CreateRenderPanel(CWnd::FromHandle(mainWnd), place, m_frameLoop->Recording(), hosts);
    if (panel == nullptr) {
        LOG_AT(LOG_ERROR, "The render panel could not be made.");
        CShellProgramNeighbours::DestroyRenderPanel();
        return nullptr;
    }
    return panel->m_hWnd;
}

bool CShellProgramNeighbours::OpenMicSetup(int ask) {
    return CRenderDlg::Exists() && CRenderDlg::Instance()->OpenMicSetup(ask);
}

void CShellProgramNeighbours::SetKtvListButtonState(int state) {
    if (CRenderDlg::Exists()) CRenderDlg::Instance()->SetKtvListButtonState(state);
}

void CShellProgramNeighbours::ToggleKtvList() {
    if (CRenderDlg::Exists()) CRenderDlg::Instance()->ToggleKtvList();
}

void CShellProgramNeighbours::OnBtnKtvListB() {
    if (CRenderDlg::Exists()) CRenderDlg::Instance()->OnBtnKtvListB();
}

void CShellProgramNeighbours::CloseDesktopLyrics() {
    if (CRenderDlg* panel = LiveWindow<CRenderDlg>()) panel->SendMessage(WM_USER_CLOSE_DESKTOP_LYRICS, 0, 0);
}

void CShellProgramNeighbours::ReleaseVideoSources() {
    // The module panels leave the right-hand panel's layout before their modules go.
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->ReleaseSourcePanels(0);
    if (CMySourceCameraDll::Exists()) CMySourceCameraDll::Release();
    if (CMySourceLanternDll::Exists()) CMySourceLanternDll::Release();
    if (CMySourcePlayerDll::Exists()) CMySourcePlayerDll::Release();
    if (CMySourceVSCapDll::Exists()) CMySourceVSCapDll::Release();
    if (CMySourceImageDll::Exists()) CMySourceImageDll::Release();
}

void CShellProgramNeighbours::DestroyRenderPanel() {
    // The screen capture's panel lives in the render panel, and a window goes before its module's code.
    if (CMySourceVSCapDll::Exists()) CMySourceVSCapDll::Release();
    if (CRenderDlg::Exists()) {
        CRenderDlg::Instance()->DestroyWindow();
        CRenderDlg::Release();
    }
    if (m_frameLoop) m_frameLoop->Stop();
    m_frameLoop.reset();
}

bool CShellProgramNeighbours::ShowGuide(HWND owner, const RECT& area) {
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

void CShellProgramNeighbours::ReleaseGuide() {
    CGuideManualDlg::Release();
}

void CShellProgramNeighbours::AddToMySongs(const CString& text, int kind) {
    if (!CRightDlg::Exists() || CRightDlg::Instance()->m_hWnd == nullptr) {
        LOG_AT(LOG_WARNING, "The right-hand panel is not there; not added: %s", text.ToUtf8().c_str());
        return;
    }
    CRightDlg::Instance()->AddToMySongs(text, kind);
}

void CShellProgramNeighbours::ShowHelpPage(HWND mainWnd, const CString& url) {
    // The help page runs modally over the main window, captioned "帮助".
    CPreviewDlg help(CWnd::FromHandle(mainWnd), LoadResString(kHelpTitle), url, 510, 380);
    (void)help.DoModal();
}

void CShellProgramNeighbours::NavigateLibrary(const CString& url) {
    CKtvListDlg* library = LiveWindow<CKtvListDlg>();
    if (library == nullptr) {
        LOG_AT(LOG_WARNING, "The song library page is not there; not opened: %s", url.ToUtf8().c_str());
        return;
    }
    (void)library->Navigate(url);
}

void CShellProgramNeighbours::RunUpdater() {
    (void)StartUpdater(GetModuleDir(), installedVersion, UrlConfig::Global().UpdateURL, kUpdateReasonOnline);
}

void CShellProgramNeighbours::OnlineUpgrade() {
    (void)StartUpdater(GetModuleDir(), installedVersion, UrlConfig::Global().UpdateLatestVersiongURL,
                       kUpdateReasonMenu);
}

void CShellProgramNeighbours::PostUsageStatistics(const CString& form) {
    (void)PostStatisticsForm(ServiceServer::Statistics, kUsageStatisticsPath, form);
}

void CShellProgramNeighbours::PostViewedEffects(const CString& form) {
    (void)PostStatisticsForm(ServiceServer::EffectStatistics, kViewedEffectsPath, form);
}

void CShellProgramNeighbours::SetEffectPoolsClosing() {
    if (GeneralEffectPool::Exists()) GeneralEffectPool::Instance()->SetClosing();
}

void CShellProgramNeighbours::StopThumbnailLoader() {
    if (CLoadThumbMgr::Exists()) CLoadThumbMgr::Instance()->Stop();
}

void CShellProgramNeighbours::ClearEffectPools() {
    if (GeneralEffectPool::Exists()) GeneralEffectPool::Instance()->Clear();
    if (MaskEffectPool::Exists()) MaskEffectPool::Instance()->Clear();
}

void CShellProgramNeighbours::StopScrollLinks() {
    if (!CScrollLinkMgr::Exists()) return;
    CScrollLinkMgr::Instance()->Stop();
    CScrollLinkMgr::Release();
}

void CShellProgramNeighbours::ReleaseSoundModules() {
    // The panels keep their converters until they go, after the module was unloaded: withdrawing the creator
    // gives the module's objects back while its code is still there.
    InstallConvertObjectCreator(nullptr);
    CInitModules::Release();
}

void CShellProgramNeighbours::ReleaseThumbsAndPools() {
    CLoadThumbMgr::Release();
    GeneralEffectPool::Release();
    MaskEffectPool::Release();
}

int CShellProgramNeighbours::RunClosePrompt() {
    return CCloseVirtualCameraDlg::ConfirmExit() ? IDOK : IDCANCEL;
}

bool CShellProgramNeighbours::SoundModulesStarted() {
    return CInitModules::Exists() != 0 && CInitModules::Instance()->Started();
}

void CShellProgramNeighbours::RefreshPlayerFlags() {
    ::RefreshPlayerFlags(SystemPrerequisiteProbe(), *UserSettings::Instance());
}

void CShellProgramNeighbours::RunSelfCheck(HWND /*mainWnd*/) {
    (void)CAutoCheckDlg::ShowModal(true);
}

void CShellProgramNeighbours::RunAboutBox() {
    CVexaAboutDlg about(nullptr);
    (void)about.DoModal();
}
