// CPanelSongQueue: the download queue and the song downloads of the my-songs page as the right-hand panel
// runs them. It is the queue's host on the real neighbours: the pending badge is the menu bar's
// (CRightMenuDlg), the lyric request goes to the lyric manager when it runs, the downloads post to the
// panel's window, and the refusal of a song without a file is the skinned message box without an owner.
// The panel makes it when the song store is attached and passes the download and lyric messages to it. It
// also owns the song-download stop event.
// UI thread.
#pragma once

#include "karaoke/SongDownloads.h"
#include "karaoke/SongQueue.h"

class CPanelSongQueue : public ISongQueueHost {
public:
    // rows may be null (no song list yet).
    CPanelSongQueue(CSongStore& store, HWND panel, ISongRowView* rows);
    ~CPanelSongQueue() override;

    CSongQueue& Queue() { return m_queue; }
    CSongDownloads& Downloads() { return m_downloads; }
    // The window that receives the download messages and the lyric manager's answers.
    void SetPanel(HWND panel) {
        m_panel = panel;
        m_downloads.SetOwner(panel);
    }

    // The song-download stop event: manual reset, clear until something stops the running downloads; it
    // lives as long as the queue.
    HANDLE GetStopEvent() const { return m_stopEvent; }

    void ResetPendingBadge() override;
    void RaisePendingBadge() override;
    void LowerPendingBadge() override;
    void PostLyricDownload(const SongInfo& song) override;
    void StartSongDownload(int key) override { m_downloads.StartSongDownload(key); }
    bool IsSongDownloading(const CString& media) override { return m_downloads.IsDownloading(media); }
    void ShowMessage(const CString& text, const CString& caption, UINT type) override;

private:
    HWND m_panel;
    HANDLE m_stopEvent;
    CSongQueue m_queue;
    CSongDownloads m_downloads;
};
