/*
 * Keeps the song list, the playlist list and their pop-up menus in step with the song store, which
 * calls back through PlaylistsChanged and ShowPlaylist. A row's item data points at a copy of the
 * store record owned by m_rowCopies, so a copy must outlive its row. RequestRefresh leads to
 * OnRefresh, which rebuilds the current playlist's rows from the store and marks the playing song.
 * InitMySongs has to run first, as it adds the columns and menus that the other methods fill.
 */
#include "rightpanel/SongListView.h"

#include <algorithm>

#include "core/Paths.h"
#include "core/StringTable.h"
#include "coreui/InterfaceFont.h"
#include "karaoke/SongRecord.h"
#include "platform/controls/ListView.h"
#include "platform/sys/Files.h"
#include "platform/ui/WindowState.h"
#include "skin/EditListCtrl.h"
#include "skin/MenuEx.h"
#include "skin/SkinListCtrlEx.h"

namespace {

constexpr UINT IDS_FAILED = 821;
constexpr UINT IDS_LOADING = 895;
constexpr UINT IDS_MISSING = 923;
constexpr UINT IDS_HD = 868;
constexpr UINT IDS_SCORING = 937;
constexpr UINT IDS_SUPER = 730;
constexpr UINT IDS_PLAY = 743;
constexpr UINT IDS_MOVE_TO = 4160;
constexpr UINT IDS_DELETE_ROWS = 4161;
constexpr UINT IDS_DELETE_ROWS_FILES = 4162;
constexpr UINT IDS_FILE_FOLDER = 4163;
constexpr UINT IDS_COPY_NAME = 4164;
constexpr UINT IDS_COPY_SINGER = 4165;
constexpr UINT IDS_PLAY_PLAYLIST = 4166;
constexpr UINT IDS_NEW_PLAYLIST = 4167;
constexpr UINT IDS_DELETE_PLAYLIST = 4168;
constexpr UINT IDS_RENAME_PLAYLIST = 4169;
constexpr UINT IDS_DELETE = 4170;
constexpr wchar_t kAccompaniment[] = L"\x4F34\x594F";  // 伴奏: no string of its own
// Both limits are in the units of CutToWidth, not in pixels or characters.
constexpr int kNameWidth = 26;
constexpr int kSingerWidth = 8;

bool SameText(const CString& a, const CString& b) {
    return a.CompareNoCase(b) == 0;
}

CString Picture(const wchar_t* name) {
    return GetSkinFolder() + L"/RightDlgRes/" + name;
}

}  // namespace

// One flag for the whole process, created on the first call. It is atomic, so code on another
// thread can read it while OnRefresh rebuilds the rows.
std::atomic<bool>& SongListBusy() {
    static std::atomic<bool> busy{false};
    return busy;
}

// Characters below 0xA0 count 1 and wider ones 2. With a limit of 8, four Chinese characters fit
// exactly; a fifth brings the width to 10, so the first four are kept and followed by "...". The
// dots are not counted, so a cut text can be wider than the limit.
CString CutToWidth(const CString& text, int limit) {
    int width = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t c = text[i];
        width += c < 0xA0 ? 1 : (static_cast<unsigned long>(c) > 0xFFFF ? 4 : 2);
        if (width > limit) return text.Left(i) + L"...";
    }
    return text;
}

// Returns a bare file name, which FillRowCells turns into a full path through Picture. An empty
// result means the cell gets no picture; QualityWord gives an empty tip for the same values.
const wchar_t* QualityPicture(int quality) {
    switch (quality) {
        case 2:
            return L"gaoqing.bmp";
        case 3:
            return L"ping.bmp";
        case 4:
            return L"banzhou.bmp";
        case 5:
        case 6:
            return L"super.bmp";
        default:
            return L"";
    }
}

CString QualityWord(int quality) {
    switch (quality) {
        case 2:
            return LoadResString(IDS_HD);
        case 3:
            return LoadResString(IDS_SCORING);
        case 4:
            return kAccompaniment;
        case 5:
        case 6:
            return LoadResString(IDS_SUPER);
        default:
            return CString();
    }
}

