// What the main window still needs of the song's side of the program: the song's play state, the song's
// stop, the my-songs list and the two sessions (the song's and the media file's). The other roles it is
// handed are in CMainWindowHosts (shell/MainWindowHosts.h); the program's answers are CShellNeighbours
// (shell/ShellProgramNeighbours.h), which the main window makes unless it is given one. UI thread.
#pragma once

#include "platform/base/CString.h"

class CMediaSession;
class CSongPlayState;
class CSongSession;

class IShellNeighbours {
public:
    IShellNeighbours() = default;
    virtual ~IShellNeighbours() = default;
    IShellNeighbours(const IShellNeighbours&) = delete;
    IShellNeighbours& operator=(const IShellNeighbours&) = delete;

    // The song's play state: one model for the program, built with these neighbours and living as long as
    // they do, handed by reference to the render panel, the right-hand panel (its song player, worker and
    // feeds), the lyric tools and the login.
    virtual CSongPlayState& SongPlayState() = 0;
    // Stops the song and forgets the user's own stop.
    virtual void StopSong() = 0;
    virtual void AddToMySongs(const CString& text, int flag) = 0;
    // The song session over that play state: built with these neighbours and living as long as they do,
    // handed by reference to both panels (the tab bar hands it to the right-hand panel it makes, which lends
    // it its song lists while it lives); the lyric tools read its feeds.
    virtual CSongSession& SongSession() = 0;
    // The media session beside it, over the same play state: the render panel and its media bar drive it,
    // the right-hand panel hands it the media source page's lists.
    virtual CMediaSession& MediaSession() = 0;
};
