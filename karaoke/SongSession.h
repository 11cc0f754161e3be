// CSongSession: the program's one song session. It owns the drive of song playback (CSongPlayback), the
// song player's status relay, the playback worker (CPAvSoundMgr) and the lyric and score feeds (CSongFeeds),
// and, while a panel lends it its song store, the download queue (CSongDownloadQueue); it keeps a
// message-only window of its own as their mailbox: the player's statuses, the worker's task results and
// requests to stop, the drive's and feeds' timers, the song download threads' progress and ends and the
// lyric parts' results arrive there (karaoke/SongSessionMessages.h, online/SongDownloadMessages.h,
// lyrics/LyricMessages.h) and the session hands each to its part. The queue's listeners (ISongQueueListener,
// the menu bar's badge) and the song's state listeners (ISongStateListener, the render panel) subscribe to
// the session, whose drive tells the latter what the song does and whose feeds tell them the total score.
// The shell's neighbours build it at start beside the song's play state and keep it for the program's life,
// and hand it to both panels by reference.
//
// The session runs while a panel lends it its song lists (Start): then its window, the status listener on
// the song player, the worker's thread and the feeds' painters on the frame passes exist; Stop takes them
// down again, the worker's pending results going with the window. The window also lives while the
// download queue is attached. The feeds' current song is the lent lists'; the session makes the grade view
// and starts the lyric manager's worker before the first song (LoadLyricStyle). What the parts need of the
// program around them goes through ISongSessionHost, in song terms. UI thread, except what the parts say of
// their own entries.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "core/ListenerList.h"
#include "karaoke/AbsentSongLists.h"
#include "karaoke/SongControl.h"
#include "karaoke/SongPlayState.h"
#include "karaoke/SongStateListeners.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CMediaSession;
class CSongPlayback;
struct SongPlayItem;
class CSongStatusRelay;
class CPAvSoundMgr;
class CSongFeeds;
class ISongSessionHost;
class ISongSessionLists;
class CSongDownloadQueue;
class CSongStore;
class ISongQueueListener;
class ISongRowView;

class CSongSession final : public ISongControl {
public:
    // All three outlive the session; the media session is the media file's beside it, which the songs mute
    // and stop.
    CSongSession(CSongPlayState& state, ISongSessionHost& host, CMediaSession& media);
    ~CSongSession() override;
    CSongSession(const CSongSession&) = delete;
    CSongSession& operator=(const CSongSession&) = delete;

    // The lists are borrowed until Stop, and the session runs; false (and not running) when its window
    // could not be made. A second Start lends other lists to the running session.
    bool Start(ISongSessionLists& lists);
    // The worker stopped (the quit goes behind the tasks already posted), the listener and painters taken
    // back, the window gone with whatever was still queued for it, and the lyric manager's worker stopped
    // when LoadLyricStyle started it. Safe to call twice.
    void Stop();
    // Before the first song or media file: the lyric style read, the grade view made and the lyric
    // manager's worker started. Later calls do nothing.
    void LoadLyricStyle();
    // The scoring part started with the feeds as its listener, from the program's folder; nothing once it
    // runs.
    void InitGradeModule();
    bool IsRunning() const { return m_running; }
    // The mailbox while running or while the download queue is attached; null otherwise.
    HWND GetWindow() const { return m_window; }
    // The same, for senders on other threads (the lyric manager's worker).
    HWND GetMailbox() const { return m_mailbox.load(); }

