// The commands on the song rows and the playlist rows of the my-songs page (CSongListView).
#include <cstring>

#include "core/Paths.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "karaoke/SongAdding.h"
#include "karaoke/SongRecord.h"
#include "platform/controls/ListView.h"
#include "platform/sys/Files.h"
#include "platform/sys/GlobalMemory.h"
#include "platform/ui/Clipboard.h"
#include "rightpanel/SongListView.h"
#include "skin/EditListCtrl.h"
#include "skin/MenuEx.h"
#include "skin/SkinListCtrlEx.h"

namespace {

constexpr UINT IDS_PROMPT = 637;
constexpr UINT IDS_CLEAR_PLAYLIST = 824;
constexpr UINT IDS_DOWNLOADING_NO_DELETE = 4171;
constexpr UINT IDS_PLAYING_NO_DELETE = 4172;
constexpr UINT MB_ICONWARNING_TYPE = 48;
constexpr int IDYES_ANSWER = 6;
constexpr int kMaxMoveTargets = 50;

bool SameText(const CString& a, const CString& b) {
    return a.CompareNoCase(b) == 0;
}

// The same song as the row copy stands for, in the store's eyes: playlist, name, singer and media without
// case, and the quality.
bool SameRecord(const SongInfo& a, const SongInfo& b) {
    return SameText(a.list, b.list) && SameText(a.name, b.name) && SameText(a.singer, b.singer) &&
           SameText(a.media, b.media) && a.quality == b.quality;
}

// Leaves the media out, so two records can match that SameRecord tells apart; FindRecordByName
// takes a starting key to get past the first of them.
bool SameNamedRecord(const SongInfo& a, const SongInfo& b) {
    return SameText(a.list, b.list) && SameText(a.name, b.name) && SameText(a.singer, b.singer) &&
           a.quality == b.quality;
}

// A file name the trash should take: given and present.
bool Trash(HWND owner, const CString& path) {
    // Nothing to delete counts as success, so a song without a lyric or side file does not stop
    // DeleteSongFiles.
    if (path.IsEmpty() || !PathFileExists(path)) return true;
    return DeleteToRecycleBin(owner, path) != FALSE;
}

}  // namespace

CSongStore::AddResult CSongListView::AddToMySongs(const CString& text, int kind) {
    // The key the next record will get is read before the call, because the result says only that
    // a song was added, not which one.
    const int before = m_store.GetNextKey();
    const CSongStore::AddResult result = m_store.AddToMySongs(text, kind);
    if (result == CSongStore::AddResult::Added && m_store.IsReady()) {
        const SongInfo* added = m_store.GetSong(before);
        if (added != nullptr) AddSongRow(*added);
    }
    return result;
}

void CSongListView::OnAddLocalSongs() {
    (void)m_store.AddLocalFiles(m_host.ChooseAudioFiles());
    // The store stops at the limit without showing the songs it took; the rows follow the store in any case.
    ShowPlaylist(m_store.GetCurrentPlaylist());
    m_host.ArmEmptyListHint(50);
}

void CSongListView::OnDropFiles(const std::vector<CString>& paths, bool onSongList, bool myMusicShown) {
    (void)m_store.AddDroppedFiles(paths, onSongList, myMusicShown);
}

// Rows hold copies, not the store's records, so every change to a record first has to find its key
// this way; -1 means the store no longer has such a song.
int CSongListView::FindRecordOf(const SongInfo& copy) const {
    for (const auto& [key, song] : m_store.GetSongs()) {
        if (SameRecord(*song, copy)) return key;
    }
    return -1;
}

int CSongListView::FindRecordByName(const SongInfo& copy, int afterKey) const {
    for (const auto& [key, song] : m_store.GetSongs()) {
        // afterKey itself is left out, so passing the key of one match finds the next; -1 searches
        // the whole store.
        if (key > afterKey && SameNamedRecord(*song, copy)) return key;
    }
    return -1;
}

