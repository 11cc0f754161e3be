// CSongStore: the songs of the my-songs page and their playlists. The store owns one record per song in key
// order, which is the order of the songs in their playlists; keys are handed out from 0 upwards and never
// reused until the user changes. The playlist rows are kept in list order with the default playlist
// "默认列表" as row 0. Both survive in the user folder: the song-list file "HistoryKtvLst.dat" (CKtvLstFile)
// and the playlist names "KtvClass.dat" (UTF-8 lines ended by CR LF; a line that is not UTF-8 is read as
// GBK). Playlist names compare without case everywhere except when the rows are rebuilt from the songs. The
// current song refers to its record by key and is cleared when the record goes. UI thread.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "lyrics/SongInfo.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class ISongStoreHost;

inline constexpr wchar_t kDefaultPlaylist[] = L"\x9ED8\x8BA4\x5217\x8868";  // 默认列表
inline constexpr wchar_t kSongListFileName[] = L"HistoryKtvLst.dat";
inline constexpr wchar_t kPlaylistNamesFileName[] = L"KtvClass.dat";
constexpr int kMaxPlaylists = 50;
constexpr int kMaxPlaylistNameLength = 8;
// The kind of a tagged library text that another program handed over (CSongStore::AddToMySongs).
constexpr int kSongHandedOver = 2;
// A minute: often enough to tell a user who hands songs over from a browser that the playlist is full,
// rarely enough that a program sending song after song cannot keep the box up.
constexpr ULONGLONG kHandedOverFullBoxMs = 60000;

class CSongStore {
public:
    // Null host: the absent host (a store on its own, as tests make it).
    explicit CSongStore(ISongStoreHost* host = nullptr);
    ~CSongStore();
    CSongStore(const CSongStore&) = delete;
    CSongStore& operator=(const CSongStore&) = delete;

    // --- Files ---
    // The current user's song list: the settings' list path with its last "bin" element replaced by the user
    // folder; a file there whose name differs only in case is taken as it is.
    static CString SongListPath();
    // The list beside the executable that older installations left; read when the user has none.
    static CString OldSongListPath();
    // "<install root>/<user folder>/KtvClass.dat" (found without case as above); empty without a root.
    static CString PlaylistNamesPath();

    // The first showing of the page for the current user: reads the files, makes sure of the default row
    // and makes the default playlist current. Ready afterwards.
    void InitMySongs();
    // Reads both files once per user.
    void LoadSongLists();
    // Writes the song list (state 1 becomes 6), then the playlist names. False when the song list could not
    // be written; the old file then stays, and the user is told the first time. A list file that could not be
    // read and could not be kept aside is never written over.
    bool SaveSongLists();
    // Writes "KtvClass.dat" once the page is ready; an unwritable file is skipped.
    void SavePlaylistNames();
    // The change of user: frees every song and forgets the playlists and both flags.
    void ResetForUser();

    // --- Songs ---
    // Stores the record under the next key; returns the key.
    int AddSong(std::unique_ptr<SongInfo> song);
    // Frees the record; the current song is cleared when it was this one. False for an unknown key.
    bool RemoveSong(int key);
    // Exchanges the contents of two records (moving a song up or down); the current song follows its
    // contents.
    bool ExchangeSongs(int keyA, int keyB);
    SongInfo* GetSong(int key);
    // The keys of the songs of a playlist (without case), in store order.
    std::vector<int> SongsOf(const CString& playlist) const;
    const std::map<int, std::unique_ptr<SongInfo>>& GetSongs() const { return m_songs; }
    int GetNextKey() const { return m_nextKey; }

    void SetCurrentSong(int key) { m_currentSong = m_songs.count(key) != 0 ? key : -1; }
    int GetCurrentSongKey() const { return m_currentSong; }
    SongInfo* GetCurrentSong();

