/*
 * Holds the songs in a map by key and the playlists as a row of names, and carries both to and
 * from the user's files. A song belongs to a playlist only through the name in its list field, so
 * renaming or deleting a row also has to touch the songs. LoadSongLists fills the store once,
 * InitMySongs then opens the page and allows the names to be saved, and ResetForUser returns to
 * the start. Changes go to the store first and then mostly to the host, which shows lists, asks,
 * and starts songs and downloads.
 */
#include "karaoke/SongStore.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "core/AbsentNeighbour.h"
#include "core/Logger.h"
#include "core/Paths.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "karaoke/SongAdding.h"
#include "karaoke/SongRecord.h"
#include "karaoke/SongStoreHost.h"
#include "lyrics/KtvLstFile.h"
#include "lyrics/LyricFileName.h"
#include "platform/base/TextConv.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Files.h"

namespace {

constexpr UINT IDS_PROMPT = 637;
constexpr UINT IDS_PLAYLIST_HAS_SONGS = 1015;
constexpr UINT IDS_WARNING = 638;
constexpr UINT IDS_PLAYLIST_FULL = 996;
constexpr int IDYES_ANSWER = 6;
constexpr UINT MB_ICONINFORMATION_TYPE = 64;
constexpr UINT MB_ICONWARNING_TYPE = 0x30;
constexpr int kMaxRunningDownloads = 3;
constexpr UINT IDS_DUPLICATE_SONG = 4173;
// A line of the names file is read up to this many bytes; the rest of a longer line is dropped.
constexpr std::size_t kMaxNameLineBytes = 1023;

bool SameName(const CString& a, const CString& b) {
    return a.CompareNoCase(b) == 0;
}

// folder + "/" + name, or the entry of folder whose name equals name without case when the exact one does not
// exist; the name is never changed. Empty without a folder (settings not loaded), never a file at the root.
CString FindNoCase(const CString& folder, const wchar_t* name) {
    if (folder.IsEmpty()) return CString();
    const CString exact = folder + L"/" + name;
    if (PathFileExists(exact)) return exact;
    std::error_code error;
    // The loop uses the forms that report through error instead of throwing: a folder that is
    // missing or can't be read just ends the search.
    for (std::filesystem::directory_iterator it(std::filesystem::path(folder.ToUtf8()), error), end;
         !error && it != end; it.increment(error)) {
        const std::wstring found = text::Utf8ToWide(it->path().filename().string());
        if (text::EqualsNoCase(found, name)) return folder + L"/" + CString(found.c_str());
    }
    // Nothing matched: the exact path is returned although no such file exists, so that a save can
    // create it there. Callers that read test the path first.
    return exact;
}

CString DecodeNameLine(std::string line) {
    if (line.size() > kMaxNameLineBytes) line.resize(kMaxNameLineBytes);
    // UTF-8 is tried first because it can be checked; GBK is the fallback. A plain ASCII name
    // passes the check and reads the same either way.
    if (text::IsValidUtf8(line)) return CString(text::Utf8ToWide(line).c_str());
    return CString(text::GbkToWide(line).c_str());
}

// The host of a store made without one: no list shows it, nobody is asked (the answer No keeps every song),
// no download starts.
class CAbsentSongStoreHost final : public ISongStoreHost {
public:
    int AskYesNo(const CString&, const CString&) override {
        LogAbsentNeighbour("ISongStoreHost", "AskYesNo");
        // Must differ from IDYES_ANSWER (6), or DeletePlaylist would remove songs without anybody
        // having agreed.
        return 7;
    }
    void ShowPlaylist(const CString&) override { LogAbsentNeighbour("ISongStoreHost", "ShowPlaylist"); }
    void ClearSongList() override { LogAbsentNeighbour("ISongStoreHost", "ClearSongList"); }
    void PlaylistsChanged() override { LogAbsentNeighbour("ISongStoreHost", "PlaylistsChanged"); }
    bool IsSongPlaying() override {
        LogAbsentNeighbour("ISongStoreHost", "IsSongPlaying");
        return false;
    }
    void ShowMessage(const CString& text, const CString&, UINT) override {
        LOG_AT(LOG_ERROR, "Song store message with no panel to show it: %s", text.ToUtf8().c_str());
    }
    bool StartSongDownload(int) override {
        LogAbsentNeighbour("ISongStoreHost", "StartSongDownload");
        return false;
    }
    void AddPendingDownload() override { LogAbsentNeighbour("ISongStoreHost", "AddPendingDownload"); }
    void EnablePlayerButtons(int, bool) override {
        LogAbsentNeighbour("ISongStoreHost", "EnablePlayerButtons");
    }
    void PlayNextSong() override { LogAbsentNeighbour("ISongStoreHost", "PlayNextSong"); }
};

// One instance, made on first use, serves all stores without a host; it has no state to share.
ISongStoreHost& AbsentHost() {
    static CAbsentSongStoreHost absent;
    return absent;
}

}  // namespace