void CSongListView::PlayRow(int row) {
    if (RowSong(row) == nullptr) return;
    // Both questions come before m_pickedRow is set, so a refusal leaves the earlier pick as it
    // was. The song gate is not asked when the mixer question is refused.
    if (!m_host.ConfirmMixerClosed() || !m_host.IsSongGateOpen()) return;
    m_pickedRow = row;
    if (m_host.GetSongPlayerState() == SONG_PLAYER_STOPPED) {
        m_host.PlaySelectedSong(row);
    } else {
        m_host.RestartSong(row);
    }
}

void CSongListView::OnSongListClick(int row, int column) {
    if (RowSong(row) == nullptr) return;
    if (column == SONG_COLUMN_PLAY) {
        PlayRow(row);
    } else if (column == SONG_COLUMN_DELETE) {
        // Acts on every selected row, not just the clicked one, and leaves the files on disk.
        DeleteSelectedSongs(false);
    }
}

void CSongListView::OnSongListDblClk(int row, int column) {
    // The play and delete columns already act on a single click, so a double-click there must not
    // play the song as well.
    if (column >= SONG_COLUMN_PLAY) return;
    PlayRow(row);
}

void CSongListView::PlayMenuSong() {
    PlayRow(m_songs.GetSelectionMark());
}

void CSongListView::OnSongListRightClick(int row) {
    if (RowSong(row) == nullptr || !m_songMenu) return;
    RunSongMenuCommand(m_host.TrackMenu(*m_songMenu));
}

void CSongListView::RunSongMenuCommand(int command) {
    // Commands 1 to 50 are the move targets, counted from 1: command 3 means names[2]. A number
    // beyond the last playlist does nothing. The other menu commands reach the switch only if
    // their ids lie outside this range.
    if (command >= 1 && command <= kMaxMoveTargets) {
        const std::vector<CString>& names = m_store.GetPlaylists();
        if (command <= int(names.size())) MoveSelectedSongsTo(names[command - 1]);
        return;
    }
    switch (command) {
        case ID_SONG_MENU_PLAY:
            PlayMenuSong();
            break;
        case ID_SONG_MENU_DELETE:
            DeleteSelectedSongs(false);
            break;
        case ID_SONG_MENU_DELETE_FILES:
            DeleteSelectedSongs(true);
            break;
        case ID_SONG_MENU_FOLDER:
            OpenSongFolder();
            break;
        case ID_SONG_MENU_COPY_NAME:
            CopySongName();
            break;
        case ID_SONG_MENU_COPY_SINGER:
            CopySingerName();
            break;
        default:
            break;
    }
}

void CSongListView::MoveSelectedSongsTo(const CString& target) {
    // The first selected row is looked up afresh on each pass, because deleting a row shifts those
    // below it. The loop ends because each pass takes its selected row out of the list.
    for (int row = FirstSelectedRow(); row >= 0; row = FirstSelectedRow()) {
        const SongInfo* copy = RowSong(row);
        // The current song is the store's record, so it moves with it.
        if (copy != nullptr) {
            const int key = FindRecordOf(*copy);
            // Only the record's list name changes; the row then goes because the song no longer
            // belongs to the playlist on show.
            if (key >= 0) m_store.GetSong(key)->list = target;
        }
        // Keeps m_currentRow on the same song: with 5 current, deleting row 2 makes it 4, deleting
        // row 5 makes it -1, and deleting row 7 leaves it.
        if (m_currentRow == row) {
            m_currentRow = -1;
        } else if (m_currentRow > row) {
            --m_currentRow;
        }
        DeleteRow(row);
    }
    RequestRefresh();
}