    // The download queue over a panel's song store (rows may be null: no song list yet), made at the first
    // call and kept until DetachDownloads; a later call returns the queue it has. lyricReply hears
    // the lyric manager's answers to the queue's lyric requests. The store and the rows outlive the queue.
    // The session's window is made for it when the session does not run; should that fail the downloads
    // report to nobody (their messages are dropped) as they would with no window.
    CSongDownloadQueue& AttachDownloads(CSongStore& store, ISongRowView* rows, HWND lyricReply);
    // The queue gone (thread handles closed without waiting; running threads end on the quit or stop event),
    // with the window when the session does not run. Safe to call twice.
    void DetachDownloads();
    // The attached queue; null without one.
    CSongDownloadQueue* Downloads() { return m_downloads.get(); }
    // The attached queue's answers and steps for the song lists; without a queue each answers none (0,
    // nothing, false, null) and does nothing.
    int CountPlaylistSongs(const CString& list);
    std::optional<int> GetPlaylistSongKey(const CString& list, int index);
    bool PrepareSongForPlay(int key, SongPlayItem& out);
    // A library song's download started on the slot the store counted; false without a queue.
    bool LaunchDownload(int key);
    void StartNextQueuedDownload();
    void ResumePendingDownloads();
    // The count of songs waiting to download that the queue's listeners hear.
    void RaisePendingBadge();
    void LowerPendingBadge();
    void ResetPendingBadge();
    void CountPendingSongs(int count);
    // The event that stops the downloads, and their threads' handles.
    HANDLE GetDownloadStopEvent();
    std::vector<HANDLE> GetDownloadThreads();
    // Listeners of the queue's pending count; each outlives its subscription.
    void AddQueueListener(ISongQueueListener* listener);
    void RemoveQueueListener(ISongQueueListener* listener);

    CSongPlayState& PlayState() { return m_state; }
    CSongPlayback& Playback() { return *m_playback; }
    const CSongPlayback& Playback() const { return *m_playback; }
    CSongFeeds& Feeds() { return *m_feeds; }
    // The playback worker while running; null otherwise.
    CPAvSoundMgr* Worker() { return m_worker.get(); }
    // A worker task carrying heap text (a video path, a report's form), answered to the session's window;
    // false when it was not queued, the text then freed.
    bool PostWorkerTask(int code, std::unique_ptr<CString> text);

    // The song lists' own plays: the song of a row of the lent lists starts (as a double-click on it), or
    // starts again from its beginning.
    void PlayRow(int row);
    void RestartRow(int row);

    // ISongControl: the render panel's calls, answered as without a song while the session does not run.
    int GetSongPosition() override;
    CString FormatSongPosition(int seconds) override;
    CString GetSongTitle() override;
    CString GetSongName() override;
    void ResumeSong() override;
    void PauseSongPlayer() override;
    void PlayOrStopSong() override;
    void PlayPreviousSong() override;
    void PlayNextSong() override;
    void StopSong() override;
    void PlaySelectedSong() override;
    bool IsSongDownloading() override;
    void SeekSong(int seconds) override;
    void PauseSong(int on) override;
    void PostTrackSwitch(int value) override;
    void PlayPromptSong() override;
    void PlayMediaFile(const CString& path) override;
    void SetSongTimer(int on) override;
    // Kept whether or not the session runs.
    void AddStateListener(ISongStateListener* listener) override;
    void RemoveStateListener(ISongStateListener* listener) override;

private:
    class PlaybackHost;
    class WorkerHost;
    class FeedHost;
    static LRESULT SessionProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The mailbox made when missing; false when it could not be.
    bool MakeWindow();
    void DestroyWindowIfIdle();
    // The lent lists, or lists without a song between two lendings.
    ISongSessionLists& Lists();
    void StopLyricWorker();

    CSongPlayState& m_state;
    ISongSessionHost& m_host;
    CMediaSession& m_media;
    ISongSessionLists* m_lists = nullptr;
    CAbsentSongLists m_noLists;
    HWND m_window = nullptr;
    std::atomic<HWND> m_mailbox{nullptr};
    bool m_running = false;
    bool m_lyricWorkerStarted = false;
    CListenerList<ISongQueueListener> m_queueListeners;
    CSongStateListeners m_stateListeners;
    std::unique_ptr<PlaybackHost> m_playbackHost;
    std::unique_ptr<FeedHost> m_feedHost;
    std::unique_ptr<WorkerHost> m_workerHost;
    std::unique_ptr<CSongPlayback> m_playback;
    std::unique_ptr<CSongStatusRelay> m_status;
    std::unique_ptr<CSongFeeds> m_feeds;
    std::unique_ptr<CPAvSoundMgr> m_worker;
    std::unique_ptr<CSongDownloadQueue> m_downloads;
};
