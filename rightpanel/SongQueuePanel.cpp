/*
 * Gives the right-hand panel its song download queue and carries the panel's download messages to
 * it. The panel makes one queue object at the first attachment and keeps it. That object answers
 * the queue's calls for the badge, the lyrics and the message box, while the progress, done,
 * failed and lyric messages go to its downloads part. A message that arrives while no queue is
 * attached is answered with 0. The effect download messages do not touch the queue: they go
 * straight to the starter or the relay.
 */
#include "rightpanel/SongQueuePanel.h"

#include <memory>

#include "lyrics/LyricMgr.h"
#include "online/ResumeDownload.h"
#include "platform/sys/Sync.h"
#include "platform/ui/MessagePayload.h"
#include "rightpanel/EffectDownloadRelay.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/RightMenuDlg.h"
#include "skin/MessageBoxEx.h"

// The queue takes this object as its host and the downloads take the queue, so m_queue must stay
// declared before m_downloads: members are built in declaration order and destroyed in reverse.
// The queue receives the host while the host is still being built.
CPanelSongQueue::CPanelSongQueue(CSongStore& store, HWND panel, ISongRowView* rows)
    : m_panel(panel),
      m_stopEvent(CreateEvent(nullptr, TRUE, FALSE, nullptr)),
      m_queue(store, *this, rows),
      m_downloads(store, m_queue, panel) {}

CPanelSongQueue::~CPanelSongQueue() {
    if (m_stopEvent != nullptr) CloseHandle(m_stopEvent);
}

void CPanelSongQueue::ResetPendingBadge() {
    if (CRightMenuDlg::Exists()) CRightMenuDlg::Instance()->ResetSongCount();
}

void CPanelSongQueue::RaisePendingBadge() {
    if (CRightMenuDlg::Exists()) CRightMenuDlg::Instance()->IncreaseSongCount(0);
}

void CPanelSongQueue::LowerPendingBadge() {
    if (CRightMenuDlg::Exists()) CRightMenuDlg::Instance()->DecreaseSongCount(0);
}

void CPanelSongQueue::PostLyricDownload(const SongInfo& song) {
    // The lyric manager frees the copy; without a running manager there is nobody to ask.
    if (CLyricMgr::Exists()) (void)CLyricMgr::Instance()->PostDownloadSongLyric(song, m_panel);
}

void CPanelSongQueue::ShowMessage(const CString& text, const CString& caption, UINT type) {
    (void)CMessageBoxEx::Show(nullptr, text, caption, type);
}

// ---- the panel's entries for the queue ----

CPanelSongQueue& CRightDlg::AttachSongQueue(CSongStore& store, ISongRowView* rows) {
    // A second call keeps the first queue with its store and rows; the arguments passed then are
    // ignored and only the window is renewed below.
    if (!m_songQueue) m_songQueue = std::make_unique<CPanelSongQueue>(store, m_hWnd, rows);
    // The downloads report to the window; one attached before the window existed learns it now.
    m_songQueue->SetPanel(m_hWnd);
    return *m_songQueue;
}

LRESULT CRightDlg::OnSongDownloadProgress(WPARAM wParam, LPARAM lParam) {
    return m_songQueue ? m_songQueue->Downloads().OnProgress(wParam, lParam) : 0;
}

LRESULT CRightDlg::OnSongDownloadDone(WPARAM wParam, LPARAM lParam) {
    return m_songQueue ? m_songQueue->Downloads().OnDone(wParam, lParam) : 0;
}

LRESULT CRightDlg::OnSongDownloadFailed(WPARAM wParam, LPARAM lParam) {
    return m_songQueue ? m_songQueue->Downloads().OnFailed(wParam, lParam) : 0;
}

LRESULT CRightDlg::OnLyricFound(WPARAM wParam, LPARAM lParam) {
    // Adopted before the queue is looked for, so the text is freed on return when there is none.
    // With a queue, release hands the ownership to the downloads.
    std::unique_ptr<CString> text = ui::AdoptPayload<CString>(wParam);
    if (m_songQueue) m_songQueue->Downloads().OnLyricFound(text.release(), lParam);
    return 0;
}

LRESULT CRightDlg::OnLyricRelink(WPARAM wParam, LPARAM lParam) {
    // Same ownership as in OnLyricFound: freed here without a queue, given away with one.
    std::unique_ptr<CString> text = ui::AdoptPayload<CString>(wParam);
    if (m_songQueue) m_songQueue->Downloads().OnLyricRelink(text.release(), lParam);
    return 0;
}

LRESULT CRightDlg::OnEffectDownload(WPARAM, LPARAM lParam) {
    // The sender keeps its record; the download runs on a copy.
    return StartEffectDownload(reinterpret_cast<const EffectItemRecord*>(lParam));
}

LRESULT CRightDlg::OnEffectDownloadStarted(WPARAM wParam, LPARAM lParam) {
    return RelayEffectDownloadState(WM_USER_EFFECT_DL_STARTED, wParam,
                                    reinterpret_cast<EffectItemRecord*>(lParam));
}

LRESULT CRightDlg::OnEffectDownloadProgress(WPARAM wParam, LPARAM lParam) {
    return RelayEffectDownloadState(WM_USER_EFFECT_DL_PROGRESS, wParam,
                                    reinterpret_cast<EffectItemRecord*>(lParam));
}

LRESULT CRightDlg::OnEffectDownloadFinished(WPARAM wParam, LPARAM lParam) {
    return RelayEffectDownloadState(WM_USER_EFFECT_DL_FINISHED, wParam,
                                    reinterpret_cast<EffectItemRecord*>(lParam));
}

LRESULT CRightDlg::OnEffectDownloadFailed(WPARAM wParam, LPARAM lParam) {
    return RelayEffectDownloadState(WM_USER_EFFECT_DL_FAILED, wParam,
                                    reinterpret_cast<EffectItemRecord*>(lParam));
}