// m_host is never null after this, which is why the methods below call it unchecked.
CSongStore::CSongStore(ISongStoreHost* host) : m_host(host != nullptr ? host : &AbsentHost()) {}

CSongStore::~CSongStore() = default;

CString CSongStore::SongListPath() {
    // Only the folder of the settings' path counts; the file name is kSongListFileName whatever
    // the settings say.
    const CString listed = UserSettings::ReplaceBinFolder(UserSettings::Instance()->GetHistoryKtvLstPath(),
                                                          UserSettings::Instance()->GetUserFolderName());
    return FindNoCase(GetParentFolder(listed), kSongListFileName);
}

CString CSongStore::OldSongListPath() {
    return FindNoCase(GetParentFolder(UserSettings::Instance()->GetHistoryKtvLstPath()), kSongListFileName);
}

CString CSongStore::PlaylistNamesPath() {
    const CString root = GetRootPath();
    if (root.IsEmpty()) return CString();
    return FindNoCase(root + UserSettings::Instance()->GetUserFolderName(), kPlaylistNamesFileName);
}

// The reading may have happened already, when a library song was added before the page was shown;
// LoadSongLists then returns at once. The default row is added here for a names file with no
// lines. m_ready comes last, since SavePlaylistNames writes nothing until it is set.
void CSongStore::InitMySongs() {
    LoadSongLists();
    if (m_playlists.empty()) m_playlists.emplace_back(kDefaultPlaylist);
    m_selected = 0;
    m_currentPlaylist = kDefaultPlaylist;
    m_host->PlaylistsChanged();
    m_host->ShowPlaylist(m_currentPlaylist);
    m_ready = true;
}

void CSongStore::LoadSongLists() {
    // A second reading would store all the songs again under new keys.
    if (m_loaded) return;
    // The file object is shared by loading and saving, so it is emptied before use and again once
    // its entries are copied.
    CKtvLstFile* file = CKtvLstFile::Instance();
    file->Clear();
    CString path = SongListPath();
    // The older list is only a source: SaveSongLists writes to SongListPath, so the next save
    // gives the user a list of their own.
    if (!PathFileExists(path)) path = OldSongListPath();
    if (PathFileExists(path)) {
        if (file->Load(path) == 1) {
            for (const KtvLstEntry& entry : file->GetEntries()) {
                auto song = std::make_unique<SongInfo>(SongFromEntry(entry));
                ApplyLoadedSongRules(*song, m_currentPlaylist);
                AddSong(std::move(song));
            }
            if (file->IsDamaged()) KeepDamagedSongList(path, file->GetCount());
        } else {
            // A list that does not load at all is as damaged as one cut short: none of its songs was read.
            KeepDamagedSongList(path, -1);
        }
    }
    file->Clear();
    const CString namesPath = PlaylistNamesPath();
    if (!namesPath.IsEmpty()) CreateFolderTree(GetParentFolder(namesPath));
    if (namesPath.IsEmpty() || !PathFileExists(namesPath)) {
        // Works from m_songs, so the song list has to be read before the names.
        RebuildPlaylistsFromSongs();
    } else {
        ReadPlaylistNames(namesPath);
    }
    m_loaded = true;
}