void CSongListView::DeleteSelectedSongs(bool withFiles) {
    // The flag stays set until the last line, and the loop leaves by break, not return; an added
    // early return would have to clear it.
    SongListBusy().store(true);
    for (int row = FirstSelectedRow(); row >= 0; row = FirstSelectedRow()) {
        const SongInfo* found = RowSong(row);
        if (found == nullptr) {
            DeleteRow(row);
            continue;
        }
        // Copied by value, since its texts and state are still read after DeleteRow and after the
        // record has left the store.
        const SongInfo copy = *found;
        if (withFiles) {
            const SongInfo* current = m_store.GetCurrentSong();
            CString refusal;
            // Deleting with files is refused while a download is under way or was interrupted, and
            // also for the current song unless the player is stopped. Without files neither check
            // applies.
            if (copy.state == SONG_STATE_DOWNLOADING || copy.state == SONG_STATE_UNUSED ||
                copy.state == SONG_STATE_INTERRUPTED) {
                refusal = copy.name + L" : " + LoadResString(IDS_DOWNLOADING_NO_DELETE);
            } else if (current != nullptr && SameRecord(*current, copy) &&
                       m_host.GetSongPlayerState() != SONG_PLAYER_STOPPED) {
                refusal = copy.name + L":" + LoadResString(IDS_PLAYING_NO_DELETE);
            }
            if (!refusal.IsEmpty())
                m_host.ShowMessage(refusal, LoadResString(IDS_PROMPT), MB_ICONWARNING_TYPE);
            // One refusal or failed file deletion ends the whole command. This row is deselected,
            // songs handled before it stay deleted, and the remaining rows keep their selection.
            if (!refusal.IsEmpty() || !DeleteSongFiles(copy)) {
                (void)m_songs.SetItemState(row, 0, LVIS_SELECTED);
                break;
            }
            // The record and the row go only after the files have gone, so a song whose files
            // could not be deleted is still listed.
            RemoveSongFromStore(copy.list, copy.name, copy.singer, copy.media);
            DeleteRow(row);
            // Of the states that hold a pending download only waiting can get this far; a song in
            // download was refused above.
            if (copy.state == SONG_STATE_WAITING) m_host.DecreasePendingDownload();
        } else {
            RemoveSongFromStore(copy.list, copy.name, copy.singer, copy.media);
            DeleteRow(row);
            // A song taken out during its download ends that download in the store's count and in
            // the pending count, which makes room for the next queued one. A waiting song gives
            // back only its pending count.
            if (copy.state == SONG_STATE_DOWNLOADING || copy.state == SONG_STATE_UNUSED) {
                m_store.DownloadEnded();
                m_host.DecreasePendingDownload();
                m_host.StartNextQueuedDownload();
            } else if (copy.state == SONG_STATE_WAITING) {
                m_host.DecreasePendingDownload();
            }
        }
        if (m_currentRow == row) {
            m_currentRow = -1;
        } else if (row < m_currentRow) {
            --m_currentRow;
        }
    }
    if (m_songs.m_hWnd != nullptr && m_songs.GetItemCount() == 0) {
        // The number passed is that of all songs in the store, not of the playlist that has just
        // become empty.
        m_host.EnablePlayerButtons(int(m_store.GetSongs().size()), false);
        m_currentRow = -1;
    }
    if (m_currentRow >= 0) SelectRow(m_currentRow);
    if (m_songs.m_hWnd != nullptr) m_songs.Invalidate();
    (void)m_store.SaveSongLists();
    m_host.ArmEmptyListHint(50);
    if (m_songs.m_hWnd != nullptr) m_songs.UpdateVScroll();
    SongListBusy().store(false);
}

