// CSongDownloads: the song downloads of the song session's download queue, over the store the my-songs page
// lends it. One thread per song (KtvDownloadSongThread) fetches the record's media address into its file in
// the song download folder and posts its progress and its end to the owner window (the session's), whose
// handlers (HandleMessage) update the store, the rows and the badge on the UI thread and start the next
// waiting song. A task is shared between the queue and its thread: the thread keeps its own reference until
// it returns and the queue drops its one at the final message, so a message lost with the session's window
// leaks nothing and no thread reads a freed task. Messages carry the task's address only as a name: a task
// the queue does not know is never read. A scoring song with a digest
// is checked (MD5) before it counts as ready; a damaged file is deleted and the song fails. Also attaches
// the lyric the lyric manager found to the playing song. UI thread.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "lyrics/SongInfo.h"
#include "online/KtvDownloadSong.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CSongQueue;
class CSongStore;

// The status text of a finished song: the singer, cut before the character that would pass eight units
// (below U+00A0 one unit, any other two) and followed by "..." when it is wider.
CString CutSingerForRow(const CString& singer);

class CSongDownloads {
public:
    // owner receives the download messages (the song session's window) and passes them to HandleMessage.
    CSongDownloads(CSongStore& store, CSongQueue& queue, HWND owner);
    // Closes the thread handles without waiting; running threads end on the quit or stop event and free
    // their tasks themselves.
    ~CSongDownloads();
    CSongDownloads(const CSongDownloads&) = delete;
    CSongDownloads& operator=(const CSongDownloads&) = delete;

    void SetOwner(HWND owner) { m_owner = owner; }

    // Starts the record's download: a complete file is reported finished at once without a thread; a
    // waiting song becomes downloading and its thread starts. An address that is not http(s) or a song
    // without a file name fails at once. Any other state gives the slot back.
    void StartSongDownload(int key);

    // The download messages (WM_USER_SONG_DL_PROGRESS, _DONE, _FAILED); true when message was one of them,
    // with the handler's answer in result.
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    LRESULT OnProgress(WPARAM task, LPARAM progress);
    LRESULT OnDone(WPARAM task, LPARAM threadId);
    LRESULT OnFailed(WPARAM task, LPARAM threadId);

    // The lyric manager found the playing song's lyric (keep non-zero: the lyric itself, else the mark of a
    // failed lookup in the linked-lyric field), or the lyric toolbar linked another one (keep non-zero: the
    // old lyric moves to the linked-lyric field first; else that field is emptied). text is the heap text of
    // the message, freed here in every case. Nothing without a current song or playing row.
    void OnLyricFound(CString* text, LPARAM keep);
    void OnLyricRelink(CString* text, LPARAM keep);

    // Running threads and tasks the queue still holds (the account switch and the tests read them).
    int GetThreadCount() const { return int(m_threads.size()); }
    std::vector<DWORD> GetThreadIds() const;
    // The running threads' handles, valid while these downloads live (the account switch waits on them).
    std::vector<HANDLE> GetThreadHandles() const {
        std::vector<HANDLE> handles;
        for (const Running& running : m_threads) handles.push_back(running.thread);
        return handles;
    }
    int GetTaskCount() const { return int(m_tasks.size()); }
    // True while a task for this address (without regard to case) waits for its final message.
    bool IsDownloading(const CString& url) const;
    // Waits until every thread started here has returned; only for callers whose threads are sure to end
    // (tests, after the last final message).
    void WaitForThreadsToReturn();

private:
    struct Running {
        HANDLE thread;
        DWORD id;
        SongDownloadTask* task;
    };
    std::shared_ptr<SongDownloadTask> NewTask(const CString& url, const CString& file);
    // Posts a final message about a task that ran no thread; handled at once when it cannot be posted.
    void PostEnd(UINT message, SongDownloadTask* task);
    bool StartThread(const std::shared_ptr<SongDownloadTask>& task);
    // Step 1 of both end handlers: a thread that ended leaves the list; with none left no slot is taken.
    void ThreadEnded(DWORD threadId);
    // The panel's reference to the task a final message names, taken out of the table; null when unknown.
    std::shared_ptr<SongDownloadTask> TakeTask(WPARAM wParam);
    // True when the file of the song with this address is a scoring download whose digest differs.
    bool FailsDigestCheck(const SongInfo& song, const CString& file) const;
    void MarkFailed(const CString& url);
    SongInfo* FindByMedia(const CString& url);

    CSongStore& m_store;
    CSongQueue& m_queue;
    HWND m_owner;
    std::map<SongDownloadTask*, std::shared_ptr<SongDownloadTask>> m_tasks;
    std::vector<Running> m_threads;
    std::vector<HANDLE> m_ended;  // threads whose final message arrived; closed later
};