void CSongStore::KeepDamagedSongList(const CString& path, int kept) {
    // The next save writes only the songs that were read: the whole file is kept beside it first, under a
    // name no save uses, and the user is told where. A file that cannot be copied is not saved over while
    // this user's lists are loaded.
    const std::string file = path.ToUtf8();
    std::string aside;
    // Tries file.damaged, then file.damaged.2, up to file.damaged.999, and takes the first name
    // that is free, so earlier kept copies stay. A failed copy ends the search with aside empty,
    // which is what marks the failure below.
    for (int n = 1; n < 1000 && aside.empty(); ++n) {
        const std::string name = file + ".damaged" + (n == 1 ? std::string() : "." + std::to_string(n));
        std::error_code ec;
        if (std::filesystem::exists(name, ec)) continue;
        std::filesystem::copy_file(file, name, ec);
        if (ec) break;
        aside = name;
    }
    if (aside.empty()) {
        LOG_AT(LOG_ERROR, "Song list <%s> is damaged and could not be kept aside; it is not saved over.",
               file.c_str());
        // SaveSongLists compares its target with this path and refuses to write when they are
        // equal. ResetForUser lifts the protection.
        m_protectedList = path;
    } else {
        LOG_AT(LOG_ERROR, "Song list <%s> is damaged: %d songs were read; the file is kept as <%s>.",
               file.c_str(), std::max(kept, 0), aside.c_str());
    }
    CString text;
    if (kept < 0) {
        text = L"歌曲列表文件无法读取,列表从空开始。";
    } else {
        text.Format(L"歌曲列表文件已损坏,只读出了 %d 首歌曲。", kept);
    }
    if (aside.empty()) {
        text += L"原文件无法另存,本次不会覆盖它:" + path + L"。";
    } else {
        text += L"原文件已另存为 " + CString(aside) + L"。";
    }
    m_host->ShowMessage(text, LoadResString(IDS_WARNING), MB_ICONWARNING_TYPE);
}

void CSongStore::RebuildPlaylistsFromSongs() {
    // The default playlist is row 0 whatever playlist the first song belongs to: row 0 is the one that can
    // be neither deleted nor renamed.
    m_playlists.assign(1, CString(kDefaultPlaylist));
    // Rows come in the order of the first song that names them. Songs with the lists "B", "" and
    // "b" give three rows: the default one, "B" and "b"; the second song is moved to the default
    // playlist.
    for (auto& [key, song] : m_songs) {
        if (song->list.IsEmpty()) song->list = kDefaultPlaylist;
        bool present = false;
        // Exact text here: names that differ in case make rows of their own, as the file had them.
        for (const CString& row : m_playlists) present = present || row == song->list;
        if (!present) m_playlists.push_back(song->list);
    }
}

