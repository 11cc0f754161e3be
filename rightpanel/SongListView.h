// CSongListView: the my-songs page's two lists over the song store. The playlist list (control 5000) shows
// one row per playlist with the default playlist as row 0; the song list (control 1220) shows the songs of
// the current playlist, one row per song with its quality mark, name, state or singer, a play and a delete
// picture. It owns the store (CSongStore) and answers the store's questions about the lists; what it needs of
// the panel and of the player and download parts goes through ISongListHost, which the panel answers. Each
// row owns a copy of its song's record, matched back to the store by its texts; the current song is the
// store's (it follows its record and is cleared when the record goes). The rows are rebuilt on the UI thread:
// a refresh asked for while one is pending is done once. UI thread.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "karaoke/SongRowView.h"
#include "karaoke/SongStore.h"
#include "karaoke/SongStoreHost.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CEditListCtrl;
class CMenu;
class CMenuEx;
class CSkinListCtrlEx;

// Set while the song rows are rebuilt, deleted or emptied; the download progress handler leaves the rows
// alone while it is set. Any thread.
std::atomic<bool>& SongListBusy();

// The song list's columns.
constexpr int SONG_COLUMN_QUALITY = 0;
constexpr int SONG_COLUMN_NAME = 1;
constexpr int SONG_COLUMN_STATE = 2;
constexpr int SONG_COLUMN_PLAY = 3;
constexpr int SONG_COLUMN_DELETE = 4;

// The song menu's commands; the move-to items are 1 to 50 (playlist row + 1).
constexpr UINT ID_SONG_MENU_PLAY = 65286;
constexpr UINT ID_SONG_MENU_DELETE = 65288;
constexpr UINT ID_SONG_MENU_DELETE_FILES = 65289;
constexpr UINT ID_SONG_MENU_FOLDER = 65290;
constexpr UINT ID_SONG_MENU_COPY_NAME = 65291;
constexpr UINT ID_SONG_MENU_COPY_SINGER = 65292;
// The playlist menu's commands.
constexpr UINT ID_PLAYLIST_MENU_PLAY = 65294;
constexpr UINT ID_PLAYLIST_MENU_NEW = 65295;
constexpr UINT ID_PLAYLIST_MENU_DELETE = 65296;
constexpr UINT ID_PLAYLIST_MENU_RENAME = 65297;

// The player state in which a click on a row's play picture starts the song rather than restarting.
constexpr int SONG_PLAYER_STOPPED = 1;

// The text cut to a width: a character below U+00A0 counts 1, any other 2 (4 outside the basic plane, as it
// takes two UTF-16 units); the text stops before the character that passes limit and gets "..." then. A text
// that never passes the limit stays whole.
CString CutToWidth(const CString& text, int limit);
// The picture of a quality mark in the skin's RightDlgRes folder ("gaoqing.bmp", ...), empty for none.
const wchar_t* QualityPicture(int quality);
// The quality word the row's tooltip shows, empty for none.
CString QualityWord(int quality);

// What the song lists need of the panel, the player and the download queue; the panel answers all of it
// (CRightDlg::PanelSongHost).
class ISongListHost {
public:
    virtual ~ISongListHost() = default;
    // What the store asks that the lists cannot answer themselves (see ISongStoreHost): the panel's yes-no
    // question and message box, whether the render panel plays, a library song's download and badge, the
    // player buttons, and the next song of the shown playlist.
    virtual int AskYesNo(const CString& text, const CString& caption) = 0;
    virtual void ShowMessage(const CString& text, const CString& caption, UINT type) = 0;
    virtual bool IsSongPlaying() = 0;
    virtual bool StartSongDownload(int key) = 0;
    virtual void AddPendingDownload() = 0;
    virtual void EnablePlayerButtons(int storeCount, bool local) = 0;
    virtual void PlayNextSong() = 0;