bool CSongListView::DeleteSongFiles(const SongInfo& song) {
    CString songFile;
    CString lyricFile;
    // Only a local song names its own files; a library song's texts came from elsewhere and name nothing but
    // its files in the download folders.
    if (song.state == SONG_STATE_LOCAL) {
        songFile = song.media;
        lyricFile = song.lyric;
    }
    // Reached by library songs, which left both paths empty, and by local songs whose own file is
    // gone. Both paths are then replaced by those of the download folders, the lyric's included.
    if (songFile.IsEmpty() || !PathFileExists(songFile)) {
        (void)MakeDownloadFilePath(song.tag, song.name, song.singer, song.media, song.flag, song.quality,
                                   &songFile);
        lyricFile = MakeSongLyricFilePath(song);
    }
    // The suffix is added to the full name: "a.mp3" has the side file "a.mp3.cfg". An empty song
    // path must stay empty, or ".cfg" alone would be taken for a file.
    const CString sideFile = songFile.IsEmpty() ? CString() : songFile + L".cfg";
    const HWND owner = m_host.GetOwnerWindow();
    // Stops at the first file that cannot be deleted; those before it are already in the recycle
    // bin.
    return Trash(owner, songFile) && Trash(owner, lyricFile) && Trash(owner, sideFile);
}

void CSongListView::RemoveSongFromStore(const CString& list, const CString& name, const CString& singer,
                                        const CString& media) {
    for (const auto& [key, song] : m_store.GetSongs()) {
        if (SameText(song->list, list) && SameText(song->name, name) && SameText(song->singer, singer) &&
            SameText(song->media, media)) {
            // The store clears the current song with its record.
            (void)m_store.RemoveSong(key);
            // The walk must end here, because RemoveSong has just changed the collection the loop
            // runs over.
            return;
        }
    }
}

void CSongListView::OnClearPlaylist() {
    if (m_songs.m_hWnd == nullptr || m_songs.GetItemCount() == 0) return;
    // The flag is up while the question is open too, and comes down whatever the answer.
    SongListBusy().store(true);
    if (m_host.AskYesNo(LoadResString(IDS_CLEAR_PLAYLIST), LoadResString(IDS_PROMPT)) == IDYES_ANSWER) {
        for (int row = 0; row < m_songs.GetItemCount(); ++row) {
            const SongInfo* copy = RowSong(row);
            // The records go while the rows still stand, since RowSong is what tells which songs
            // to remove; DeleteAllRows comes after.
            if (copy != nullptr) RemoveSongFromStore(copy->list, copy->name, copy->singer, copy->media);
        }
        DeleteAllRows();
        m_host.ResetPendingDownloads();
        // Every running download was of this playlist's songs or is forgotten with them.
        while (m_store.GetDownloadCount() > 0) m_store.DownloadEnded();
        m_currentRow = -1;
        (void)m_store.SaveSongLists();
        m_host.EnablePlayerButtons(int(m_store.GetSongs().size()), false);
        // The pending count was reset as a whole, although other playlists may still have songs
        // waiting. If 2 of 5 pending songs were in this playlist, the count drops to 0 and then 3
        // are added back.
        const int pending = CountPendingSongs();
        if (pending > 0) m_host.IncreasePendingDownloads(pending);
    }
    m_host.ArmEmptyListHint(50);
    SongListBusy().store(false);
}

void CSongListView::OnMoveSongUp() {
    MoveSelectedSong(true);
}

void CSongListView::OnMoveSongDown() {
    MoveSelectedSong(false);
}

