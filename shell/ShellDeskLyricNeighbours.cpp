#include "shell/ShellDeskLyricNeighbours.h"

#include "core/UserSettings.h"
#include "lyrictools/LyricsToolbar.h"
#include "renderpanel/RenderDlg.h"

namespace {

// The render panel while its window lives.
CRenderDlg* LiveRenderPanel() {
    return CRenderDlg::Exists() && CRenderDlg::Instance()->m_hWnd != nullptr ? CRenderDlg::Instance()
                                                                             : nullptr;
}

}  // namespace

void CShellDeskLyricNeighbours::RequestClose() {
    // The window asks from inside its own menu handler, so the render panel destroys it only once the
    // message comes round.
    if (CRenderDlg* panel = LiveRenderPanel()) panel->PostMessage(WM_USER_CLOSE_DESKTOP_LYRICS, 0, 0);
}

int CShellDeskLyricNeighbours::GetLyricShowType() {
    return UserSettings::Instance()->GetLyricShowType() == 2 ? 2 : 1;
}

void CShellDeskLyricNeighbours::SetLyricShowType(int type) {
    UserSettings::Instance()->SetLyricShowType(type == 2 ? 2 : 1);
}

int CShellDeskLyricNeighbours::GetTrackButtonState() {
    int state = 0;
    if (CRenderDlg* panel = LiveRenderPanel()) panel->GetTrackButtonState(&state, nullptr);
    return state;
}

bool CShellDeskLyricNeighbours::IsTrackButtonEnabled() {
    int enabled = 0;
    if (CRenderDlg* panel = LiveRenderPanel()) panel->GetTrackButtonState(nullptr, &enabled);
    return enabled != 0;
}

void CShellDeskLyricNeighbours::SetTrackButtonState(int state) {
    if (CRenderDlg* panel = LiveRenderPanel()) panel->SetTrackButtonState(state);
}

CString CShellDeskLyricNeighbours::GetDownloadLyricPath() {
    return UserSettings::Instance()->GetDownloadLyricPath();
}

IDeskLyricToolbar* CShellDeskLyricNeighbours::OpenToolbar(HWND lyrics) {
    CLyricsToolbar* toolbar = CLyricsToolbar::Instance();
    if (toolbar->m_hWnd == nullptr &&
        toolbar->Create(IDD_LYRICS_TOOLBAR, CWnd::FromHandle(lyrics)) == FALSE) {
        CLyricsToolbar::Release();
        return nullptr;
    }
    return toolbar;
}

void CShellDeskLyricNeighbours::CloseToolbar() {
    CLyricsToolbar::Release();
}
