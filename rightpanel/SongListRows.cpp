// The song list as the download queue and the downloads see it (ISongRowView): a download's progress and end
// reach the row that shows the song, and a state change reaches the row's copy, so that the next click on
// the row and the next rebuild agree with the store. UI thread.
#include "lyrics/SongInfo.h"
#include "rightpanel/SongListView.h"
#include "skin/SkinListCtrlEx.h"

namespace {

bool SameText(const CString& a, const CString& b) {
    return a.CompareNoCase(b) == 0;
}

}  // namespace

SongInfo* CSongListView::RowCopy(int row) {
    const SongInfo* shown = RowSong(row);
    if (shown == nullptr) return nullptr;
    for (const std::unique_ptr<SongInfo>& copy : m_rowCopies) {
        if (copy.get() == shown) return copy.get();
    }
    return nullptr;
}

void CSongListView::ShowRowStatus(int row, const CString& text) {
    (void)m_songs.SetItemText(row, SONG_COLUMN_STATE, text.GetString());
    m_songs.RedrawCell(row, SONG_COLUMN_STATE, FALSE, FALSE);
}

void CSongListView::SetRowStatus(const CString& media, const CString& text, int state) {
    if (m_songs.m_hWnd == nullptr) return;
    for (int row = 0; row < m_songs.GetItemCount(); ++row) {
        SongInfo* copy = RowCopy(row);
        if (copy == nullptr || copy->media != media) continue;
        ShowRowStatus(row, text);
        if (state >= 0) copy->state = state;
        return;
    }
}

void CSongListView::SetCurrentRowStatus(const CString& text) {
    if (RowSong(m_currentRow) != nullptr) ShowRowStatus(m_currentRow, text);
}

void CSongListView::SetRowState(const SongInfo& song) {
    if (m_songs.m_hWnd == nullptr) return;
    for (int row = 0; row < m_songs.GetItemCount(); ++row) {
        SongInfo* copy = RowCopy(row);
        if (copy != nullptr && SameText(copy->name, song.name) && SameText(copy->singer, song.singer) &&
            copy->flag == song.flag && copy->quality == song.quality) {
            copy->state = song.state;
            return;
        }
    }
}

void CSongListView::UpdatePlayingRow(const SongInfo& song) {
    if (SongInfo* copy = RowCopy(m_currentRow)) *copy = song;
}
