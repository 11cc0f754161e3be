// CShellDeskLyricNeighbours: what the desktop lyrics ask of the windows around them, answered from what the
// shell has. The render panel's vocal/accompaniment button is read and set on the panel; the close request
// reaches the render panel as its close message; the show type and the download folder come from the user
// settings. The right-hand panel's current song and the lyric toolbar's "more settings" have no owner yet
// and keep their "absent" defaults. Installed by the render panel's answers while the window lives. UI
// thread.
#pragma once

#include "desklyrics/DeskLyricNeighbours.h"
#include "platform/base/WinTypes.h"

class CShellDeskLyricNeighbours : public IDeskLyricNeighbours {
public:
    // The main window's handle, borrowed.
    explicit CShellDeskLyricNeighbours(HWND mainWnd) : m_main(mainWnd) {}

    // Posts the close message to the render panel, which destroys the window after this call has returned.
    void RequestClose() override;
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
    IDeskLyricToolbar* OpenToolbar(HWND lyrics) override;
    void CloseToolbar() override;

private:
    HWND m_main;
};
