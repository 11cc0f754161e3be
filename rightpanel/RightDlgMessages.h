// The messages the right-hand panel (CRightDlg) receives, by name and value, and the list of them that other
// processes may send it, which the panel registers for its own window class. Any thread.
#pragma once

#include <array>

#include "core/DownloadThread.h"
#include "interfaces/RightPanelMessages.h"
#include "lyrics/LyricMessages.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/WindowMessages.h"

namespace rightpanel {

constexpr UINT WM_USER_SELECT_CAMERA_PAGE = WM_USER + 1;     // wParam 1: camera source page
constexpr UINT WM_USER_SELECT_SLIDESHOW_PAGE = WM_USER + 2;  // slide-show source page
constexpr UINT WM_USER_MODE_EFFECTS = WM_USER + 3;
constexpr UINT WM_USER_MODE_SOURCES = WM_USER + 4;
constexpr UINT WM_USER_MODE_LIBRARY = WM_USER + 5;
constexpr UINT WM_USER_MODE_MYMUSIC = WM_USER + 6;
constexpr UINT WM_USER_MEDIA_MUTE = WM_USER + 7;  // wParam non-zero mutes
// +8 WM_USER_OPEN_EFFECT_SOURCE, from the effect pages (interfaces/RightPanelMessages.h)
constexpr UINT WM_USER_MEDIA_PLAY_ROW = WM_USER + 9;    // lParam a list control
constexpr UINT WM_USER_MEDIA_PLAY_MODE = WM_USER + 10;  // lParam play mode 65281 to 65285
constexpr UINT WM_USER_MEDIA_LISTS = WM_USER + 11;      // lParam a list control
// +12 WM_USER_SHOW_EFFECT_PREVIEW, from the effect pages (interfaces/RightPanelMessages.h)
constexpr UINT WM_USER_DELETE_OBJECT = WM_USER + 13;         // wParam a heap window object to delete
constexpr UINT WM_USER_PLAYLIST_EDITED = WM_USER + 14;       // wParam heap CString name
constexpr UINT WM_USER_CONFIRM_MIXER_CLOSED = WM_USER + 16;  // sent; result 1 keeps playing off
// +18 WM_USER_SWITCH_SOURCE, from the media control bar (interfaces/RightPanelMessages.h)
constexpr UINT WM_USER_SET_WAIT_PICTURE = WM_USER + 19;        // wParam wide picture path
constexpr UINT WM_USER_EXCHANGE_LOGIN_DONE = WM_USER + 20;     // wParam heap CString account
constexpr UINT WM_USER_PANEL_UNUSED_100 = WM_USER + 100;       // answered with 0
constexpr UINT WM_USER_ROWS_DRAGGED = WM_USER + 101;           // sent; drop row, dragged row
constexpr UINT WM_USER_EFFECT_DOWNLOAD = WM_USER + 800;        // sent; lParam download record
constexpr UINT WM_USER_EFFECT_DL_STATE_FIRST = WM_USER + 801;  // +801 to +804, sent
constexpr UINT WM_USER_EFFECT_DL_STATE_LAST = WM_USER + 804;
using ::WM_USER_DOWNLOAD_ERROR;         // +1152, a download thread's, answered with 0
using ::WM_USER_DOWNLOAD_PROGRESS;      // +1153, a download thread's, answered with 0
using ::WM_USER_LYRIC_DOWNLOAD_FAILED;  // +1154, the lyric manager's, answered with 0
// +1159, answered with 0; the song downloads' +1156 to +1158 go to the song session's window.
constexpr UINT WM_USER_SONG_DL_STATE_LAST = WM_USER + 1159;
constexpr UINT WM_USER_SEARCH_PICK = WM_USER + 1899;  // wParam heap CString
constexpr UINT WM_USER_EXTERNAL_EFFECT_USED = WM_USER + 1994;
constexpr UINT WM_USER_OPEN_MEDIA_SOURCE = WM_USER + 2001;
constexpr UINT WM_USER_OPEN_SLIDESHOW_SOURCE = WM_USER + 2002;
constexpr UINT WM_USER_SONG_LIST_REFRESH = WM_USER + 2060;  // posted by the panel to itself

// What other processes may send the panel: the three messages that no window of the program sends, which
// are there for outside programs (mute the media file, ask whether the mixer page keeps playing off, an
// effect used from outside). Everything else comes from the program's own windows and workers (source and
// page switches, download notices) and is refused from outside, as is
// every message that carries a pointer, a list control or a heap object.
constexpr std::array<UINT, 3> kAcceptedFromOutside = {
    WM_USER_MEDIA_MUTE,
    WM_USER_CONFIRM_MIXER_CLOSED,
    WM_USER_EXTERNAL_EFFECT_USED,
};

}  // namespace rightpanel
