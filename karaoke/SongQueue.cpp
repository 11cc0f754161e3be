#include "karaoke/SongQueue.h"

#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "karaoke/SongRecord.h"
#include "karaoke/SongRowView.h"
#include "karaoke/SongStore.h"
#include "lyrics/LyricFileName.h"
#include "platform/sys/Files.h"

namespace {

constexpr UINT IDS_PROMPT = 637;
constexpr UINT IDS_LOADING = 895;
constexpr UINT IDS_START_LOADING = 897;
constexpr UINT IDS_FILE_MISSING = 967;
constexpr UINT MB_ICONINFORMATION_TYPE = 64;
constexpr int kRefusedPlayingRow = -2;
// 准备下载
constexpr wchar_t kReadyToDownload[] = L"\x51C6\x5907\x4E0B\x8F7D";

bool SameText(const CString& a, const CString& b) {
    return a.CompareNoCase(b) == 0;
}

bool Exists(const CString& path) {
    return !path.IsEmpty() && PathFileExists(path) && !PathIsDirectory(path);
}

// The song file's name without folder and extension, which names the song's downloaded lyric and pitch
// files, so that the player and the lyric manager find exactly the files the download wrote. The raw
// "<name>_<singer>" only when no file name can be made.
CString BaseName(const CString& file, const SongInfo& song) {
    if (file.IsEmpty()) return song.name + L"_" + song.singer;
    CString base = file.Mid(file.ReverseFind(L'/') + 1);
    const int dot = base.ReverseFind(L'.');
    return dot > 0 ? base.Left(dot) : base;
}

}  // namespace

CSongQueue::CSongQueue(CSongStore& store, ISongQueueHost& host, ISongRowView* rows)
    : m_store(store), m_host(host), m_rows(rows) {
    if (m_rows == nullptr) {
        m_nullRows = std::make_unique<ISongRowView>();
        m_rows = m_nullRows.get();
    }
}

CSongQueue::~CSongQueue() = default;

void CSongQueue::ResumePendingDownloads() {
    m_host.ResetPendingBadge();
    for (const auto& [key, song] : m_store.GetSongs()) {
        if (song->state == SONG_STATE_LOCAL) continue;
        if (GetSongFilePath(song.get(), nullptr)) {
            song->state = SONG_STATE_READY;
        } else if (m_host.IsSongDownloading(song->media)) {
            // Songs added before the page first showed run already; saving the lists marked them
            // interrupted.
            song->state = SONG_STATE_DOWNLOADING;
        } else if (song->state != SONG_STATE_DOWNLOADING) {
            song->state = SONG_STATE_WAITING;
            m_host.RaisePendingBadge();
        }
    }
    for (const auto& [key, song] : m_store.GetSongs()) {
        if (song->state != SONG_STATE_WAITING) continue;
        if (m_store.GetDownloadCount() >= kMaxSongDownloads) break;
        StartDownload(key);
    }
}

void CSongQueue::StartDownload(int key) {
    if (m_store.GetSong(key) == nullptr) return;
    m_store.DownloadStarted();
    LaunchDownload(key);
}

void CSongQueue::LaunchDownload(int key) {
    const SongInfo* song = m_store.GetSong(key);
    if (song == nullptr) return;
    m_host.PostLyricDownload(*song);
    m_host.StartSongDownload(key);
}

void CSongQueue::StartNextQueuedDownload() {
    const int key = FirstWaitingSong();
    if (key < 0 || m_store.GetDownloadCount() >= kMaxSongDownloads) return;
    StartDownload(key);
}

int CSongQueue::FirstWaitingSong() const {
    for (const auto& [key, song] : m_store.GetSongs()) {
        if (song->state == SONG_STATE_WAITING) return key;
    }
    return -1;
}

void CSongQueue::RefuseMissingFile() {
    m_host.ShowMessage(LoadResString(IDS_FILE_MISSING), LoadResString(IDS_PROMPT), MB_ICONINFORMATION_TYPE);
    m_rows->SetPlayingRow(kRefusedPlayingRow);
}

