/*
 * Joins the song queue and its downloads into one object and serves as the queue's host. Changes
 * of the pending badge are passed on to each registered listener, lyric requests go to the lyric
 * manager and messages to the session host. The queue asks for a download through this object,
 * which hands the key to the downloads; these work on the same store and report back to the queue.
 */
#include "karaoke/SongDownloadQueue.h"

#include "karaoke/SongQueueListener.h"
#include "karaoke/SongSessionHost.h"
#include "lyrics/LyricMgr.h"
#include "platform/sys/Sync.h"

// Members are built in the order the class declares them: m_queue must stay declared before
// m_downloads, which takes a reference to it. On destruction m_downloads therefore goes first.
CSongDownloadQueue::CSongDownloadQueue(CSongStore& store, ISongRowView* rows, HWND window, HWND lyricReply,
                                       ISongSessionHost& host, CListenerList<ISongQueueListener>& listeners)
    : m_lyricReply(lyricReply),
      m_host(host),
      m_listeners(listeners),
      m_stopEvent(CreateEvent(nullptr, TRUE, FALSE, nullptr)),
      m_queue(store, *this, rows),
      m_downloads(store, m_queue, window) {}

CSongDownloadQueue::~CSongDownloadQueue() {
    if (m_stopEvent != nullptr) CloseHandle(m_stopEvent);
}

void CSongDownloadQueue::CountPendingSongs(int count) {
    m_listeners.ForEach([count](ISongQueueListener& listener) { listener.OnPendingSongsCounted(count); });
}

void CSongDownloadQueue::ResetPendingBadge() {
    m_listeners.ForEach([](ISongQueueListener& listener) { listener.OnPendingSongsReset(); });
}

void CSongDownloadQueue::RaisePendingBadge() {
    m_listeners.ForEach([](ISongQueueListener& listener) { listener.OnPendingSongAdded(); });
}

void CSongDownloadQueue::LowerPendingBadge() {
    m_listeners.ForEach([](ISongQueueListener& listener) { listener.OnPendingSongRemoved(); });
}

void CSongDownloadQueue::PostLyricDownload(const SongInfo& song) {
    // The lyric manager frees the copy; without a running manager there is nobody to ask.
    if (CLyricMgr::Exists()) (void)CLyricMgr::Instance()->PostDownloadSongLyric(song, m_lyricReply);
}

void CSongDownloadQueue::ShowMessage(const CString& text, const CString& caption, UINT type) {
    (void)m_host.ShowMessage(false, text, caption, type);
}