// The lists and the host are held by reference and must outlive this object; the destructor still
// uses the song list. The store gets this object so that it can report its changes back.
CSongListView::CSongListView(CSkinListCtrlEx& songs, CEditListCtrl& playlists, ISongListHost& host)
    : m_songs(songs), m_playlists(playlists), m_host(host), m_store(this) {}

CSongListView::~CSongListView() {
    // The move-to menu is the song menu's sub-menu; it is taken out first so that it is destroyed once.
    if (m_songMenu && m_songMenu->GetSafeHmenu() != nullptr && m_moveToMenu)
        (void)m_songMenu->RemoveMenu(1, MF_BYPOSITION);
    // The rows go while m_rowCopies still exists, since their item data points into it.
    if (m_songs.m_hWnd != nullptr) (void)m_songs.DeleteAllItems();
}

// Runs once, as a second pass would insert the columns again.
void CSongListView::SetUpLists() {
    if (m_listsSetUp) return;
    if (m_songs.m_hWnd != nullptr) {
        m_songs.ModifyStyle(LVS_SINGLESEL, 0);
        m_songs.SetExtendedStyle(m_songs.GetExtendedStyle() | LVS_EX_SUBITEMIMAGES);
        CRect full;
        m_songs.GetFullClientRect(&full);
        const int w = full.Width();
        // For a client width of 400 the columns are 20, 200, 80, 35 and 35, which leaves 30
        // unused.
        const int widths[5] = {20, w / 2, w / 4 - 20, w / 10 - 5, w / 10 - 5};
        for (int i = 0; i < 5; ++i) m_songs.InsertColumn(i, L"", LVCFMT_LEFT, widths[i]);
    }
    if (m_playlists.m_hWnd != nullptr) {
        m_playlists.SetExtendedStyle(m_playlists.GetExtendedStyle() | LVS_EX_FULLROWSELECT |
                                     LVS_EX_GRIDLINES);
        CRect full;
        m_playlists.GetFullClientRect(&full);
        // The first column of a list cannot be centred; the second one can, and stays alone.
        m_playlists.InsertColumn(0, L"", LVCFMT_CENTER, full.Width() - 20);
        m_playlists.InsertColumn(1, L"", LVCFMT_CENTER, full.Width() - 20);
        m_playlists.DeleteColumn(0);
        m_playlists.EnableDragReorder(FALSE);
    }
    m_listsSetUp = true;
}

// Each menu is built only if it does not exist yet, so repeated calls add no items.
void CSongListView::CreateMenus() {
    const HFONT font = GetInterfaceGdiFont();
    if (!m_songMenu) {
        // The move-to menu has to exist first, because its handle goes into the song menu as a
        // sub-menu.
        if (!m_moveToMenu) {
            m_moveToMenu = std::make_unique<CMenuEx>(80, 20, 30);
            (void)m_moveToMenu->CreatePopupMenu();
            m_moveToMenu->SetFont(font);
            RebuildMoveToMenu();
        }
        m_songMenu = std::make_unique<CMenuEx>(100, 20, 30);
        if (m_songMenu->CreatePopupMenu()) {
            m_songMenu->AppendMenu(MF_STRING, ID_SONG_MENU_PLAY, LoadResString(IDS_PLAY).GetString());
            // This must stay the second item: the destructor detaches the sub-menu by position 1.
            m_songMenu->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(m_moveToMenu->GetSafeHmenu()),
                                   LoadResString(IDS_MOVE_TO).GetString());
            m_songMenu->AppendMenu(MF_STRING, ID_SONG_MENU_DELETE,
                                   LoadResString(IDS_DELETE_ROWS).GetString());
            m_songMenu->AppendMenu(MF_STRING, ID_SONG_MENU_DELETE_FILES,
                                   LoadResString(IDS_DELETE_ROWS_FILES).GetString());
            m_songMenu->AppendMenu(MF_STRING, ID_SONG_MENU_FOLDER,
                                   LoadResString(IDS_FILE_FOLDER).GetString());
            m_songMenu->AppendMenu(MF_SEPARATOR);
            m_songMenu->AppendMenu(MF_STRING, ID_SONG_MENU_COPY_NAME,
                                   LoadResString(IDS_COPY_NAME).GetString());
            m_songMenu->AppendMenu(MF_STRING, ID_SONG_MENU_COPY_SINGER,
                                   LoadResString(IDS_COPY_SINGER).GetString());
            m_songMenu->SetFont(font);
            m_songMenu->ChangeToOwnerDraw(m_songMenu.get());
        }
    }
    if (!m_playlistMenu) {
        m_playlistMenu = std::make_unique<CMenuEx>(80, 20, 30);
        if (m_playlistMenu->CreatePopupMenu()) {
            const UINT items[4][2] = {{ID_PLAYLIST_MENU_PLAY, IDS_PLAY_PLAYLIST},
                                      {ID_PLAYLIST_MENU_NEW, IDS_NEW_PLAYLIST},
                                      {ID_PLAYLIST_MENU_DELETE, IDS_DELETE_PLAYLIST},
                                      {ID_PLAYLIST_MENU_RENAME, IDS_RENAME_PLAYLIST}};
            for (const auto& item : items)
                m_playlistMenu->AppendMenu(MF_STRING, item[0], LoadResString(item[1]).GetString());
            m_playlistMenu->SetFont(font);
            m_playlistMenu->ChangeToOwnerDraw(m_playlistMenu.get());
        }
    }
}