    // The player: the mixer question before a song plays, the gate that keeps a second start out while one is
    // prepared, whether the song player is stopped, and the two ways to play the picked row.
    virtual bool ConfirmMixerClosed() = 0;
    virtual bool IsSongGateOpen() = 0;
    virtual int GetSongPlayerState() = 0;
    virtual void PlaySelectedSong(int row) = 0;
    virtual void RestartSong(int row) = 0;
    // The pending-download badge of the menu bar and the queue's next start.
    virtual void DecreasePendingDownload() = 0;
    virtual void ResetPendingDownloads() = 0;
    virtual void IncreasePendingDownloads(int count) = 0;
    virtual void StartNextQueuedDownload() = 0;
    // The first showing of the page: the grade module starts once, and the downloads the last run left
    // waiting are taken up again.
    virtual void InitGradeModule() = 0;
    virtual void ResumePendingDownloads() = 0;
    // The panel: its song-list prompts hidden while the rows are rebuilt, the timer whose tick shows the list
    // or its empty-list hint, the posted refresh message, the menus shown at the cursor (the chosen command,
    // 0 when dismissed), the folder of a file opened on the desktop, and the window that owns the clipboard
    // and the trash's questions.
    virtual void HideSongListControls() = 0;
    virtual void ArmEmptyListHint(UINT milliseconds) = 0;
    virtual bool PostRefresh() = 0;
    virtual int TrackMenu(CMenu& menu) = 0;
    virtual void ShowSongInFolder(const CString& path) = 0;
    virtual HWND GetOwnerWindow() = 0;
    // The add-local-songs dialog (several audio files); empty when cancelled.
    virtual std::vector<CString> ChooseAudioFiles() = 0;
};

class CSongListView : private ISongStoreHost, public ISongRowView {
public:
    CSongListView(CSkinListCtrlEx& songs, CEditListCtrl& playlists, ISongListHost& host);
    ~CSongListView() override;
    CSongListView(const CSongListView&) = delete;
    CSongListView& operator=(const CSongListView&) = delete;

    CSongStore& Store() { return m_store; }

    // --- Rows (SongListView.cpp) ---
    // The first showing of the page for the current user: the lists' columns, both files, the default row,
    // the menus, the default playlist current and a refresh asked for.
    void InitMySongs();
    // The change of user: every row and record goes; the next showing reads the new user's files.
    void ResetForUser();
    // Rebuilds the song rows of the playlist (the store's records in key order) and marks the playing song.
    void ShowPlaylist(const CString& name) override;
    // Appends the song's row when it belongs to the current playlist.
    void AddSongRow(const SongInfo& song);
    // Asks for a rebuild of the rows on the UI thread; while one is pending a second request is dropped.
    void RequestRefresh();
    // The posted refresh: rebuilds the rows of the current playlist and marks the playing song.
    void OnRefresh();
    // The refresh itself.
    void SelectPlayingSongRow();
    // The move-to menu: one item per playlist other than the current one.
    void RebuildMoveToMenu();

    // --- Adding songs (SongCommands.cpp) ---
    // A local path (kind 1) or a tagged library text to the current playlist; the row follows when the page
    // is ready.
    CSongStore::AddResult AddToMySongs(const CString& text, int kind);
    // Command 65392: the chosen files, then the lists saved (unless the limit stopped them).
    void OnAddLocalSongs();
    // Files dropped on the panel: taken only on the song list and while the page shows the user's songs.
    void OnDropFiles(const std::vector<CString>& paths, bool onSongList, bool myMusicShown);

    // --- Commands (SongCommands.cpp) ---
    void OnSongListClick(int row, int column);
    // A double click plays the row, except on its play and delete pictures (the click has done their work).
    void OnSongListDblClk(int row, int column);
    void OnSongListRightClick(int row);
    void RunSongMenuCommand(int command);
    void PlayMenuSong();
    void MoveSelectedSongsTo(const CString& target);
    void DeleteSelectedSongs(bool withFiles);
    // Moves the song's file, lyric file and partial-download side file to the trash; false at the first
    // failure.
    bool DeleteSongFiles(const SongInfo& song);
    void RemoveSongFromStore(const CString& list, const CString& name, const CString& singer,
                             const CString& media);
    void OnClearPlaylist();
    void OnMoveSongUp();
    void OnMoveSongDown();
    // Swaps the selected song with the one above (up) or below it, in the list and in the store.
    void MoveSelectedSong(bool up);
    // After the list moved the dragged row s to the drop row t.
    void OnSongRowsDragged(int dropRow, int draggedRow);
    // Songs dragged from the song list onto a playlist row (SongDragDrop.cpp): the selected rows, first to
    // last, move their records to that playlist while it holds fewer than 200 songs; at the limit string 996
    // shows and the rows left stay, still selected. Every row taken leaves the list, even one whose record is
    // gone. The playlist becomes the current one and its row is selected; the rows follow at the next
    // refresh. Returns how many records moved; -1 for a row that is no playlist.
    int DropSelectedSongsOn(int playlistRow);
    void OpenSongFolder();
    // kind 0 the name (without an audio extension), 1 the singer, as CF_UNICODETEXT.
    void CopySongText(int kind);
    void CopySongName() { CopySongText(0); }
    void CopySingerName() { CopySongText(1); }

