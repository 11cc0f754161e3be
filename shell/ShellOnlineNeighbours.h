// CShellOnlineNeighbours: what the download threads ask of the shell while the tab bar with the right-hand
// panel lives: the panel's window (the receiver of the download messages), the main window's quit event,
// the panel's song-download stop event, the program's effect folders and the song download folder of the
// user settings, so that song downloads are written there and nowhere else. The window and the events are
// taken when the tab bar is made and stay fixed; the shell uninstalls this before the panel and its event
// go. The getters may be called from any thread.
#pragma once

#include <vector>

#include "online/OnlineNeighbours.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CShellOnlineNeighbours : public IOnlineNeighbours {
public:
    // Borrowed handles; null ones stand for "none" (no panel, an event that never fires).
    CShellOnlineNeighbours(HWND panel, HANDLE quitEvent, HANDLE stopEvent)
        : m_panel(panel), m_quit(quitEvent), m_stop(stopEvent) {}

    HWND GetRightPanelWnd() override { return m_panel; }
    HANDLE GetQuitEvent() override { return m_quit; }
    HANDLE GetDownloadStopEvent() override { return m_stop; }
    std::vector<CString> GetEffectDownloadFolders() override;
    CString GetSongFolder() override;

private:
    const HWND m_panel;
    const HANDLE m_quit;
    const HANDLE m_stop;
};
