// CShellDeskLyricNeighbours: what the desktop lyrics and their toolbar ask of the windows around them,
// answered from what the shell has. The render panel's vocal/accompaniment button is read and set on the
// panel, and its previous, play and next commands are posted to it; the close request reaches the render
// panel as its close message; "more settings" asks the main window for the settings on the desktop-lyrics
// page; the show type and the download folder come from the user settings, and a new show type also goes to
// the song session's lyrics over the video while the session runs; the lyric toolbar is made beside the
// window and released with it; the current song is a copy of the right-hand panel's while its window lives
// (ShellLyricTools.cpp).
// Installed by the render panel's answers while the window lives. UI thread.
#pragma once

#include "desklyrics/DeskLyricNeighbours.h"
#include "platform/base/WinTypes.h"

class CSongSession;

class CShellDeskLyricNeighbours : public IDeskLyricNeighbours {
public:
    // The main window's handle and the shell's song session, borrowed.
    CShellDeskLyricNeighbours(HWND mainWnd, CSongSession& session) : m_main(mainWnd), m_session(session) {}

    // Posts the close message to the render panel, which destroys the window after this call has returned.
    void RequestClose() override;
    bool GetCurrentSong(SongInfo& song) override;
    int GetLyricShowType() override;
    void SetLyricShowType(int type) override;
    int GetTrackButtonState() override;
    bool IsTrackButtonEnabled() override;
    void SetTrackButtonState(int state) override;
    CString GetDownloadLyricPath() override;
    // Posted to the render panel as its buttons' commands.
    void PlayerCommand(DeskPlayerCommand command) override;
    void ShowMainWindow() override;
    HWND GetMainWnd() override { return m_main; }
    void OpenMoreSettings() override;
    IDeskLyricToolbar* OpenToolbar(HWND lyrics) override;
    void CloseToolbar() override;

private:
    HWND m_main;
    CSongSession& m_session;
};
