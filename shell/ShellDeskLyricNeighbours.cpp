#include "shell/ShellDeskLyricNeighbours.h"

#include "core/LiveWindow.h"
#include "core/UserSettings.h"
#include "karaoke/SongFeeds.h"
#include "karaoke/SongSession.h"
#include "lyrictools/LyricsToolbar.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"
#include "renderpanel/RenderDlg.h"
#include "shell/MainDlgMessages.h"

void CShellDeskLyricNeighbours::RequestClose() {
    // The window asks from inside its own menu handler, so the render panel destroys it only once the
    // message comes round.
    if (CRenderDlg* panel = LiveWindow<CRenderDlg>()) panel->PostMessage(WM_USER_CLOSE_DESKTOP_LYRICS, 0, 0);
}

int CShellDeskLyricNeighbours::GetLyricShowType() {
    return UserSettings::Instance()->GetLyricShowType() == 2 ? 2 : 1;
}

void CShellDeskLyricNeighbours::SetLyricShowType(int type) {
    const int shown = type == 2 ? 2 : 1;
    // The feeds draw the lyrics over the video from their own copy; the settings keep it for the next start.
    if (m_session.IsRunning()) m_session.Feeds().SetShowType(shown);
    UserSettings::Instance()->SetLyricShowType(shown);
}

int CShellDeskLyricNeighbours::GetTrackButtonState() {
    int state = 0;
    if (CRenderDlg* panel = LiveWindow<CRenderDlg>()) panel->GetTrackButtonState(&state, nullptr);
    return state;
}

bool CShellDeskLyricNeighbours::IsTrackButtonEnabled() {
    int enabled = 0;
    if (CRenderDlg* panel = LiveWindow<CRenderDlg>()) panel->GetTrackButtonState(nullptr, &enabled);
    return enabled != 0;
}

void CShellDeskLyricNeighbours::SetTrackButtonState(int state) {
    if (CRenderDlg* panel = LiveWindow<CRenderDlg>()) panel->SetTrackButtonState(state);
}

CString CShellDeskLyricNeighbours::GetDownloadLyricPath() {
    return UserSettings::Instance()->GetDownloadLyricPath();
}

void CShellDeskLyricNeighbours::PlayerCommand(DeskPlayerCommand command) {
    CRenderDlg* panel = LiveWindow<CRenderDlg>();
    if (panel == nullptr) return;
    const int id = command == DeskPlayerCommand::Previous ? ID_BT_LAST
                   : command == DeskPlayerCommand::Next   ? ID_BT_NEXT
                                                          : ID_BT_PLAY;
    panel->PostMessage(WM_COMMAND, static_cast<WPARAM>(id), 0);
}

void CShellDeskLyricNeighbours::ShowMainWindow() {
    if (m_main == nullptr || !::IsWindow(m_main)) return;
    ::SetForegroundWindow(m_main);
    ::SendMessage(m_main, WM_SYSCOMMAND, SC_RESTORE, 0);
}

void CShellDeskLyricNeighbours::OpenMoreSettings() {
    if (m_main != nullptr && ::IsWindow(m_main)) ::PostMessage(m_main, mainwnd::WM_USER_SHOW_SETTINGS, 0, 0);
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
