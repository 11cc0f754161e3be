// What the song store needs of the panel that shows it: the question before songs are freed, the song list
// it empties and fills, the move-to menu, and the player's seams (whether a song plays, playing the next
// one). The song lists answer it in the program; a store made without a host gets the absent host, which
// logs each call at Error and answers as if nobody were there (No to every question). UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class ISongStoreHost {
public:
    virtual ~ISongStoreHost() = default;

    // The panel's message box with Yes and No (type 36); its answer (IDYES 6, IDNO 7).
    virtual int AskYesNo(const CString& text, const CString& caption) = 0;
    // The song list shows the playlist's songs from the store (and the empty-list hint when it has none).
    virtual void ShowPlaylist(const CString& name) = 0;
    // The song list loses its rows (a new or a deleted playlist).
    virtual void ClearSongList() = 0;
    // The playlist rows or the current playlist changed: the move-to menu and the playlist list follow.
    virtual void PlaylistsChanged() = 0;
    // True while the render panel plays a song.
    virtual bool IsSongPlaying() = 0;
    // An information box (the 200-song limit, a duplicate song).
    virtual void ShowMessage(const CString& text, const CString& caption, UINT type) = 0;
    // Starts the download of a stored library song (its key); false when it could not start, and the song
    // waits in state 2.
    virtual bool StartSongDownload(int key) = 0;
    // The pending-download badge of the menu bar goes up by one.
    virtual void AddPendingDownload() = 0;
    // The song list received its first row: the render panel's player buttons come on.
    virtual void EnablePlayerButtons(int storeCount, bool local) = 0;
    // Starts the next song of the shown playlist after the current row (the first when there is none).
    virtual void PlayNextSong() = 0;
};
