// CSongQueue: the download queue of the my-songs page and the preparation of a song for playing. The queue
// has no list of its own: the waiting songs are the store's records in state 2, taken in key order, and at
// most three downloads run (the store keeps their count). Starting a download takes a slot, asks the lyric
// manager for the song's lyric and hands the record to the downloader (ISongQueueHost::StartSongDownload),
// which moves it from waiting to downloading. The queue also keeps the pending badge of the menu bar
// (songs in states 1, 2, 5 and 6) and the current song's name, singer and scoring flag that the lyric and
// score feeds read. UI thread.
#pragma once

#include <memory>

#include "lyrics/SongInfo.h"
#include "lyrics/SongPlayItem.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CSongStore;
class ISongRowView;

// The maximum number of song downloads that run at once.
constexpr int kMaxSongDownloads = 3;

// What the queue needs of the program around it (the song session's CSongDownloadQueue in the program).
class ISongQueueHost {
public:
    virtual ~ISongQueueHost() = default;
    // The pending badge on the menu bar's my-music button: set to 0, raised by one, lowered by one.
    virtual void ResetPendingBadge() = 0;
    virtual void RaisePendingBadge() = 0;
    virtual void LowerPendingBadge() = 0;
    // Posts the lyric manager's download-lyric command with a copy of the song (the manager frees it).
    virtual void PostLyricDownload(const SongInfo& song) = 0;
    // Starts the download of a stored record (its key); the slot is already taken.
    virtual void StartSongDownload(int key) = 0;
    // True while a download of this media address runs.
    virtual bool IsSongDownloading(const CString& media) = 0;
    // An information box without an owner.
    virtual void ShowMessage(const CString& text, const CString& caption, UINT type) = 0;
};

class CSongQueue {
public:
    // host is borrowed and outlives the queue; null rows: the null rows (no song list).
    CSongQueue(CSongStore& store, ISongQueueHost& host, ISongRowView* rows = nullptr);
    ~CSongQueue();
    CSongQueue(const CSongQueue&) = delete;
    CSongQueue& operator=(const CSongQueue&) = delete;

    ISongQueueHost& Host() { return m_host; }
    ISongRowView& Rows() { return *m_rows; }

    // The my-songs page starts: every library song whose file is complete becomes ready, every other one
    // (except one downloading) waits again and counts on the badge, and the first waiting ones start while
    // slots are free. A song whose download runs counts as downloading even when a save marked its record
    // interrupted, so that it is not started a second time.
    void ResumePendingDownloads();
    // Takes a slot and starts the record's download (lyric request, then the downloader).
    void StartDownload(int key);
    // The lyric request and the downloader without taking a slot: for a caller that counted already (the
    // store's adding of library songs).
    void LaunchDownload(int key);
    // The first waiting song starts when a slot is free.
    void StartNextQueuedDownload();

    // Resolves the record into the song a play request carries: its locations, the song file the player
    // opens and the names of its downloaded files. True when the request can go out; false when the song
    // cannot be played now (its file is missing: string 967 is shown, the playing row becomes -2 and
    // its download starts when a slot is free). A failed song is queued again and may still be played.
    bool PrepareSongForPlay(int key, SongPlayItem& out);

    // The store records whose playlist is name (without regard to case).
    int CountPlaylistSongs(const CString& name) const;
    // The index-th of them in key order (from 0); -1 or null when index is out of range.
    int GetPlaylistSongKey(const CString& name, int index) const;
    SongInfo* GetPlaylistSong(const CString& name, int index);
    // The records in states 1, 2, 5 or 6.
    int CountPendingSongs() const;
    // The first record in the waiting state; -1 when none waits.
    int FirstWaitingSong() const;

    // Set by PrepareSongForPlay for the lyric and score feeds.
    const CString& GetCurrentName() const { return m_currentName; }
    const CString& GetCurrentSinger() const { return m_currentSinger; }
    bool IsScoringSong() const { return m_scoring; }

private:
    void RefuseMissingFile();

    CSongStore& m_store;
    ISongQueueHost& m_host;
    ISongRowView* m_rows;
    std::unique_ptr<ISongRowView> m_nullRows;
    CString m_currentName;
    CString m_currentSinger;
    bool m_scoring = false;
};
