// What the desktop lyrics need of the parts built above them: the right-hand panel's current song and close
// request, the lyric show type, the render panel's vocal/accompaniment button and the lyric toolbar. The
// shell installs its implementation before it makes the window and hands over the lyric toolbar; until then
// and after it the window sees them absent (no song, no button, show type 1, nothing done), and every kind
// of call that reaches them says so once in the error log. UI thread.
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
    virtual bool GetCurrentSong(SongInfo& song) = 0;
    // Asks the right-hand panel to close the desktop lyrics at its next song tick.
    virtual void RequestClose() = 0;
    // 1 or 2, as the settings keep it; setting it also tells the right-hand panel.
    virtual int GetLyricShowType() = 0;
    virtual void SetLyricShowType(int type) = 0;
    // The render panel's vocal/accompaniment button: its state (0 vocal) and whether it is enabled.
    virtual int GetTrackButtonState() = 0;
    virtual bool IsTrackButtonEnabled() = 0;
    // Sets the button (the window mirrors it on its toolbar).
    virtual void SetTrackButtonState(int state) = 0;
    // The lyric toolbar's "more settings".
    virtual void OpenMoreSettings() = 0;
    // Where downloaded lyrics are kept.
    virtual CString GetDownloadLyricPath() = 0;
    // The render panel's previous, play/pause and next commands, as its own buttons give them.
    virtual void PlayerCommand(DeskPlayerCommand command) = 0;
    // Brings the main window back: restored and in front.
    virtual void ShowMainWindow() = 0;
    // The main window, which tells the outcome of a lyric report; null without one.
    virtual HWND GetMainWnd() = 0;
    // The lyric toolbar's window, made hidden with the desktop lyrics as its parent; null without one. The
    // pointer stays valid until CloseToolbar, which the window calls as it goes.
    virtual IDeskLyricToolbar* OpenToolbar(HWND lyrics) = 0;
    virtual void CloseToolbar() = 0;
};

namespace DeskLyricNeighbours {

// The installed implementation, or the absent neighbours.
IDeskLyricNeighbours& Get();
// Installs (null: back to the absent neighbours). The caller keeps ownership and uninstalls before destroying
// it.
void Install(IDeskLyricNeighbours* neighbours);

}  // namespace DeskLyricNeighbours