    // --- Adding songs (to the current playlist) ---
    enum class AddResult { Added, Ignored, Duplicate, Full };
    // kind 1: text is the path of a local file; any other kind: a tagged library text. Local songs are not
    // saved here (the callers save); a library song is stored, saved, counted as pending and its download
    // started while fewer than three run. A full playlist and a duplicate song give their messages, except
    // for songs that another program handed over (kind kSongHandedOver): such a program may send song after
    // song, and a box for each would keep one in front of the user. Their duplicates are only logged, and a
    // full playlist gives its box at most once in kHandedOverFullBoxMs (logged otherwise).
    AddResult AddToMySongs(const CString& text, int kind);
    // The files chosen in the add-local-songs dialog, in order; at the limit its message is shown and the
    // rest is left, unsaved until the next save. Otherwise the lists are saved. Returns how many were added.
    int AddLocalFiles(const std::vector<CString>& paths);
    // Dropped files: only when dropped on the song list and while the page shows the user's songs, the
    // accepted audio files are added (whole paths, any length). Nothing is saved here.
    int AddDroppedFiles(const std::vector<CString>& paths, bool onSongList, bool myMusicShown);
    // A download ended, freeing its slot.
    void DownloadEnded() {
        if (m_downloads > 0) --m_downloads;
    }
    int GetDownloadCount() const { return m_downloads; }
    // A download took a slot (the queue counts before it starts the download).
    void DownloadStarted() { ++m_downloads; }
    // Every download thread has ended: no slot is taken.
    void ResetDownloadCount() { m_downloads = 0; }

    // --- Playlists ---
    const std::vector<CString>& GetPlaylists() const { return m_playlists; }
    const CString& GetCurrentPlaylist() const { return m_currentPlaylist; }
    int GetSelectedPlaylist() const { return m_selected; }
    bool IsReady() const { return m_ready; }
    bool IsLoaded() const { return m_loaded; }
    // The row that holds name without regard to case; -1 when none.
    int FindPlaylist(const CString& name) const;

    // A click on a row: it becomes selected and current and the song list shows it.
    void SelectPlaylist(int row);
    // The row becomes selected and current without the song list following (songs dropped onto it).
    void MakePlaylistCurrent(int row) {
        if (row < 0 || row >= int(m_playlists.size())) return;
        m_selected = row;
        m_currentPlaylist = m_playlists[std::size_t(row)];
    }
    // "默认列表<n>" with the smallest free n in 1..49, appended as the current playlist while fewer than 50
    // exist; row 0 is given its default name back in every case. True when a playlist was made.
    bool NewPlaylist();
    // Shows the row's playlist and plays its first song, unless a song of that playlist plays already.
    void PlayPlaylist(int row);
    // Deletes the row's playlist (never row 0). One with songs is deleted, songs and all, only when the user
    // answers Yes to string 1015. Saves, then selects and shows the row that takes its place.
    void DeletePlaylist(int row);
    // Renames the row's playlist (never row 0) to the trimmed name cut to 8 characters; nothing for an empty
    // name or one another row holds. Its songs follow and the lists are saved. True when renamed.
    bool RenamePlaylist(int row, const CString& name);
    // The move-to menu: command id (row + 1) and text of every row below 50 other than the current playlist.
    std::vector<std::pair<int, CString>> MoveToMenuItems() const;

private:
    void ReadPlaylistNames(const CString& path);
    void RebuildPlaylistsFromSongs();
    // Keeps a song list the load could not take whole (kept songs read; -1: the file did not load) beside it
    // and tells the user.
    void KeepDamagedSongList(const CString& path, int kept);
    void ClearSongs();

    ISongStoreHost* m_host;
    std::map<int, std::unique_ptr<SongInfo>> m_songs;
    int m_nextKey = 0;
    int m_currentSong = -1;
    std::vector<CString> m_playlists;
    CString m_currentPlaylist = kDefaultPlaylist;
    int m_selected = 0;
    int m_downloads = 0;
    bool m_loaded = false;
    bool m_ready = false;
    // The list file that did not load whole and could not be kept aside: no save replaces it.
    CString m_protectedList;
    bool m_saveFailureTold = false;
    // When a song another program handed over last had the full-playlist box (tick count), if ever.
    bool m_handedOverFullTold = false;
    ULONGLONG m_handedOverFullAt = 0;
};
