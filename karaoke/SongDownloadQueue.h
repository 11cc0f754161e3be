// CSongDownloadQueue: the song session's download queue over the song store of the panel that lends it
// (karaoke/SongQueue) with its downloads (karaoke/SongDownloads) and the song-download stop event. It is the
// queue's host: the download threads post their progress and their end to the window it is given (the
// session's), the lyric request goes to the lyric manager while it runs with its answer to the lyric reply
// window, a song without a file is refused in a message box without an owner, and every change of the
// pending count goes to the session's queue listeners. Made by CSongSession::AttachDownloads, gone with
// DetachDownloads. UI thread.
#pragma once

#include "core/ListenerList.h"
#include "karaoke/SongDownloads.h"
#include "karaoke/SongQueue.h"

class ISongQueueListener;
class ISongSessionHost;

class CSongDownloadQueue final : public ISongQueueHost {
public:
    // store, host and listeners outlive the queue; rows may be null (no song list yet). window receives the
    // download messages, lyricReply the lyric manager's answers.
    CSongDownloadQueue(CSongStore& store, ISongRowView* rows, HWND window, HWND lyricReply,
                       ISongSessionHost& host, CListenerList<ISongQueueListener>& listeners);
    // Closes the stop event and the thread handles without waiting (see CSongDownloads).
    ~CSongDownloadQueue() override;
    CSongDownloadQueue(const CSongDownloadQueue&) = delete;
    CSongDownloadQueue& operator=(const CSongDownloadQueue&) = delete;

    CSongQueue& Queue() { return m_queue; }
    CSongDownloads& Downloads() { return m_downloads; }
    void SetLyricReplyWindow(HWND window) { m_lyricReply = window; }

    // The song-download stop event: manual reset, clear until something stops the running downloads (the
    // account switch); it lives as long as the queue.
    HANDLE GetStopEvent() const { return m_stopEvent; }

    // The whole pending count, as the library's songs added at once give it.
    void CountPendingSongs(int count);

    void ResetPendingBadge() override;
    void RaisePendingBadge() override;
    void LowerPendingBadge() override;
    void PostLyricDownload(const SongInfo& song) override;
    void StartSongDownload(int key) override { m_downloads.StartSongDownload(key); }
    bool IsSongDownloading(const CString& media) override { return m_downloads.IsDownloading(media); }
    void ShowMessage(const CString& text, const CString& caption, UINT type) override;

private:
    HWND m_lyricReply;
    ISongSessionHost& m_host;
    CListenerList<ISongQueueListener>& m_listeners;
    HANDLE m_stopEvent;
    CSongQueue m_queue;
    CSongDownloads m_downloads;
};
