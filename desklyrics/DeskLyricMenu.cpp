/*
 * Turns the neighbours' current state into menu texts and grey flags, and a chosen id back into
 * calls on the neighbours or the window. Nothing is stored between the two steps, so
 * RunMenuCommand reads the state again instead of relying on what the menu showed.
 */
#include "desklyrics/DeskLyricMenu.h"

#include "desklyrics/DeskLyricNeighbours.h"
#include "desklyrics/DesktopLyrics.h"
#include "desklyrics/LyricFileLocation.h"
#include "platform/mfc/CMenu.h"

namespace desklyrics {

void PrepareMenu(CMenu& popup, bool doubleLine) {
    IDeskLyricNeighbours& n = DeskLyricNeighbours::Get();
    SongInfo song;
    const bool hasSong = n.GetCurrentSong(song);
    popup.EnableMenuItem(ID_DESK_BROWSE_LYRIC, MF_BYCOMMAND | (hasSong ? MF_ENABLED : MF_GRAYED));
    // ModifyMenu replaces an item's state along with its text, so the grey flags of the items
    // changed here are set after it; the other way round they would be lost.
    popup.ModifyMenu(ID_DESK_LINES, MF_BYCOMMAND | MF_STRING, ID_DESK_LINES,
                     doubleLine ? L"单行歌词" : L"双行歌词");
    popup.ModifyMenu(ID_DESK_TRACK, MF_BYCOMMAND | MF_STRING, ID_DESK_TRACK,
                     n.GetTrackButtonState() == 0 ? L"切到伴唱" : L"切到原唱");
    popup.EnableMenuItem(ID_DESK_TRACK, MF_BYCOMMAND | (n.IsTrackButtonEnabled() ? MF_ENABLED : MF_GRAYED));
    // The text names what a click will do: at show type 2 it offers to show the window lyrics, and
    // choosing it sets type 1.
    popup.ModifyMenu(ID_DESK_SHOW_TYPE, MF_BYCOMMAND | MF_STRING, ID_DESK_SHOW_TYPE,
                     n.GetLyricShowType() == 2 ? L"显示窗口歌词" : L"关闭窗口歌词");
    // A scoring song keeps its own lyric view: neither the window lyrics nor the line mode may change.
    const UINT scoring = hasSong && song.quality == SONG_QUALITY_SCORING ? MF_GRAYED : MF_ENABLED;
    popup.EnableMenuItem(ID_DESK_SHOW_TYPE, MF_BYCOMMAND | scoring);
    popup.EnableMenuItem(ID_DESK_LINES, MF_BYCOMMAND | scoring);
}

void RunMenuCommand(UINT id, CDesktopLyrics& window) {
    IDeskLyricNeighbours& n = DeskLyricNeighbours::Get();
    switch (id) {
        case ID_DESK_CLOSE:
            n.RequestClose();
            break;
        case ID_DESK_SHOW_TYPE:
            n.SetLyricShowType(n.GetLyricShowType() == 2 ? 1 : 2);
            break;
        case ID_DESK_TRACK: {
            const int state = n.GetTrackButtonState() == 0 ? 1 : 0;
            n.SetTrackButtonState(state);
            // The neighbour's button and the window's own toolbar are set separately, so both need
            // the new state.
            window.Toolbar().SetTrackButton(state);
            break;
        }
        case ID_DESK_BROWSE_LYRIC: {
            SongInfo song;
            if (n.GetCurrentSong(song)) (void)ShowLyricFile(song, song.lyric, n.GetDownloadLyricPath());
            break;
        }
        case ID_DESK_MORE_SETTINGS:
            n.OpenMoreSettings();
            break;
        case ID_DESK_LINES:
            window.ToggleDoubleLine(1);
            break;
        default:
            break;
    }
}

}  // namespace desklyrics
