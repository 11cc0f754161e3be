// What the desktop lyrics need of the parts built above them: the right-hand panel's current song and close
// request, the lyric show type, the render panel's vocal/accompaniment button and the lyric toolbar. The
// defaults stand for "absent": no song, no button, show type 1, nothing done. The shell installs its
// implementation and hands over the lyric toolbar. UI thread.
#pragma once

#include "desklyrics/DeskLyricToolbar.h"
#include "lyrics/SongInfo.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// The render panel's player commands the lyric toolbar gives.
enum class DeskPlayerCommand { Previous, PlayPause, Next };

class IDeskLyricNeighbours {
public:
    virtual ~IDeskLyricNeighbours() = default;

    // True with a copy of the right-hand panel's current song.
    virtual bool GetCurrentSong(SongInfo& /*song*/) { return false; }
    // Asks the right-hand panel to close the desktop lyrics at its next song tick.
    virtual void RequestClose() {}
    // 1 or 2, as the settings keep it; setting it also tells the right-hand panel.
    virtual int GetLyricShowType() { return 1; }
    virtual void SetLyricShowType(int /*type*/) {}
    // The render panel's vocal/accompaniment button: its state (0 vocal) and whether it is enabled.
    virtual int GetTrackButtonState() { return 0; }
    virtual bool IsTrackButtonEnabled() { return false; }
    // Sets the button (the window mirrors it on its toolbar).
    virtual void SetTrackButtonState(int /*state*/) {}
    // The lyric toolbar's "more settings".
    virtual void OpenMoreSettings() {}
    // Where downloaded lyrics are kept.
    virtual CString GetDownloadLyricPath() { return CString(); }
    // The render panel's previous, play/pause and next commands, as its own buttons give them.
    virtual void PlayerCommand(DeskPlayerCommand /*command*/) {}
    // Brings the main window back: restored and in front.
    virtual void ShowMainWindow() {}
    // The main window, which tells the outcome of a lyric report; null without one.
    virtual HWND GetMainWnd() { return nullptr; }
    // The lyric toolbar's window, made hidden with the desktop lyrics as its parent; null without one. The
    // pointer stays valid until CloseToolbar, which the window calls as it goes.
    virtual IDeskLyricToolbar* OpenToolbar(HWND /*lyrics*/) { return nullptr; }
    virtual void CloseToolbar() {}
};

namespace DeskLyricNeighbours {

// The installed implementation, or the defaults.
IDeskLyricNeighbours& Get();
// Installs (null: back to the defaults). The caller keeps ownership and uninstalls before destroying it.
void Install(IDeskLyricNeighbours* neighbours);

}  // namespace DeskLyricNeighbours
