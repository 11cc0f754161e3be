// The default tab bar of the main window: the real CRightMenuDlg with the right-hand panel inside, and the
// panel's and the download threads' neighbours that the shell answers while the bar lives.
#include <memory>
#include <utility>
#include <vector>

#include "core/LiveWindow.h"
#include "core/Logger.h"
#include "lyrics/LyricMgr.h"
#include "platform/mfc/CWnd.h"
#include "platform/sys/Sync.h"
#include "platform/ui/WindowState.h"
#include "rightpanel/EffectPreview.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/RightMenuDlg.h"
#include "rightpanel/RightNeighbours.h"
#include "shell/ShellLyricTools.h"
#include "shell/ShellNeighbours.h"
#include "shell/ShellOnlineNeighbours.h"
#include "shell/ShellPanelLinks.h"
#include "shell/ShellProgramNeighbours.h"
#include "shell/ShellRightNeighbours.h"
#include "shell/VexaDlg.h"
#include "webpages/PreviewDlg.h"

namespace {

void RetireOnlineNeighbours(IOnlineNeighbours* next);

// What the download threads see once the program is closing: a quit event that is set, and no panel to
// report to, no stop event and no folder to write into. It lives as long as the process (its event is
// never closed), since a download thread may still ask it while the process ends.
class CClosingOnlineNeighbours : public IOnlineNeighbours {
public:
    CClosingOnlineNeighbours() : m_quit(CreateEvent(nullptr, TRUE, TRUE, nullptr)) {}
    HWND GetRightPanelWnd() override { return nullptr; }
    HANDLE GetQuitEvent() override { return m_quit; }
    HANDLE GetDownloadStopEvent() override { return nullptr; }
    std::vector<CString> GetEffectDownloadFolders() override { return {}; }
    CString GetSongFolder() override { return CString(); }

private:
    const HANDLE m_quit;
};

CClosingOnlineNeighbours& ClosingOnline() {
    static CClosingOnlineNeighbours closing;
    return closing;
}

// The effect pages' web preview, run modally over the right-hand panel.
class ShellEffectPreview : public IEffectPreviewWindow {
public:
    void Show(HWND parent, const CString& title, const CString& url, int width, int height) override {
        CPreviewDlg preview(CWnd::FromHandle(parent), title, url, width, height);
        (void)preview.DoModal();
    }
};

ShellEffectPreview& EffectPreview() {
    static ShellEffectPreview preview;
    return preview;
}

// The windows around the right-hand panel, as the panel asks for them; at namespace scope, so that they
// outlive a panel still there when the program's statics go.
CShellPanelLinks g_panelLinks;

std::unique_ptr<CShellRightNeighbours>& Installed() {
    static std::unique_ptr<CShellRightNeighbours> installed;
    return installed;
}

std::unique_ptr<CShellOnlineNeighbours>& InstalledOnline() {
    static std::unique_ptr<CShellOnlineNeighbours> installed;
    return installed;
}

// The download threads learn the panel's window and stop event and the main window's quit event; without
// them song downloads would be refused (no song folder) and never stopped.
void InstallOnlineNeighbours(HWND owner) {
    if (InstalledOnline() || !CRightDlg::Exists() || CRightDlg::Instance()->m_hWnd == nullptr) return;
    CRightDlg* panel = CRightDlg::Instance();
    const HANDLE quit = CVexaDlg::Exists() && CVexaDlg::Instance()->m_hWnd == owner
                            ? CVexaDlg::Instance()->GetQuitEvent()
                            : nullptr;
    InstalledOnline() =
        std::make_unique<CShellOnlineNeighbours>(panel->m_hWnd, quit, panel->GetSongDownloadStopEvent());
    OnlineNeighbours::Install(InstalledOnline().get());
}

// Before the panel closes its stop event, the download threads are handed next (null: the null form).
void RetireOnlineNeighbours(IOnlineNeighbours* next) {
    if (InstalledOnline() == nullptr || &OnlineNeighbours::Get() == InstalledOnline().get())
        OnlineNeighbours::Install(next);
    // A download thread may have just taken the installed object and still be asking it: it is kept (a few
    // bytes for each tab bar the process makes) rather than freed under that thread.
    static std::vector<std::unique_ptr<CShellOnlineNeighbours>> retired;
    if (InstalledOnline()) retired.push_back(std::move(InstalledOnline()));
}

}  // namespace

void CShellRightNeighbours::SetQuitEvent() {
    if (CVexaDlg::Exists() && CVexaDlg::Instance()->GetQuitEvent() != nullptr)
        (void)SetEvent(CVexaDlg::Instance()->GetQuitEvent());
    RetireOnlineNeighbours(&ClosingOnline());
}

HWND CShellProgramNeighbours::CreateTabBar(HWND owner) {
    if (!Installed()) {
        Installed() = std::make_unique<CShellRightNeighbours>(Hosts());
        RightNeighbours::Install(Installed().get());
        EffectPreviewNeighbours::Install(&EffectPreview());
    }
    CRightMenuDlg* bar = CRightMenuDlg::Instance(CWnd::FromHandle(owner));
    bar->AttachPanelHosts(g_panelLinks.Hosts(m_panelParts, m_mediaSession), SongSession());
    if (bar->m_hWnd == nullptr && !bar->Create(IDD_RIGHT_MENU, CWnd::FromHandle(owner))) {
        LOG_AT(LOG_ERROR, "The tab bar window could not be created.");
        DestroyTabBar();
        return nullptr;
    }
    InstallOnlineNeighbours(owner);
    if (CRightDlg::Exists())
        shell::InstallLyricWindows(CRightDlg::Instance()->m_hWnd, bar->m_hWnd, SongPlayState(),
                                   SongSession());
    return bar->m_hWnd;
}

void CShellProgramNeighbours::DestroyTabBar() {
    shell::RemoveLyricWindows();
    if (CRightMenuDlg::Exists()) {
        // The bar's shut-down sets the quit event (SetQuitEvent above), which retires the download threads'
        // neighbours before the panel and its stop event go.
        CRightMenuDlg::Instance()->DestroyWindow();
        CRightMenuDlg::Release();
    }
    // A bar that never had its window set nothing; the threads see the null form.
    if (InstalledOnline()) RetireOnlineNeighbours(nullptr);
    if (Installed() && &RightNeighbours::Get() == Installed().get()) RightNeighbours::Install(nullptr);
    if (&EffectPreviewNeighbours::Window() == &EffectPreview()) EffectPreviewNeighbours::Install(nullptr);
    Installed().reset();
}
