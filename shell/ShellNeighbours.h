// What the main window still needs of the song's side of the program: the song's stop and the my-songs list
// (the play state and the two sessions it is handed by reference). The other roles it is
// handed are in CMainWindowHosts (shell/MainWindowHosts.h); the program's answers are CShellProgramNeighbours
// (shell/ShellProgramNeighbours.h), which the main window makes unless it is given one. UI thread.
#pragma once

#include "platform/base/CString.h"

class IShellNeighbours {
public:
    IShellNeighbours() = default;
    virtual ~IShellNeighbours() = default;
    IShellNeighbours(const IShellNeighbours&) = delete;
    IShellNeighbours& operator=(const IShellNeighbours&) = delete;

    // Stops the song and forgets the user's own stop.
    virtual void StopSong() = 0;
    // Adds a tagged song text to my songs (CRightDlg::AddToMySongs with this kind: kSongHandedOver for
    // one that another program handed over).
    virtual void AddToMySongs(const CString& text, int kind) = 0;
};
