// What the lyric manager needs of parts of the program that are built above it or later: the song
// session's window, the right-hand panel's current song, the tab bar's window, the star-MTV flag, the online
// lyric lookup and the skinned message box. The application shell installs its implementation while the tab
// bar lives; until then and after it the manager sees them absent: no panel, no tab bar, flag 0, an empty
// lookup reply, and message texts written to the error log, so that no failure goes unseen.
//
// Threads: the manager calls these from its worker thread and from the UI thread, so an implementation must
// not touch windows directly: it reads values kept for other threads and posts to the UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class ILyricNeighbours {
public:
    virtual ~ILyricNeighbours() = default;

    // The song session's window, which takes the lyric results (lyrics/LyricMessages.h); null without one.
    virtual HWND GetSongSessionWnd() = 0;
    virtual HWND GetTabBarWnd() = 0;
    // True when the panel has a current song; then its associated-lyric field and media path.
    virtual bool GetCurrentSong(CString& associatedLyric, CString& mediaPath) = 0;
    // Non-zero while the playing song's source tag is "#roziVUV".
    virtual int IsStarMtvPlaying() = 0;
    // Posts "SongName", "SingName" and "FileName" (form-encoded by the implementation) to the lyric lookup
    // page "getLrcPath.aspx" of the configured lookup host and returns the reply. Empty when no host is
    // configured or the post fails; answered tells whether the host answered at all (false too without a
    // host). Blocks the calling thread (the manager's worker) for the post.
    virtual CString PostLyricLookup(const CString& title, const CString& singer, const CString& fileName,
                                    bool& answered) = 0;
    // Shows a message box with an OK button over owner. Called from the worker: the implementation hands the
    // texts to the UI thread and returns at once, never waiting for the user.
    virtual void ShowMessageBox(HWND owner, const CString& text, const CString& caption) = 0;
};

namespace LyricNeighbours {

// The installed implementation, or the absent neighbours.
ILyricNeighbours& Get();
// Installs (null: back to the absent neighbours). The caller keeps ownership and uninstalls before destroying
// it.
void Install(ILyricNeighbours* neighbours);

}  // namespace LyricNeighbours