bool CSongQueue::PrepareSongForPlay(int key, SongPlayItem& out) {
    SongInfo* song = m_store.GetSong(key);
    if (song == nullptr) return false;
    m_currentName = song->name;
    m_currentSinger = song->singer;

    const CString folder = UserSettings::Instance()->GetDownloadSongPath();
    const CString ext = ExtensionFromUrl(song->media, kSongDefaultExtension);
    // A quality outside 0..8 names no file: the locations stay empty as well.
    out = SongPlayItem{};
    const int quality = song->quality;
    bool refused = false;
    if (quality == SONG_QUALITY_LOCAL) {
        const CString downloaded = MakeSongFileName(folder, song->name, song->singer, quality, ext);
        out.media = song->media;
        // A local song's lyric location is a file: it is looked up as it stands, never fetched by name.
        out.lyric = song->lyric;
        if (Exists(song->media)) {
            out.songFile = song->media;
        } else if (Exists(downloaded)) {
            out.songFile = downloaded;
        } else {
            refused = true;
        }
        if (!out.songFile.IsEmpty()) out.baseName = BaseName(out.songFile, *song);
    } else if (quality >= 1 && quality <= 8) {
        // The file the download writes; the quality word, when the quality has one, is in its name.
        out.songFile = MakeSongFileName(folder, song->name, song->singer, quality, ext);
        out.baseName = BaseName(out.songFile, *song);
        out.media = song->media;
        out.lyric = song->lyric;
        // An unworded song's lyric that already lies in the lyric download folder is taken as it is.
        const bool worded = !SongQualityWord(quality).IsEmpty();
        const CString lyricFolder = UserSettings::Instance()->GetDownloadLyricPath();
        const bool saved = !lyricFolder.IsEmpty() && song->lyric.Find(lyricFolder) >= 0;
        if (worded || !saved) out.lyricName = out.baseName;
    }

    out.leftVocal = song->leftVocal;
    out.trackMode = song->flag;
    out.tag = song->tag;
    m_scoring = song->tag == kSongTagScoring;
    if (refused) {
        RefuseMissingFile();
        return false;
    }

    const bool shown = SameText(song->list, m_store.GetCurrentPlaylist());
    if (song->state == SONG_STATE_FAILED) {
        const CString media = song->media;
        song->state = SONG_STATE_WAITING;
        m_rows->SetRowStatus(media, kReadyToDownload, SONG_STATE_WAITING);
        for (const auto& [otherKey, other] : m_store.GetSongs()) {
            if (other->media == media) {
                other->state = SONG_STATE_WAITING;
                break;
            }
        }
        if (m_store.GetDownloadCount() < kMaxSongDownloads) {
            StartDownload(key);
            if (shown) m_rows->SetCurrentRowStatus(LoadResString(IDS_START_LOADING));
        }
        return true;
    }
    const CString sideFile = out.songFile.IsEmpty() ? CString() : out.songFile + L".cfg";
    if (!Exists(out.songFile) && !Exists(sideFile) &&
        (song->state == SONG_STATE_READY || song->state == SONG_STATE_WAITING)) {
        if (shown) m_rows->SetCurrentRowStatus(LoadResString(IDS_LOADING));
        RefuseMissingFile();
        // A song that names no file has nothing to download.
        if (out.songFile.IsEmpty()) return false;
        if (song->state == SONG_STATE_READY) {
            // A ready song whose file has gone must wait again, or the downloader would not start it.
            song->state = SONG_STATE_WAITING;
            m_host.RaisePendingBadge();
        }
        if (m_store.GetDownloadCount() < kMaxSongDownloads) {
            StartDownload(key);
            if (shown) m_rows->SetCurrentRowStatus(LoadResString(IDS_START_LOADING));
        }
        return false;
    }
    return true;
}

int CSongQueue::CountPlaylistSongs(const CString& name) const {
    return int(m_store.SongsOf(name).size());
}

int CSongQueue::GetPlaylistSongKey(const CString& name, int index) const {
    const std::vector<int> keys = m_store.SongsOf(name);
    if (index < 0 || index >= int(keys.size())) return -1;
    return keys[index];
}

SongInfo* CSongQueue::GetPlaylistSong(const CString& name, int index) {
    return m_store.GetSong(GetPlaylistSongKey(name, index));
}

int CSongQueue::CountPendingSongs() const {
    int count = 0;
    for (const auto& [key, song] : m_store.GetSongs()) {
        if (IsPendingDownload(song->state)) ++count;
    }
    return count;
}
