// Songs dragged from the song list onto a row of the playlist list. UI thread.
#include "core/StringTable.h"
#include "karaoke/SongAdding.h"
#include "karaoke/SongRecord.h"
#include "platform/controls/ListView.h"
#include "rightpanel/SongListView.h"
#include "skin/EditListCtrl.h"
#include "skin/SkinListCtrlEx.h"

namespace {

constexpr UINT IDS_PLAYLIST_FULL = 996;
constexpr UINT IDS_PROMPT = 637;

}  // namespace

// Moves each selected song by writing the target's name into its store record, and returns how
// many records were changed, or -1 when the row is no playlist row. A selected row without a
// matching store record is removed but not counted.
int CSongListView::DropSelectedSongsOn(int playlistRow) {
    if (m_playlists.m_hWnd == nullptr || playlistRow < 0 || playlistRow >= m_playlists.GetItemCount())
        return -1;
    const CString target = m_playlists.GetItemText(playlistRow, 0);
    int moved = 0;
    // DeleteRow takes the handled row out, so asking for the first selected row again finds the
    // next one without tracking shifted indexes.
    for (int row = FirstSelectedRow(); row >= 0; row = FirstSelectedRow()) {
        const SongInfo* copy = RowSong(row);
        SongInfo* record = nullptr;
        if (copy != nullptr) {
            for (const auto& [key, song] : m_store.GetSongs()) {
                if (IsSameSong(copy, song.get())) {
                    record = song.get();
                    break;
                }
            }
        }
        if (record != nullptr) {
            // Tested per song because each move fills the target further. On a full list the songs
            // already moved stay moved, and the rest keep their rows.
            if (int(m_store.SongsOf(target).size()) >= kMaxSongsPerPlaylist) {
                m_host.ShowMessage(LoadResString(IDS_PLAYLIST_FULL), LoadResString(IDS_PROMPT), 0);
                break;
            }
            // The current song is its store record, so it goes with it.
            record->list = target;
            ++moved;
        }
        // Deleting a row shifts the ones below it up: with the current row at 5, deleting row 2
        // makes it 4.
        if (m_currentRow == row) {
            m_currentRow = -1;
        } else if (m_currentRow > row) {
            --m_currentRow;
        }
        DeleteRow(row);
    }
    const int targetRow = m_store.FindPlaylist(target);
    m_store.MakePlaylistCurrent(targetRow >= 0 ? targetRow : playlistRow);
    (void)m_playlists.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    (void)m_playlists.SetItemState(playlistRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    (void)m_playlists.EnsureVisible(playlistRow, FALSE);
    RebuildMoveToMenu();
    RequestRefresh();
    return moved;
}