    // --- Playlists (SongCommands.cpp) ---
    void OnPlaylistClick(int row);
    void OnPlaylistRightClick(int row);
    void RunPlaylistCommand(UINT command);
    // The playlist list's name message: renamed (lParam 1) or Enter on a row (lParam 0).
    void OnPlaylistEdited(const CString& name, bool renamed);

    // What the panel and tests read.
    // The record copy a row owns; null for a bad row.
    const SongInfo* RowSong(int row) const;
    // The store key of the record a row's copy stands for; -1 for a bad row or none.
    int RowRecordKey(int row) const {
        const SongInfo* copy = RowSong(row);
        return copy != nullptr ? FindRecordOf(*copy) : -1;
    }
    int GetCurrentRow() const { return m_currentRow; }
    void SetCurrentRow(int row) { m_currentRow = row; }
    int GetPickedRow() const { return m_pickedRow; }
    CMenuEx* GetSongMenu() const { return m_songMenu.get(); }
    CMenuEx* GetMoveToMenu() const { return m_moveToMenu.get(); }
    CMenuEx* GetPlaylistMenu() const { return m_playlistMenu.get(); }
    bool IsRefreshPending() const { return m_refreshPending; }
    int CountPendingSongs() const;

    // --- The rows as the download queue sees them (SongListRows.cpp) ---
    // The rows are found by their copies' texts; the playing row is the current row.
    void SetRowStatus(const CString& media, const CString& text, int state) override;
    void SetCurrentRowStatus(const CString& text) override;
    void SetRowState(const SongInfo& song) override;
    bool IsListBusy() override { return SongListBusy().load(); }
    int GetPlayingRow() override { return m_currentRow; }
    void SetPlayingRow(int row) override { m_currentRow = row; }
    void UpdatePlayingRow(const SongInfo& song) override;

private:
    // ISongStoreHost: what the store asks; the lists' part is answered here, the rest goes to the host.
    int AskYesNo(const CString& text, const CString& caption) override {
        return m_host.AskYesNo(text, caption);
    }
    void ClearSongList() override;
    void PlaylistsChanged() override;
    bool IsSongPlaying() override { return m_host.IsSongPlaying(); }
    void ShowMessage(const CString& text, const CString& caption, UINT type) override {
        m_host.ShowMessage(text, caption, type);
    }
    bool StartSongDownload(int key) override { return m_host.StartSongDownload(key); }
    void AddPendingDownload() override { m_host.AddPendingDownload(); }
    void EnablePlayerButtons(int storeCount, bool local) override {
        m_host.EnablePlayerButtons(storeCount, local);
    }
    void PlayNextSong() override;

    void SetUpLists();
    void CreateMenus();
    void FillPlaylistRows();
    void AppendRow(const SongInfo& song);
    void FillRowCells(int row, const SongInfo& copy);
    void DeleteRow(int row);
    void DeleteAllRows();
    int FirstSelectedRow() const;
    void SelectRow(int row);
    void PlayRow(int row);
    // The store record a row's copy stands for: same playlist, name, singer and media (without case) and the
    // same quality; -1 when there is none.
    int FindRecordOf(const SongInfo& copy) const;
    // The key of the first record after afterKey with the copy's playlist, name and singer (without case)
    // and quality; -1 when none.
    int FindRecordByName(const SongInfo& copy, int afterKey) const;
    // The copy a row owns, to be changed; null for a bad row.
    SongInfo* RowCopy(int row);
    void ShowRowStatus(int row, const CString& text);

    CSkinListCtrlEx& m_songs;
    CEditListCtrl& m_playlists;
    ISongListHost& m_host;
    CSongStore m_store;
    // The row copies; a row's data points at its copy.
    std::vector<std::unique_ptr<SongInfo>> m_rowCopies;
    std::unique_ptr<CMenuEx> m_songMenu;
    std::unique_ptr<CMenuEx> m_moveToMenu;
    std::unique_ptr<CMenuEx> m_playlistMenu;
    int m_currentRow = -1;
    int m_pickedRow = -1;
    bool m_refreshPending = false;
    bool m_listsSetUp = false;
};
