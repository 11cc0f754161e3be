// The desktop lyrics' context menu (menu 389): its texts and grey states set from the neighbours before it
// shows, and what each command does. UI thread.
#pragma once

#include "platform/base/WinTypes.h"

class CMenu;
class CDesktopLyrics;

namespace desklyrics {

constexpr UINT IDR_DESK_LYRIC_MENU = 389;
constexpr UINT ID_DESK_CLOSE = 32801;
constexpr UINT ID_DESK_SHOW_TYPE = 32772;
constexpr UINT ID_DESK_TRACK = 32774;
constexpr UINT ID_DESK_BROWSE_LYRIC = 32802;
constexpr UINT ID_DESK_MORE_SETTINGS = 32804;
constexpr UINT ID_DESK_LINES = 32806;

// Sets the pop-up's texts and grey states for a window in the given line mode.
void PrepareMenu(CMenu& popup, bool doubleLine);
// Carries out a chosen command for the window.
void RunMenuCommand(UINT id, CDesktopLyrics& window);

}  // namespace desklyrics