void CSongListView::InitMySongs() {
    // The columns must be there before the store loads, since its callbacks already insert rows.
    SetUpLists();
    if (!m_store.IsReady()) m_host.InitGradeModule();
    // The store reads both files, makes sure of the default row and makes it current; the lists follow
    // through PlaylistsChanged and ShowPlaylist.
    m_store.InitMySongs();
    // RebuildMoveToMenu does nothing until this has created the menu, so calls made during the
    // load may have had no effect; the next line fills it from the loaded playlists.
    CreateMenus();
    RebuildMoveToMenu();
    m_host.ResumePendingDownloads();
    RequestRefresh();
}

// The rows are dropped before the store is reset, and the playlist rows after it, so neither list
// keeps entries of the previous user.
void CSongListView::ResetForUser() {
    DeleteAllRows();
    m_currentRow = -1;
    m_store.ResetForUser();
    if (m_playlists.m_hWnd != nullptr) (void)m_playlists.DeleteAllItems();
}

void CSongListView::FillPlaylistRows() {
    if (m_playlists.m_hWnd == nullptr) return;
    const std::vector<CString>& names = m_store.GetPlaylists();
    // The rows are rebuilt only if the count or a name differs. The comparison is exact, so a
    // rename that changes only upper or lower case is shown too.
    bool same = m_playlists.GetItemCount() == int(names.size());
    for (int i = 0; same && i < int(names.size()); ++i) same = m_playlists.GetItemText(i, 0) == names[i];
    if (!same) {
        (void)m_playlists.DeleteAllItems();
        for (int i = 0; i < int(names.size()); ++i) (void)m_playlists.InsertItem(i, names[i].GetString());
    }
    // The selection follows the store even when the names are unchanged. An index outside the list
    // leaves the selection as it is.
    const int selected = m_store.GetSelectedPlaylist();
    if (selected >= 0 && selected < m_playlists.GetItemCount()) {
        (void)m_playlists.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        (void)m_playlists.SetItemState(selected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        (void)m_playlists.SetSelectionMark(selected);
        (void)m_playlists.EnsureVisible(selected, FALSE);
    }
}

void CSongListView::PlaylistsChanged() {
    FillPlaylistRows();
    RebuildMoveToMenu();
}

// Empties the menu and fills it from the store, keeping the same handle because the song menu
// refers to it.
void CSongListView::RebuildMoveToMenu() {
    if (!m_moveToMenu || m_moveToMenu->GetSafeHmenu() == nullptr) return;
    while (m_moveToMenu->GetMenuItemCount() > 0) (void)m_moveToMenu->DeleteMenu(0, MF_BYPOSITION);
    for (const auto& [id, name] : m_store.MoveToMenuItems())
        m_moveToMenu->AppendMenu(MF_STRING, static_cast<UINT_PTR>(id), name.GetString());
    // Needed after every rebuild, as the new items were appended as plain strings.
    m_moveToMenu->ChangeToOwnerDraw(m_moveToMenu.get());
}

void CSongListView::ClearSongList() {
    DeleteAllRows();
    if (m_songs.m_hWnd != nullptr) m_songs.ShowWindow(SW_HIDE);
    m_host.ArmEmptyListHint(50);
}

void CSongListView::PlayNextSong() {
    // The old row is forgotten before the host picks the next song.
    m_currentRow = -1;
    m_host.PlayNextSong();
}

// The rows go first, so that no row is left pointing at a freed copy.
void CSongListView::DeleteAllRows() {
    if (m_songs.m_hWnd != nullptr) (void)m_songs.DeleteAllItems();
    m_rowCopies.clear();
}

// Needs an existing row and window. The copy's address is read before the row goes, because
// afterwards the index belongs to the next row. The other copies stay where they are in memory, so
// the remaining rows' pointers hold.
void CSongListView::DeleteRow(int row) {
    const auto* copy = static_cast<const SongInfo*>(m_songs.GetItemData(row));
    (void)m_songs.DeleteItem(row);
    const auto owned = std::find_if(m_rowCopies.begin(), m_rowCopies.end(),
                                    [copy](const std::unique_ptr<SongInfo>& c) { return c.get() == copy; });
    if (owned != m_rowCopies.end()) m_rowCopies.erase(owned);
}

// Gives null for any index outside the list, which lets callers pass -1 or one past the end. The
// pointer is good only until the row is deleted or the list rebuilt.
const SongInfo* CSongListView::RowSong(int row) const {
    if (m_songs.m_hWnd == nullptr || row < 0 || row >= m_songs.GetItemCount()) return nullptr;
    return static_cast<const SongInfo*>(m_songs.GetItemData(row));
}

// Replaces all rows, so the selection and playing marks are lost; SelectPlayingSongRow sets them
// again after calling this.
void CSongListView::ShowPlaylist(const CString& name) {
    m_host.HideSongListControls();
    DeleteAllRows();
    for (const int key : m_store.SongsOf(name)) AppendRow(*m_store.GetSong(key));
    m_host.ArmEmptyListHint(20);
}

// A song of another playlist gets no row now; it appears when ShowPlaylist is called for its list.
void CSongListView::AddSongRow(const SongInfo& song) {
    if (SameText(song.list, m_store.GetCurrentPlaylist())) AppendRow(song);
}

void CSongListView::AppendRow(const SongInfo& song) {
    if (m_songs.m_hWnd == nullptr) return;
    const int row = m_songs.InsertItem(m_songs.GetItemCount(), L"");
    if (row < 0) return;
    // The copy is stored before the cells are filled, because FillRowCells puts its address into
    // the row. If the row could not be inserted, no copy is made.
    m_rowCopies.push_back(CloneSong(song));
    FillRowCells(row, *m_rowCopies.back());
}

// The copy must be one owned by m_rowCopies, never a temporary, since the row keeps its address.
void CSongListView::FillRowCells(int row, const SongInfo& copy) {
    m_songs.SetCell(row, SONG_COLUMN_NAME, CutToWidth(copy.name, kNameWidth).GetString(), TRUE,
                    Picture(L"PalyMusicState.bmp"), copy.name, 0, 0, 0);
    // Quality 4 gives banzhou.bmp in the skin's picture folder; quality 1 gives an empty name, so
    // the cell is set without a picture.
    const CString quality = QualityPicture(copy.quality);
    m_songs.SetCell(row, SONG_COLUMN_QUALITY, L"", quality.IsEmpty() ? FALSE : TRUE,
                    quality.IsEmpty() ? CString() : Picture(quality.GetString()), QualityWord(copy.quality),
                    0, 0, 0);
    m_songs.SetCell(row, SONG_COLUMN_PLAY, L"", TRUE, Picture(L"MusicSelectPlayPic.bmp"),
                    LoadResString(IDS_PLAY), 0, 0, 0);
    m_songs.SetCell(row, SONG_COLUMN_DELETE, L"", TRUE, Picture(L"deleteMusicPic.bmp"),
                    LoadResString(IDS_DELETE), 0, 0, 0);
    (void)m_songs.SetItemData(row, &copy);
    CString state;
    CString tip;
    // The order matters: a failed or pending song shows that state whether or not a file exists.
    // Only the others are looked up on disk, and show the shortened singer, with the full name as
    // tip, or the missing text.
    if (copy.state == SONG_STATE_FAILED) {
        state = LoadResString(IDS_FAILED);
    } else if (IsPendingDownload(copy.state)) {
        state = LoadResString(IDS_LOADING);
    } else if (GetSongFilePath(&copy, nullptr)) {
        state = CutToWidth(copy.singer, kSingerWidth);
        tip = copy.singer;
    } else {
        state = LoadResString(IDS_MISSING);
    }
    m_songs.SetCell(row, SONG_COLUMN_STATE, state.GetString(), FALSE, CString(), tip, 0, 0, 0);
}

// Requests made while one is pending are merged, so several changes in a row cost one rebuild.
void CSongListView::RequestRefresh() {
    if (m_refreshPending) return;
    // Without a window to post to, the rows are rebuilt at once: still on this thread.
    m_refreshPending = m_host.PostRefresh();
    if (!m_refreshPending) OnRefresh();
}

void CSongListView::OnRefresh() {
    // Cleared before the rebuild, so that a request arriving during it posts a new refresh instead
    // of being dropped.
    m_refreshPending = false;
    SongListBusy().store(true);
    SelectPlayingSongRow();
    SongListBusy().store(false);
}

void CSongListView::SelectPlayingSongRow() {
    // The rows are rebuilt first, so the search below runs on fresh copies of the store's records.
    ShowPlaylist(m_store.GetCurrentPlaylist());
    const SongInfo* current = m_store.GetCurrentSong();
    if (current == nullptr || !SameText(current->list, m_store.GetCurrentPlaylist())) return;
    const int rows = m_songs.GetItemCount();
    const int columns = std::max(m_songs.GetColumnCount(), SONG_COLUMN_DELETE + 1);
    // The row count stands for "not found". If no row matches, m_currentRow ends one past the last
    // row, where RowSong gives null.
    int found = rows;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) m_songs.SetCellPlaying(row, column, FALSE);
        const SongInfo* copy = RowSong(row);
        // The first match wins. The loop still goes on to the end so that the playing mark is
        // cleared on later rows, duplicates included.
        if (found != rows || copy == nullptr) continue;
        if (SameText(copy->list, current->list) && SameText(copy->name, current->name) &&
            SameText(copy->singer, current->singer) && SameText(copy->media, current->media) &&
            copy->quality == current->quality) {
            found = row;
            for (int column = 0; column < columns; ++column) m_songs.SetCellPlaying(row, column, TRUE);
            SelectRow(row);
        }
    }
    m_currentRow = found;
}

// Adds the row to the selection without clearing other selected rows.
void CSongListView::SelectRow(int row) {
    if (m_songs.m_hWnd == nullptr || row < 0 || row >= m_songs.GetItemCount()) return;
    (void)m_songs.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    (void)m_songs.SetSelectionMark(row);
    (void)m_songs.EnsureVisible(row, FALSE);
    m_songs.UpdateVScroll();
}

// Returns -1 when nothing is selected, which ends the loop in DropSelectedSongsOn.
int CSongListView::FirstSelectedRow() const {
    if (m_songs.m_hWnd == nullptr) return -1;
    return m_songs.GetNextItem(-1, LVNI_SELECTED);
}

// Counts over the whole store, not just the playlist on show.
int CSongListView::CountPendingSongs() const {
    int count = 0;
    for (const auto& [key, song] : m_store.GetSongs()) count += IsPendingDownload(song->state) ? 1 : 0;
    return count;
}