void CSongStore::ReadPlaylistNames(const CString& path) {
    std::ifstream in(path.ToUtf8(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    m_playlists.clear();
    std::size_t start = 0;
    // Takes one line per turn, with or without CR, and also a last line that has no line end. For
    // "X\r\nRock\r\n" (9 bytes) the first turn ends at 2 and goes on at 3, the second ends at 8
    // and goes on at 9, which stops the loop: the closing line end makes no extra row. The rows
    // are the default playlist and "Rock".
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const std::size_t next = end == std::string::npos ? bytes.size() : end + 1;
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The first line stands for the default playlist whatever it says.
        m_playlists.push_back(m_playlists.empty() ? CString(kDefaultPlaylist)
                                                  : DecodeNameLine(std::move(line)));
        start = next;
    }
}

bool CSongStore::SaveSongLists() {
    CKtvLstFile* file = CKtvLstFile::Instance();
    file->Clear();
    // Entries go out in key order, so the next load hands out keys in the same order and the
    // playlists keep their sequence.
    for (auto& [key, song] : m_songs) AddSongEntry(*file, *song);
    const CString path = SongListPath();
    bool saved = false;
    // A refused save is only logged, as KeepDamagedSongList has told the user already. An empty
    // path (no folder known) writes nothing and gives no message. In both cases the result is
    // false, and the playlist names are still tried below.
    if (!path.IsEmpty() && path == m_protectedList) {
        LOG_AT(LOG_ERROR, "Song list <%s> is not saved: it could not be read and could not be kept aside.",
               path.ToUtf8().c_str());
    } else if (!path.IsEmpty()) {
        CreateFolderTree(GetParentFolder(path));
        saved = file->Save(path) == 1;
        if (!saved && !m_saveFailureTold) {
            // Once per user: every later save would fail alike, and the cause is in the log.
            m_saveFailureTold = true;
            m_host->ShowMessage(L"歌曲列表无法保存,原来的列表文件保持不变:" + path + L"。",
                                LoadResString(IDS_WARNING), MB_ICONWARNING_TYPE);
        }
    }
    file->Clear();
    SavePlaylistNames();
    return saved;
}

void CSongStore::SavePlaylistNames() {
    // Before InitMySongs has run, the rows may not be complete. A library song added that early
    // saves the song list and leaves the names file as it is.
    if (!m_ready) return;
    const CString path = PlaylistNamesPath();
    if (path.IsEmpty()) return;
    CreateFolderTree(GetParentFolder(path));
    std::string bytes;
    for (const CString& row : m_playlists) {
        bytes += text::WideToUtf8(row.view());
        bytes += "\r\n";
    }
    if (!WriteFileReplacing(path, std::vector<BYTE>(bytes.begin(), bytes.end()))) {
        LOG_AT(LOG_WARNING, "SavePlaylistNames: %s was not written", path.ToUtf8().c_str());
    }
}

void CSongStore::ResetForUser() {
    ClearSongs();
    // Keys start from 0 again, so a key kept from the previous user could now mean another song.
    // The download count isn't touched here; ResetDownloadCount does that.
    m_nextKey = 0;
    m_playlists.clear();
    m_currentPlaylist = kDefaultPlaylist;
    m_selected = 0;
    m_loaded = false;
    m_ready = false;
    m_protectedList.Empty();
    m_saveFailureTold = false;
    m_host->ClearSongList();
}

void CSongStore::ClearSongs() {
    m_songs.clear();
    m_currentSong = -1;
}

int CSongStore::AddSong(std::unique_ptr<SongInfo> song) {
    // Keys only grow, so a new song comes last in its playlist.
    const int key = m_nextKey++;
    m_songs.emplace(key, std::move(song));
    return key;
}

bool CSongStore::RemoveSong(int key) {
    // Erasing frees the record: a pointer got from GetSong for this key must not be used
    // afterwards.
    if (m_songs.erase(key) == 0) return false;
    if (m_currentSong == key) m_currentSong = -1;
    return true;
}

bool CSongStore::ExchangeSongs(int keyA, int keyB) {
    const auto a = m_songs.find(keyA);
    const auto b = m_songs.find(keyB);
    if (a == m_songs.end() || b == m_songs.end()) return false;
    // The owning pointers change places, not the records, so a SongInfo pointer stays valid but is
    // now found under the other key. With song 3 current, exchanging 3 and 5 makes 5 the current
    // key, and the same song stays current.
    std::swap(a->second, b->second);
    if (m_currentSong == keyA) {
        m_currentSong = keyB;
    } else if (m_currentSong == keyB) {
        m_currentSong = keyA;
    }
    return true;
}

SongInfo* CSongStore::GetSong(int key) {
    const auto it = m_songs.find(key);
    return it == m_songs.end() ? nullptr : it->second.get();
}

SongInfo* CSongStore::GetCurrentSong() {
    // With no current song the key is -1, which AddSong never hands out, so the lookup gives null.
    return GetSong(m_currentSong);
}

// Looks through the whole store on each call. The result is a copy of the keys, so a caller may
// remove songs while walking it.
std::vector<int> CSongStore::SongsOf(const CString& playlist) const {
    std::vector<int> keys;
    for (const auto& [key, song] : m_songs) {
        if (SameName(song->list, playlist)) keys.push_back(key);
    }
    return keys;
}

int CSongStore::FindPlaylist(const CString& name) const {
    for (std::size_t i = 0; i < m_playlists.size(); ++i) {
        if (SameName(m_playlists[i], name)) return int(i);
    }
    return -1;
}

void CSongStore::SelectPlaylist(int row) {
    if (row < 0 || row >= int(m_playlists.size())) return;
    m_selected = row;
    m_currentPlaylist = m_playlists[row];
    m_host->ShowPlaylist(m_currentPlaylist);
    m_host->PlaylistsChanged();
}

bool CSongStore::NewPlaylist() {
    const int count = int(m_playlists.size());
    CString candidate;
    // With the default row and the numbers 1 and 3 taken, j = 2 is the first free name. Names are
    // compared without case, as everywhere in FindPlaylist.
    for (int j = 1; j < kMaxPlaylists && candidate.IsEmpty(); ++j) {
        CString name;
        name.Format(L"%s%d", kDefaultPlaylist, j);
        if (FindPlaylist(name) < 0) candidate = name;
    }
    bool made = false;
    if (count > 0 && count < kMaxPlaylists && !candidate.IsEmpty()) {
        m_playlists.push_back(candidate);
        // The old count is the index of the row just appended: with 3 rows before, the new one is
        // row 3.
        m_selected = count;
        m_currentPlaylist = candidate;
        SavePlaylistNames();
        m_host->ClearSongList();
        m_host->PlaylistsChanged();
        made = true;
    }
    if (!m_playlists.empty() && !SameName(m_playlists[0], kDefaultPlaylist))
        m_playlists[0] = kDefaultPlaylist;
    return made;
}

void CSongStore::PlayPlaylist(int row) {
    if (row < 0 || row >= int(m_playlists.size())) return;
    const CString name = m_playlists[row];
    const SongInfo* playing = GetCurrentSong();
    // Returns before the selection changes, so a click on the playlist that is playing neither
    // restarts it nor switches the list shown.
    if (m_host->IsSongPlaying() && playing != nullptr && SameName(playing->list, name)) return;
    m_selected = row;
    m_currentPlaylist = name;
    m_host->ShowPlaylist(name);
    m_host->PlaylistsChanged();
    if (!SongsOf(name).empty()) {
        // Clearing the current song makes the host start from the top of the playlist instead of
        // after the song that was current. An empty playlist is shown, but the current song stays.
        m_currentSong = -1;
        m_host->PlayNextSong();
    }
}

void CSongStore::DeletePlaylist(int row) {
    if (row <= 0 || row >= int(m_playlists.size())) return;
    // Name and keys are copied first, because the row and the records they come from are about to
    // go.
    const CString name = m_playlists[row];
    const std::vector<int> keys = SongsOf(name);
    bool deleted = keys.empty();
    if (!deleted &&
        m_host->AskYesNo(LoadResString(IDS_PLAYLIST_HAS_SONGS), LoadResString(IDS_PROMPT)) == IDYES_ANSWER) {
        // The list shown is emptied before the records behind its rows are freed.
        if (SameName(name, m_currentPlaylist)) m_host->ClearSongList();
        // RemoveSong clears the current song when it belongs to the playlist.
        for (const int key : keys) RemoveSong(key);
        deleted = true;
    }
    if (deleted) m_playlists.erase(m_playlists.begin() + row);
    SaveSongLists();
    // The index now points at the row that followed the deleted one. Of 4 rows, deleting row 1
    // selects the former row 2; deleting row 3 leaves 3 rows, so the selection goes to row 0.
    // After the answer No nothing was erased and the same row is selected again.
    int sel = row;
    if (sel >= int(m_playlists.size())) sel = 0;
    SelectPlaylist(sel);
}

bool CSongStore::RenamePlaylist(int row, const CString& name) {
    if (row <= 0 || row >= int(m_playlists.size())) return false;
    CString trimmed = name;
    trimmed.Trim();
    // The cut comes before the search for an equal name, so "abcdefghij" becomes "abcdefgh" and is
    // refused when a row of that name exists.
    if (trimmed.GetLength() > kMaxPlaylistNameLength) trimmed = trimmed.Left(kMaxPlaylistNameLength);
    if (trimmed.IsEmpty() || FindPlaylist(trimmed) >= 0) return false;
    const CString old = m_playlists[row];
    m_playlists[row] = trimmed;
    // Songs know their playlist only by name; any left with the old one would belong to no row.
    // That is also why old was copied before the row was overwritten.
    for (auto& [key, song] : m_songs) {
        if (SameName(song->list, old)) song->list = trimmed;
    }
    if (SameName(m_currentPlaylist, old)) m_currentPlaylist = trimmed;
    SaveSongLists();
    m_host->PlaylistsChanged();
    return true;
}

std::vector<std::pair<int, CString>> CSongStore::MoveToMenuItems() const {
    std::vector<std::pair<int, CString>> items;
    for (int i = 0; i < int(m_playlists.size()) && i < kMaxPlaylists; ++i) {
        // The id follows the row, not the place in the menu: with three rows and row 1 current,
        // the ids are 1 and 3. The row is the id minus 1, and 0 is never an id.
        if (!SameName(m_playlists[i], m_currentPlaylist)) items.emplace_back(i + 1, m_playlists[i]);
    }
    return items;
}

CSongStore::AddResult CSongStore::AddToMySongs(const CString& text, int kind) {
    if (int(SongsOf(m_currentPlaylist).size()) >= kMaxSongsPerPlaylist) {
        if (kind == kSongHandedOver) {
            const ULONGLONG now = GetTickCount64();
            // Time is measured from the last box, not from the last song. After a box at 100000, a
            // song at 130000 is only logged; one at 160000 is exactly 60000 later and gets a box
            // again.
            if (m_handedOverFullTold && now - m_handedOverFullAt < kHandedOverFullBoxMs) {
                LOG_AT(LOG_WARNING, "Another program handed over a song to a full playlist; not added.");
                return AddResult::Full;
            }
            // Taken before the box shows: the songs that come while it is up are within the minute.
            m_handedOverFullTold = true;
            m_handedOverFullAt = now;
        }
        m_host->ShowMessage(LoadResString(IDS_PLAYLIST_FULL), LoadResString(IDS_PROMPT), 0);
        return AddResult::Full;
    }
    const bool local = kind == 1;
    std::unique_ptr<SongInfo> song;
    if (local) {
        // A missing file or a folder is passed over without a message; only the result tells the
        // caller.
        if (!PathFileExists(text) || PathIsDirectory(text)) return AddResult::Ignored;
        song = std::make_unique<SongInfo>(MakeLocalSong(text, m_currentPlaylist));
    } else {
        auto parsed = ParseTaggedSong(text, m_currentPlaylist);
        if (!parsed) return AddResult::Ignored;
        // Both list files are read before the first library song is stored, so that saving keeps them.
        if (!m_ready) LoadSongLists();
        song = std::make_unique<SongInfo>(*parsed);
    }
    if (FindDuplicateSong(*this, *song) >= 0) {
        if (kind == kSongHandedOver) {
            LOG_AT(LOG_WARNING,
                   "Another program handed over a song that is listed already; not added: %s - %s",
                   song->name.ToUtf8().c_str(), song->singer.ToUtf8().c_str());
        } else {
            m_host->ShowMessage(LoadResString(IDS_DUPLICATE_SONG), LoadResString(IDS_WARNING),
                                MB_ICONINFORMATION_TYPE);
        }
        return AddResult::Duplicate;
    }
    const int key = AddSong(std::move(song));
    if (!local) {
        SaveSongLists();
        m_host->AddPendingDownload();
        // The limit is tested first, so the host isn't asked while three downloads run. A slot is
        // counted only when the download really started; otherwise the song stays stored and
        // pending.
        if (m_downloads < kMaxRunningDownloads && m_host->StartSongDownload(key)) ++m_downloads;
    }
    // A size of 1 means this was the playlist's first song. The number passed on counts the songs
    // of all playlists, not of this one.
    if (SongsOf(m_currentPlaylist).size() == 1) m_host->EnablePlayerButtons(int(m_songs.size()), local);
    return AddResult::Added;
}

int CSongStore::AddLocalFiles(const std::vector<CString>& paths) {
    int added = 0;
    for (const CString& path : paths) {
        // Tested here for each file as well, so that a full playlist gives one message and ends
        // the run, where AddToMySongs would give one for each file left. This return also skips
        // the save and the refresh below.
        if (int(SongsOf(m_currentPlaylist).size()) >= kMaxSongsPerPlaylist) {
            m_host->ShowMessage(LoadResString(IDS_PLAYLIST_FULL), LoadResString(IDS_PROMPT), 0);
            return added;
        }
        if (AddToMySongs(path, 1) == AddResult::Added) ++added;
    }
    SaveSongLists();
    m_host->ShowPlaylist(m_currentPlaylist);
    return added;
}

int CSongStore::AddDroppedFiles(const std::vector<CString>& paths, bool onSongList, bool myMusicShown) {
    if (!onSongList) return 0;
    int added = 0;
    for (const CString& path : paths) {
        // Files of other kinds, duplicates and missing files don't count in the result. The list
        // is shown anew below even when nothing was added.
        if (myMusicShown && IsAcceptedAudioFile(path) && AddToMySongs(path, 1) == AddResult::Added) ++added;
    }
    m_host->ShowPlaylist(m_currentPlaylist);
    return added;
}