void CSongListView::MoveSelectedSong(bool up) {
    const int row = FirstSelectedRow();
    const int other = up ? row - 1 : row + 1;
    const SongInfo* mine = RowSong(row);
    const SongInfo* neighbour = RowSong(other);
    // With nothing selected row is -1, and moving down makes other 0, which is a real row; testing
    // other alone would not catch that.
    if (row < 0 || other < 0 || mine == nullptr || neighbour == nullptr) return;
    // The store keeps the songs in the list's order: the upper of the two records is found first, the lower
    // after it.
    const SongInfo& upperSong = up ? *neighbour : *mine;
    const SongInfo& lowerSong = up ? *mine : *neighbour;
    const int upper = FindRecordByName(upperSong, -1);
    // The search starts behind the upper record's key, so two songs with equal names and quality
    // are not both resolved to the same record.
    const int lower = upper >= 0 ? FindRecordByName(lowerSong, upper) : -1;
    if (lower >= 0) (void)m_store.ExchangeSongs(upper, lower);
    const int moved = m_songs.MoveItem(row, up ? TRUE : FALSE);
    if (moved != -1) {
        // The two rows change places, so the current row follows whichever it was: moving row 3 up
        // turns a current 3 into 2 and a current 2 into 3.
        if (m_currentRow == row) {
            m_currentRow = moved;
        } else if (m_currentRow == moved) {
            m_currentRow = row;
        }
        (void)m_songs.SetItemState(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
        SelectRow(moved);
    }
    m_songs.UpdateVScroll();
}

void CSongListView::OnSongRowsDragged(int dropRow, int draggedRow) {
    const SongInfo* current = m_store.GetCurrentSong();
    m_currentRow = -1;
    for (int row = 0; current != nullptr && row < m_songs.GetItemCount(); ++row) {
        // The current row is found again by its song rather than worked out from the two
        // positions, and stays -1 when the current song is not in this playlist.
        if (IsSameSong(RowSong(row), current)) {
            m_currentRow = row;
            break;
        }
    }
    // The records of the playlist follow the rows: the one at position s moves to t and those between shift
    // by one towards s. Exchanging neighbours one after another does that, and the current song follows its
    // record through each exchange.
    const std::vector<int> keys = m_store.SongsOf(m_store.GetCurrentPlaylist());
    const int count = int(keys.size());
    // Positions outside the playlist leave the store's order as it is; equal positions pass but
    // run neither loop.
    if (draggedRow >= 0 && dropRow >= 0 && draggedRow < count && dropRow < count) {
        if (draggedRow < dropRow) {
            // Dragging position 1 to 3 in A B C D gives A C B D, then A C D B. The keys keep their
            // places and only the songs change, so the list read before the loop stays valid.
            for (int i = draggedRow; i < dropRow; ++i) (void)m_store.ExchangeSongs(keys[i], keys[i + 1]);
        } else {
            // Dragging position 3 to 1 in A B C D gives A B D C, then A D B C.
            for (int i = draggedRow; i > dropRow; --i) (void)m_store.ExchangeSongs(keys[i], keys[i - 1]);
        }
    }
    (void)m_store.SaveSongLists();
}

void CSongListView::OpenSongFolder() {
    const SongInfo* copy = RowSong(m_songs.GetSelectionMark());
    CString path;
    if (copy != nullptr && GetSongFilePath(copy, &path)) m_host.ShowSongInFolder(path);
}

void CSongListView::CopySongText(int kind) {
    const SongInfo* copy = RowSong(m_songs.GetSelectionMark());
    // The clipboard is opened last, so a missing song returns without holding it. From here on
    // there must be no return before CloseClipboard, or other programs could not open the
    // clipboard.
    if (copy == nullptr || !OpenClipboard(nullptr)) return;
    (void)EmptyClipboard();
    CString text = kind == 0 ? copy->name : copy->singer;
    // A song named after its file loses the extension: "Song.mp3" is copied as "Song". Other names
    // keep their dots, and a singer's name is never cut.
    if (kind == 0 && IsAcceptedAudioFile(text)) text = text.Left(text.ReverseFind(L'.'));
    if (!text.IsEmpty()) {
        // Counts the terminating zero, which CF_UNICODETEXT needs: a text of 3 characters takes 4
        // times sizeof(wchar_t) bytes.
        const std::size_t bytes = (std::size_t(text.GetLength()) + 1) * sizeof(wchar_t);
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
        if (block != nullptr) {
            void* target = GlobalLock(block);
            if (target != nullptr) {
                std::memcpy(target, text.GetString(), bytes);
                (void)GlobalUnlock(block);
                // Once the clipboard accepts the block the system owns it, so it is freed here
                // only after a refusal.
                if (SetClipboardData(CF_UNICODETEXT, block) == nullptr) (void)GlobalFree(block);
            } else {
                (void)GlobalFree(block);
            }
        }
    }
    (void)CloseClipboard();
}

void CSongListView::OnPlaylistClick(int row) {
    if (row < 0 || !m_songMenu) return;
    m_store.SelectPlaylist(row);
    RequestRefresh();
    RebuildMoveToMenu();
}

void CSongListView::OnPlaylistRightClick(int row) {
    if (!m_songMenu || !m_playlistMenu) return;
    const UINT enabledPlay = row >= 0 ? MF_ENABLED : MF_GRAYED;
    // Row 0, the first playlist, can be played but neither deleted nor renamed; off the rows only
    // the command for a new playlist stays enabled.
    const UINT enabledEdit = row > 0 ? MF_ENABLED : MF_GRAYED;
    (void)m_playlistMenu->EnableMenuItem(ID_PLAYLIST_MENU_PLAY, MF_BYCOMMAND | enabledPlay);
    (void)m_playlistMenu->EnableMenuItem(ID_PLAYLIST_MENU_NEW, MF_BYCOMMAND | MF_ENABLED);
    (void)m_playlistMenu->EnableMenuItem(ID_PLAYLIST_MENU_DELETE, MF_BYCOMMAND | enabledEdit);
    (void)m_playlistMenu->EnableMenuItem(ID_PLAYLIST_MENU_RENAME, MF_BYCOMMAND | enabledEdit);
    const std::vector<CString>& names = m_store.GetPlaylists();
    // The playlist under the mouse is selected before the menu opens, so the songs on show are
    // those the command is about; the current one needs no refresh.
    if (row >= 0 && row < int(names.size()) && !SameText(names[row], m_store.GetCurrentPlaylist())) {
        m_store.SelectPlaylist(row);
        RequestRefresh();
    }
    RunPlaylistCommand(static_cast<UINT>(m_host.TrackMenu(*m_playlistMenu)));
}

void CSongListView::RunPlaylistCommand(UINT command) {
    // Without a list window the store's own selection stands in, so play, new and delete work
    // without the control; rename needs its editor and does nothing then.
    const int sel =
        m_playlists.m_hWnd != nullptr ? m_playlists.GetSelectionMark() : m_store.GetSelectedPlaylist();
    switch (command) {
        case ID_PLAYLIST_MENU_PLAY:
            m_store.PlayPlaylist(sel);
            break;
        case ID_PLAYLIST_MENU_NEW:
            (void)m_store.NewPlaylist();
            FillPlaylistRows();
            break;
        case ID_PLAYLIST_MENU_DELETE:
            m_store.DeletePlaylist(sel);
            break;
        case ID_PLAYLIST_MENU_RENAME:
            // Repeats the menu's rule for the first playlist, so the command is ignored for it
            // however it arrives.
            if (sel > 0 && m_playlists.m_hWnd != nullptr) {
                // The editor ends when the list loses the focus, so the list takes it first.
                m_playlists.SetFocus();
                (void)m_playlists.EditLabel(sel);
            }
            break;
        default:
            break;
    }
}

void CSongListView::OnPlaylistEdited(const CString& name, bool renamed) {
    if (renamed) {
        // The name passed in is the new one, so the playlist to rename is found by the current
        // playlist's name, which is still the old one here.
        const int row = m_store.FindPlaylist(m_store.GetCurrentPlaylist());
        if (m_store.RenamePlaylist(row, name)) {
            // FindRecordOf and RemoveSongFromStore compare the list name, so row copies that kept
            // the old name would no longer match their records.
            for (const auto& copy : m_rowCopies) copy->list = m_store.GetCurrentPlaylist();
        } else {
            // The list control changed its row already; a refused name goes back.
            FillPlaylistRows();
        }
        return;
    }
    // Not a rename: the name is that of an existing playlist to select. An unknown name leaves the
    // selection alone, but the rows are refreshed either way.
    const int row = m_store.FindPlaylist(name);
    if (row >= 0) m_store.SelectPlaylist(row);
    RequestRefresh();
}
