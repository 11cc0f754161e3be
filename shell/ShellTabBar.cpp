// The default tab bar of the main window: the real CRightMenuDlg with the right-hand panel inside, and the
// panel's and the download threads' neighbours that the shell answers while the bar lives.
#include <memory>
#include <utility>
#include <vector>

#include "core/LiveWindow.h"
#include "core/Logger.h"
#include "lyrics/LyricMgr.h"
#include "lyrictools/SearchLrcDlg.h"
#include "platform/mfc/CWnd.h"
#include "platform/ui/WindowState.h"
#include "rightpanel/EffectPreview.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/RightMenuDlg.h"
#include "rightpanel/RightNeighbours.h"
#include "shell/ShellLyricTools.h"
#include "shell/ShellNeighbours.h"
#include "shell/ShellOnlineNeighbours.h"
#include "shell/ShellPlaybackNeighbours.h"
#include "shell/VexaDlg.h"
#include "webpages/PreviewDlg.h"

namespace {

// The bar's close button is the render panel's song-list button, which the shell's neighbours reach.
class ShellRightNeighbours : public IRightNeighbours {
public:
    explicit ShellRightNeighbours(IShellNeighbours& shell) : m_shell(shell) {}
    void OnBtnKtvListB() override { m_shell.OnBtnKtvListB(); }
    void SetAdEffectDisabled(int disabled) override {
        if (CVexaDlg::Exists()) CVexaDlg::Instance()->SetAdEffectDisabled(disabled);
    }

    bool LyricSearchExists() override { return LiveWindow<CSearchLrcDlg>() != nullptr; }
    void CloseLyricSearch() override {
        if (!CSearchLrcDlg::Exists()) return;
        if (CSearchLrcDlg::Instance()->m_hWnd != nullptr) CSearchLrcDlg::Instance()->DestroyWindow();
        CSearchLrcDlg::Release();
    }
    void OpenLyricSearch(HWND parent, const LyricSearchRequest* song, int flag, bool showAgain) override {
        CSearchLrcDlg* search = CSearchLrcDlg::Instance();
        const bool made = search->m_hWnd == nullptr;
        if (made && !search->Create(CWnd::FromHandle(parent))) {
            LOG_AT(LOG_ERROR, "The lyric search window could not be created.");
            CSearchLrcDlg::Release();
            return;
        }
        if (song != nullptr)
            search->SetSongAndSearch(song->title, song->singer, song->fileName, song->reply, flag);
        if (made)
            search->ShowWindow(SW_SHOW);
        else if (showAgain)
            search->ShowWindow(SW_SHOWNORMAL);
    }

private:
    IShellNeighbours& m_shell;
};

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

std::unique_ptr<ShellRightNeighbours>& Installed() {
    static std::unique_ptr<ShellRightNeighbours> installed;
    return installed;
}

// The panel's media playback and song feeds reach the worker, the render panel, the desktop lyrics and the
// frame passes through these while the bar lives.
std::unique_ptr<CShellSongFeedNeighbours>& InstalledFeeds() {
    static std::unique_ptr<CShellSongFeedNeighbours> installed;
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

void UninstallOnlineNeighbours() {
    if (InstalledOnline() && &OnlineNeighbours::Get() == InstalledOnline().get())
        OnlineNeighbours::Install(nullptr);
    // A download thread may have just taken the installed object and still be asking it: it is kept (a few
    // bytes for each tab bar the process makes) rather than freed under that thread.
    static std::vector<std::unique_ptr<CShellOnlineNeighbours>> retired;
    if (InstalledOnline()) retired.push_back(std::move(InstalledOnline()));
}

}  // namespace

HWND IShellNeighbours::CreateTabBar(HWND owner) {
    if (!Installed()) {
        Installed() = std::make_unique<ShellRightNeighbours>(*this);
        RightNeighbours::Install(Installed().get());
        EffectPreviewNeighbours::Install(&EffectPreview());
    }
    if (!InstalledFeeds()) {
        InstalledFeeds() = std::make_unique<CShellSongFeedNeighbours>(*this);
        SongFeedNeighbours::Install(InstalledFeeds().get());
    }
    CRightMenuDlg* bar = CRightMenuDlg::Instance(CWnd::FromHandle(owner));
    if (bar->m_hWnd == nullptr && !bar->Create(IDD_RIGHT_MENU, CWnd::FromHandle(owner))) {
        LOG_AT(LOG_ERROR, "The tab bar window could not be created.");
        DestroyTabBar();
        return nullptr;
    }
    InstallOnlineNeighbours(owner);
    if (CRightDlg::Exists()) shell::InstallLyricWindows(CRightDlg::Instance()->m_hWnd, bar->m_hWnd);
    return bar->m_hWnd;
}

void IShellNeighbours::DestroyTabBar() {
    // Before the panel closes its stop event.
    UninstallOnlineNeighbours();
    shell::RemoveLyricWindows();
    if (CRightMenuDlg::Exists()) {
        CRightMenuDlg::Instance()->DestroyWindow();
        CRightMenuDlg::Release();
    }
    if (Installed() && &RightNeighbours::Get() == Installed().get()) RightNeighbours::Install(nullptr);
    if (&EffectPreviewNeighbours::Window() == &EffectPreview()) EffectPreviewNeighbours::Install(nullptr);
    Installed().reset();
    if (InstalledFeeds() && &SongFeedNeighbours::Get() == InstalledFeeds().get())
        SongFeedNeighbours::Install(nullptr);
    InstalledFeeds().reset();
}
