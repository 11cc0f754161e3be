// The messages a source module's panel sends its parent, the right-hand panel, when the user starts something
// in it (sent on the UI thread). The numbers are the right panel's own; its message table checks them.
#pragma once

#include "platform/base/WinTypes.h"

namespace modules {

// wParam: the list (0 video material, 1 my recordings); lParam: the list's window. Sent once per list as the
// media panel makes it.
constexpr UINT WM_USER_PANEL_MEDIA_LISTS = 0x0400 + 11;
// lParam: the list window whose focused row is the file to play next.
constexpr UINT WM_USER_PANEL_MEDIA_PLAY_ROW = 0x0400 + 9;
// wParam: the source id that becomes the active source (2 slide show, 3 media file).
constexpr UINT WM_USER_PANEL_SWITCH_SOURCE = 0x0400 + 18;

// To the media panel, sent: lParam the wide path of a recording just saved, which joins my recordings at once
// (a list read before the recording was made would otherwise miss it until the next start).
constexpr UINT WM_USER_ADD_VIDEO = 0x0400 + 100;

constexpr int kPanelSourceSlideShow = 2;
constexpr int kPanelSourceMedia = 3;

// The media lists are report lists whose column 1 (zero width) holds each row's file path; a row without a
// path (the add item) is no file.
constexpr int kMediaListPathColumn = 1;

}  // namespace modules
