// The messages the render panel (CRenderDlg) receives from other windows, by name and value, and the list of
// them that other processes may send it. The panel and the shell both read the names from here; the panel's
// window registers the list for its class. Any thread.
#pragma once

#include <array>

#include "interfaces/RenderPanelMessages.h"
#include "interfaces/ScreenCaptureMessages.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/WindowMessages.h"

namespace renderpanel {

// The song's state as the song session tells the panel's listener, which posts it to the panel's own window
// (+1 to +4, +8, and +11 below).
constexpr UINT WM_USER_SONG_STARTED = WM_USER + 1;  // wParam below: started, or a progress tick
// WM_USER_SONG_STARTED's wParam: the song has just started, or it plays on (the 100 ms progress tick, whose
// first one after a pause shows the song playing again).
constexpr WPARAM kSongJustStarted = 1;
constexpr WPARAM kSongProgressTick = 0;
constexpr UINT WM_USER_SONG_OPENING = WM_USER + 2;
constexpr UINT WM_USER_SONG_STOPPED = WM_USER + 3;  // wParam 2: let the play mode choose the next song
constexpr UINT WM_USER_SONG_PAUSED = WM_USER + 4;
constexpr UINT WM_USER_ENABLE_PLAYER_BUTTONS = WM_USER + 6;  // wParam 1 enable, 0 disable
constexpr UINT WM_USER_ENABLE_SOURCE_BUTTON = WM_USER + 7;   // wParam 1 enables button 65378
constexpr UINT WM_USER_PLAY_STATE = WM_USER + 8;  // wParam the left-vocal flag, lParam the track mode 0 to 3
constexpr UINT WM_USER_PROGRESS_RESET = WM_USER + 10;
// wParam: a heap SongLengthInfo the handler frees; post it with PostSongLength (RenderDlg.h).
constexpr UINT WM_USER_SONG_LENGTH = WM_USER + 11;
constexpr UINT WM_USER_PLAY_ERROR = WM_USER + 12;  // wParam the error code
// +14 WM_USER_SHOW_MIC_TIP and +15 WM_USER_MIC_SETUP come from the microphone dialogs
// (interfaces/RenderPanelMessages.h).
// The screen capture: ended by itself, its clock started (lParam 1) or stopped, paused or resumed.
constexpr UINT WM_USER_CAPTURE_ENDED = WM_USER + 16;
static_assert(WM_USER_CAPTURE_ENDED == modules::WM_USER_SCREEN_CAPTURE_ENDED, "the capture module posts it");
constexpr UINT WM_USER_CAPTURE_CLOCK = WM_USER + 19;
constexpr UINT WM_USER_CAPTURE_CLOCK_PAUSE = WM_USER + 20;
constexpr UINT WM_USER_DESKTOP_LYRICS = WM_USER + 21;  // wParam 1 create, 0 hidden
// The camera's page is wanted on the right-hand panel; the camera button follows the camera.
constexpr UINT WM_USER_SHOW_CAMERA_PAGE = WM_USER + 22;
// Sent by the mixer before it plays or records: 1 when the open audio settings page may not be closed.
constexpr UINT WM_USER_MIXER_OPEN_PROMPT = WM_USER + 24;
// Sent when the right-hand panel closes the render panel's pop-ups (its recordings list is shown): a
// recording prompt still pending gets its turn.
constexpr UINT WM_USER_SHOW_RECORD_PROMPT = WM_USER + 25;
constexpr UINT WM_USER_HOTKEYS_CHANGED = WM_USER + 26;
constexpr UINT WM_USER_CLOSE_DESKTOP_LYRICS = WM_USER + 1991;

// What other processes may send the panel: nothing. Every message above comes from the program's own
// windows (the right-hand panel, the client audio channel, the microphone and settings dialogs).
constexpr std::array<UINT, 0> kAcceptedFromOutside = {};

}  // namespace renderpanel
