// Shared pieces of the download queue's tests: a temporary program folder with the settings loaded from it
// and the download folders inside it, a store host that hands library songs to the queue the way the panel
// does, a queue host and a song list that record what reaches them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/UserSettings.h"
#include "karaoke/SongQueue.h"
#include "karaoke/SongRecord.h"
#include "karaoke/SongRowView.h"
#include "karaoke/SongStore.h"
#include "karaoke/SongStoreHost.h"
#include "lyrics/KtvLstFile.h"
#include "platform/base/TextConv.h"
#include "platform/sys/ExePath.h"
#include "tests/common/NullSongStoreHost.h"
#include "tests/common/TestSupport.h"

namespace queue_test {

namespace fs = std::filesystem;

inline std::string Utf8(const CString& text) {
    return text::WideToUtf8(text.view());
}

inline CString Text(const fs::path& path) {
    return CString(path.c_str());
}

// A library song of the default playlist.
inline SongInfo LibrarySong(const CString& name, const CString& media, int state = SONG_STATE_WAITING,
                            int quality = 2) {
    SongInfo song = MakeBlankSong();
    song.name = name;
    song.singer = L"Singer";
    song.media = media;
    song.lyric = L"http://media.example/l/" + name + L".ksc";
    song.flag = SONG_TRACKS_DEFAULT;
    song.tag = kSongTagLibrary;
    song.list = kDefaultPlaylist;
    song.state = state;
    song.quality = quality;
    return song;
}

class RecordingQueueHost : public ISongQueueHost {
public:
    void ResetPendingBadge() override { badge = 0; }
    void RaisePendingBadge() override { ++badge; }
    void LowerPendingBadge() override { --badge; }
    void PostLyricDownload(const SongInfo& song) override { lyricRequests.push_back(song.name); }
    void StartSongDownload(int key) override {
        started.push_back(key);
        if (onStart) onStart(key);
    }
    bool IsSongDownloading(const CString& media) override { return downloading && downloading(media); }
    void ShowMessage(const CString& text, const CString& caption, UINT type) override {
        messages.push_back(text);
        captions.push_back(caption);
        types.push_back(type);
    }

    int badge = 0;
    std::vector<CString> lyricRequests;
    std::vector<int> started;
    std::function<void(int)> onStart;
    std::function<bool(const CString&)> downloading;
    std::vector<CString> messages;
    std::vector<CString> captions;
    std::vector<UINT> types;
};

class RecordingRows : public ISongRowView {
public:
    struct Status {
        CString media;
        CString text;
        int state;
    };
    void SetRowStatus(const CString& media, const CString& text, int state) override {
        statuses.push_back({media, text, state});
    }
    void SetCurrentRowStatus(const CString& text) override { currentRow.push_back(text); }
    void SetRowState(const SongInfo& song) override { rowStates.emplace_back(song.name, song.state); }
    bool IsListBusy() override { return busy; }
    int GetPlayingRow() override { return playingRow; }
    void SetPlayingRow(int row) override { playingRow = row; }
    void UpdatePlayingRow(const SongInfo& song) override { playingCopies.push_back(song); }

    // The texts shown for one media text, in order.
    std::vector<std::string> TextsOf(const CString& media) const {
        std::vector<std::string> out;
        for (const Status& s : statuses) {
            if (s.media == media) out.push_back(Utf8(s.text));
        }
        return out;
    }

    std::vector<Status> statuses;
    std::vector<CString> currentRow;
    std::vector<std::pair<CString, int>> rowStates;
    bool busy = false;
    int playingRow = -1;
    std::vector<SongInfo> playingCopies;
};

// The panel's side of the store: a library song the store adds goes to the queue (the store has counted
// its slot), and the badge follows.
class QueueStoreHost : public testing_support::NullSongStoreHost {
public:
    bool StartSongDownload(int key) override {
        if (queue != nullptr) queue->LaunchDownload(key);
        return true;
    }
    void AddPendingDownload() override {
        if (queue != nullptr) queue->Host().RaisePendingBadge();
    }
    CSongQueue* queue = nullptr;
};

// A program folder <temp>/app/bin with the settings loaded from it and the song and lyric download folders
// in the temporary folder; the default user.
class QueueFixture : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(Bin());
        sys::SetExecutablePathOverride(Text(Bin() / "VexaVirtualCamera"));
        m_oldXdg = std::getenv("XDG_DATA_HOME") != nullptr ? std::getenv("XDG_DATA_HOME") : "";
        setenv("XDG_DATA_HOME", (m_temp.path() / "xdg").c_str(), 1);
        UserSettings* settings = UserSettings::Instance();
        settings->SetLoggedIn(0);
        settings->Load();
        fs::create_directories(SongFolder());
        fs::create_directories(LyricFolder());
        settings->SetDownloadSongPath(Text(SongFolder()));
        settings->SetDownloadLyricPath(Text(LyricFolder()));
        CKtvLstFile::Instance()->Clear();
        m_storeHost.queue = &m_queue;
        m_store.InitMySongs();
    }
    void TearDown() override {
        UserSettings::Instance()->SetLoggedIn(0);
        if (m_oldXdg.empty()) {
            unsetenv("XDG_DATA_HOME");
        } else {
            setenv("XDG_DATA_HOME", m_oldXdg.c_str(), 1);
        }
        sys::SetExecutablePathOverride(CString());
    }

    fs::path Root() const { return m_temp.path() / "app"; }
    fs::path Bin() const { return Root() / "bin"; }
    fs::path SongFolder() const { return m_temp.path() / "songs"; }
    fs::path LyricFolder() const { return m_temp.path() / "lyrics"; }

    int Add(const SongInfo& song) { return m_store.AddSong(std::make_unique<SongInfo>(song)); }
    // The file the download of a stored song writes.
    fs::path FileOf(int key) {
        CString path;
        GetSongFilePath(m_store.GetSong(key), &path);
        return fs::path(Utf8(path));
    }
    int StateOf(int key) { return m_store.GetSong(key)->state; }

    testing_support::TempDir m_temp;
    std::string m_oldXdg;
    QueueStoreHost m_storeHost;
    CSongStore m_store{&m_storeHost};
    RecordingQueueHost m_host;
    RecordingRows m_rows;
    CSongQueue m_queue{m_store, m_host, &m_rows};
};

}  // namespace queue_test
