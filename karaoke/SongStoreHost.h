// What the song store needs of the panel that shows it: the question before songs are freed, the song list
// it empties and fills, the move-to menu, and the player's seams (whether a song plays, playing the next
// one). Every operation has a null default, so the store works, and is tested, without a panel. UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class ISongStoreHost {
public:
    virtual ~ISongStoreHost() = default;

    // The panel's message box with Yes and No (type 36); its answer (IDYES 6, IDNO 7). Without a panel
    // nobody is asked and the answer is No, which keeps every song.
    virtual int AskYesNo(const CString& /*text*/, const CString& /*caption*/) { return 7; }
    // The song list shows the playlist's songs from the store (and the empty-list hint when it has none).
    virtual void ShowPlaylist(const CString& /*name*/) {}
    // The song list loses its rows (a new or a deleted playlist).
    virtual void ClearSongList() {}
    // The playlist rows or the current playlist changed: the move-to menu and the playlist list follow.
    virtual void PlaylistsChanged() {}
    // True while the render panel plays a song.
    virtual bool IsSongPlaying() { return false; }
    // An information box (the 200-song limit, a duplicate song); nobody is asked without a panel.
    virtual void ShowMessage(const CString& /*text*/, const CString& /*caption*/, UINT /*type*/) {}
    // Starts the download of a stored library song (its key); false when it could not start, and the song
    // waits in state 2.
    virtual bool StartSongDownload(int /*key*/) { return false; }
    // The pending-download badge of the menu bar goes up by one.
    virtual void AddPendingDownload() {}
    // The song list received its first row: the render panel's player buttons come on.
    virtual void EnablePlayerButtons(int /*storeCount*/, bool /*local*/) {}
    // Starts the next song of the shown playlist after the current row (the first when there is none).
    virtual void PlayNextSong() {}
};
