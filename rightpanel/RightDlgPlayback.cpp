// The right-hand panel's song playback: the panel as the playback part (CSongPlayback) and the playback
// worker (CPAvSoundMgr) see it, the song player's status listener, and the panel's entries that drive
// playback. The panel owns the part and the worker and hands them the song's play state it was given (the
// shell's one model); the worker runs from the
// panel's initialisation to its destruction. The lyric and score feeds and the media-file playback are the
// panel's own (RightDlgFeeds.cpp). UI thread, except the listener (a sound-module thread) and the worker
// host (the worker's thread).
#include <algorithm>
#include <chrono>
#include <memory>
#include <random>

#include "audio/MediaBarSound.h"
#include "audioui/SoftWaveMixTestDlg.h"
#include "audioui/SoundTestNeighbours.h"
#include "core/LiveWindow.h"
#include "core/Logger.h"
#include "core/Paths.h"
#include "core/StartValues.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "interfaces/SoundParts.h"
#include "karaoke/CurrentSongNote.h"
#include "karaoke/PAvSoundMgr.h"
#include "karaoke/SongFeedNeighbours.h"
#include "karaoke/SongFeeds.h"
#include "karaoke/SongPlayback.h"
#include "karaoke/SongRecord.h"
#include "lyrics/LyricMgr.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WindowState.h"
#include "renderpanel/MediaControlDlg.h"
#include "renderpanel/RenderDlg.h"
#include "renderpanel/RenderNeighbours.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/RightNeighbours.h"
#include "rightpanel/SongListView.h"
#include "rightpanel/SongQueuePanel.h"
#include "skin/MessageBoxEx.h"
#include "video/FrameOutput.h"

namespace {

// The settings window's tab of the mixer, which owns the sound devices while it shows.
constexpr int kMixerSettingsTab = 65378;
constexpr UINT kYesNoWarning = 36;
constexpr int kAnswerYes = 6;

// The sound test's song clock: the base player's position, read through the playback part of the panel
// that installed it. UI thread.
class PanelSongClock final : public ISoundTestSongClock {
public:
    double GetSongPosition() override { return m_playback != nullptr ? m_playback->GetSongLength() : 0.0; }
    const CSongPlayback* m_playback = nullptr;
};

PanelSongClock& PanelClock() {
    static PanelSongClock clock;
    return clock;
}

CString FolderWithoutSlash(CString folder) {
    while (folder.GetLength() > 1 && folder[folder.GetLength() - 1] == L'/')
        folder.Delete(folder.GetLength() - 1);
    return folder;
}

// WM_USER_WORKER_STOP_SONG's wParam: what the worker asks to stop.
constexpr WPARAM kWorkerStopsSong = 0;
constexpr WPARAM kWorkerStopsMedia = 1;

}  // namespace

// The worker's view of the panel, on the worker's thread: it only reads values and posts.
class CRightDlg::PanelWorkerHost final : public IPlaybackWorkerHost {
public:
    explicit PanelWorkerHost(HWND panel) : m_panel(panel) {}
    // The media control bar outlives the worker (the tab bar goes before the render panel), and its state is
    // one atomic word.
    int GetMediaPlayState() override {
        return CMediaControlDlg::Exists() ? CMediaControlDlg::Instance()->GetState() : 0;
    }
    // The stops run on the panel's thread (they arm the panel's timers and post to the media bar).
    void StopSong() override {
        (void)::PostMessage(m_panel, rightpanel::WM_USER_WORKER_STOP_SONG, kWorkerStopsSong, 0);
    }
    void StopMedia() override {
        (void)::PostMessage(m_panel, rightpanel::WM_USER_WORKER_STOP_SONG, kWorkerStopsMedia, 0);
    }
    // The volume the media bar's slider and mute button leave.
    float GetMediaVolume() override { return mediaBarMute.load() != 0 ? 0.0f : mediaBarVolume.load(); }
    CString GetDownloadLyricPath() override {
        return FolderWithoutSlash(UserSettings::Instance()->GetDownloadLyricPath());
    }
    CString PostReport(const CString& path, const CString& formText, bool wantReply) override {
        return CPAvSoundMgr::PostToStatisticsHost(path, formText, wantReply);
    }
    void PostResult(HWND reply, int task, int result) override {
        if (reply != nullptr)
            (void)::PostMessage(reply, rightpanel::WM_USER_SONG_TASK_RESULT, WPARAM(task), LPARAM(result));
    }
    void RefusePath(const CString& what, const CString& text) override {
        LOG_AT(LOG_ERROR, "PlaySong: the %s \"%s\" would leave its download folder; refused.",
               what.ToUtf8().c_str(), text.ToUtf8().c_str());
    }

private:
    HWND m_panel;
};

// The playback part's view of the panel, the song lists and the render panel.
class CRightDlg::PanelPlaybackHost final : public ISongPlaybackHost {
public:
    explicit PanelPlaybackHost(CRightDlg& panel) : m_panel(panel) {}

    int GetPlayMode() override { return m_panel.m_nPlayMode; }
    int GetShownRowCount() override {
        return m_panel.m_songList.m_hWnd != nullptr ? m_panel.m_songList.GetItemCount() : 0;
    }
    int GetCurrentRow() override { return m_panel.m_songView->GetCurrentRow(); }
    void SetCurrentRow(int row) override { m_panel.m_songView->SetCurrentRow(row); }
    const SongInfo* GetCurrentSong() override { return Store().GetCurrentSong(); }
    const SongInfo* SelectRowSong(int row) override {
        const int key = m_panel.m_songView->RowRecordKey(row);
        Store().SetCurrentSong(key);
        return Store().GetCurrentSong();
    }
    CString GetShownList() override { return Store().GetCurrentPlaylist(); }
    int CountPlaylistSongs(const CString& list) override {
        return m_panel.m_songQueue ? m_panel.m_songQueue->Queue().CountPlaylistSongs(list) : 0;
    }
    const SongInfo* SelectPlaylistSong(const CString& list, int index) override {
        if (!m_panel.m_songQueue) return nullptr;
        Store().SetCurrentSong(m_panel.m_songQueue->Queue().GetPlaylistSongKey(list, index));
        return Store().GetCurrentSong();
    }
    void MovePlayingMark(int oldRow, int row) override {
        CSkinListCtrlEx& list = m_panel.m_songList;
        if (list.m_hWnd == nullptr) return;
        const int columns = std::max(list.GetColumnCount(), SONG_COLUMN_DELETE + 1);
        for (int column = 0; column < columns; ++column) {
            if (oldRow >= 0) list.SetCellPlaying(oldRow, column, FALSE);
            if (row >= 0) list.SetCellPlaying(row, column, TRUE);
        }
        if (oldRow >= 0) (void)list.SetItemState(oldRow, 0, LVIS_SELECTED | LVIS_FOCUSED);
        if (row >= 0) {
            (void)list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            (void)list.EnsureVisible(row, FALSE);
            list.UpdateVScroll();
        }
    }
    bool PrepareSongForPlay(SongPlayItem& out) override {
        if (!m_panel.m_songQueue) return false;
        return m_panel.m_songQueue->Queue().PrepareSongForPlay(Store().GetCurrentSongKey(), out);
    }
    void CountPlay() override {
        if (SongInfo* song = Store().GetCurrentSong()) ++song->playCount;
    }
    int RandomRow(int count) override {
        static std::mt19937 generator(
            static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
        return static_cast<int>(generator() % static_cast<unsigned>(count));
    }

    bool PostToRender(UINT message, WPARAM wParam, LPARAM lParam) override {
        const CRenderDlg* render = LiveWindow<CRenderDlg>();
        return render != nullptr && ::PostMessage(render->m_hWnd, message, wParam, lParam) != FALSE;
    }
    void PostSongLength(double length, double position) override {
        if (const CRenderDlg* render = LiveWindow<CRenderDlg>())
            (void)::PostSongLength(render->m_hWnd, length, position);
    }
    void StartTransition(int toLive) override {
        if (CFrameOutput::Exists()) CFrameOutput::Instance()->StartTransition(toLive);
    }
    void RemoveAdEffect() override {
        RenderNeighbours::Get().DisableAd();
        RenderNeighbours::Get().RemoveAdEffect();
    }
    void OpenMicSetup() override {
        if (CRenderDlg* render = LiveWindow<CRenderDlg>()) (void)render->OpenMicSetup(0);
    }
    // The capture device the user chose on the mixer page.
    CString GetMicInput() override { return UserSettings::Instance()->GetMicInput(); }
    void PostLyricCommand(int code, const SongPlayItem* song, HWND reply) override {
        // The lyric worker learns the song it works for from the note, never from the store.
        rightpanel::CurrentSongNote().Note(Store().GetCurrentSong());
        if (!CLyricMgr::Exists()) return;
        if (code == LYRIC_CMD_CLEAR) {
            (void)CLyricMgr::Instance()->PostClear();
        } else if (song != nullptr) {
            (void)CLyricMgr::Instance()->PostSongCommand(code, *song,
                                                         reply != nullptr ? reply : m_panel.m_hWnd);
        }
    }
    bool PostWorkerTask(int code, UINT_PTR param) override {
        return m_panel.m_soundWorker &&
               m_panel.m_soundWorker->PostCommand(code, param, m_panel.m_hWnd, CMD_FLAG_TAIL) == 0;
    }
    void SetTimer(UINT id, UINT milliseconds) override {
        if (m_panel.m_hWnd != nullptr) m_panel.CWnd::SetTimer(id, milliseconds, nullptr);
    }
    void KillTimer(UINT id) override {
        if (m_panel.m_hWnd != nullptr) m_panel.CWnd::KillTimer(id);
    }
    int ShowMessage(bool overPanel, const CString& text, const CString& caption, UINT type) override {
        return CMessageBoxEx::Show(overPanel ? m_panel.m_hWnd : nullptr, text.GetString(),
                                   caption.GetString(), type);
    }
    void OpenDecoderPage() override {
        const CString url = RenderNeighbours::Get().GetDownloadDecoderUrl();
        if (IsWebAddress(url)) RenderNeighbours::Get().OpenInBrowser(url);
    }
    CString GetExeFolder() override { return GetModuleDir(); }
    HWND GetSoundTestGraph() override {
        CSoftWaveMixTestDlg* test = LiveSoundTest();
        return test != nullptr ? test->GetGraph()->m_hWnd : nullptr;
    }
    void SetSoundTestDrawing(bool drawing) override {
        if (CSoftWaveMixTestDlg* test = LiveSoundTest()) test->SetDrawing(drawing);
    }
    void SetSoundTestPlayButton() override {
        if (CSoftWaveMixTestDlg* test = LiveSoundTest()) test->SetPlayButton(1);
    }
    void StartMixRecording() override {
        if (CRenderDlg* render = LiveWindow<CRenderDlg>()) render->StartMixRecording();
    }
    void StopMixRecording() override {
        if (CRenderDlg* render = LiveWindow<CRenderDlg>()) render->StopMixRecording();
    }
    void RunSoftMixTest() override {
        if (CRenderDlg* render = LiveWindow<CRenderDlg>()) render->RunSoftMixTest(true);
    }
    // The lyric and score feeds and the media file (RightDlgFeeds.cpp).
    void PrepareLyricDisplay() override { m_panel.PrepareLyricDisplay(); }
    void ClearSongGrade() override { m_panel.FeedSongPlaying(); }
    void ClearLineGradesReceived() override { m_panel.FeedSongStopped(); }
    bool HasSongScore() override { return m_panel.HasSongScore(); }
    void LoadLyricStyle() override { m_panel.LoadLyricStyle(); }
    void MuteMediaSource(bool mute) override { (void)m_panel.OnMediaMute(mute ? 1 : 0, 0); }
    void SetDesktopLyricsDirty() override { SongFeedNeighbours::Get().DeskLyrics().SetDirty(1); }
    void StopMedia() override { m_panel.StopMedia(); }

private:
    CSongStore& Store() { return m_panel.m_songView->Store(); }
    static CSoftWaveMixTestDlg* LiveSoundTest() {
        return CSoftWaveMixTestDlg::Exists() ? CSoftWaveMixTestDlg::Instance() : nullptr;
    }

    CRightDlg& m_panel;
};

void CRightDlg::CreateSongPlayback() {
    m_playbackHost = std::make_unique<PanelPlaybackHost>(*this);
    m_playback = std::make_unique<CSongPlayback>(m_playState, *m_playbackHost);
    m_songStatus = std::make_unique<CSongStatusRelay>();
}

void CRightDlg::StartSongPlayback() {
    m_songStatus->SetWindow(m_hWnd);
    if (IPartPlayerAdv* player = partPlayerAdv.load()) player->SetSongStatusListener(m_songStatus.get());
    m_workerHost = std::make_unique<PanelWorkerHost>(m_hWnd);
    m_soundWorker = std::make_unique<CPAvSoundMgr>(m_playState, *m_workerHost);
    // The worker is never probed by the watchdog.
    if (m_soundWorker->Create(THREAD_NO_WATCHDOG) == 0) LOG_AT(LOG_ERROR, "CPAvSoundMgr could not start.");
    // The feeds paint into the frames from now until the window's end.
    SongFeedNeighbours::Get().SetFrameOverlays(m_feeds.get(), m_feeds.get());
    // The sound test's lyric follows the songs this panel plays.
    PanelClock().m_playback = m_playback.get();
    SoundTestNeighbours::InstallSongClock(&PanelClock());
}

void CRightDlg::StopSongPlayback() {
    SongFeedNeighbours::Get().SetFrameOverlays(nullptr, nullptr);
    if (SoundTestNeighbours::SongClock() == &PanelClock()) SoundTestNeighbours::InstallSongClock(nullptr);
    if (PanelClock().m_playback == m_playback.get()) PanelClock().m_playback = nullptr;
    if (IPartPlayerAdv* player = partPlayerAdv.load()) player->SetSongStatusListener(nullptr);
    if (m_songStatus) m_songStatus->SetWindow(nullptr);
    // The quit goes behind the tasks already posted; the tasks' results to the panel are dropped with it.
    if (m_soundWorker) m_soundWorker->Stop();
    m_soundWorker.reset();
    m_workerHost.reset();
}

void CRightDlg::PlaySelectedSong() {
    m_playback->PlaySelectedSong();
}

void CRightDlg::PlayOrStopSong() {
    m_playback->PlayOrStopSong();
}

void CRightDlg::PlayPreviousSong() {
    m_playback->PlayPreviousSong();
}

void CRightDlg::PlayNextSong() {
    m_playback->PlayNextSong();
}

void CRightDlg::StopSong() {
    m_playback->StopSong();
}

void CRightDlg::RestartSong() {
    m_playback->RestartSong();
}

void CRightDlg::PlayPromptSong() {
    m_playback->PlayPromptSong();
}

void CRightDlg::PlayMediaFile(const CString& path) {
    m_playback->PlayMediaFile(path);
}

int CRightDlg::GetSongPlayState() const {
    return m_playState.playerState.load();
}

void CRightDlg::ShowSoundTestOnce() {
    // The test's modal loop handles the panel's messages, so a request may come while it runs: it opens no
    // second test.
    static bool running = false;
    if (startSoundTest == 0 || running) return;
    running = true;
    // A soft-mix test the render panel already runs keeps the focus where it is.
    if (!m_playState.soundTestRecording.load() && m_hWnd != nullptr) (void)::SetFocus(m_hWnd);
    RightNeighbours::Get().RunSoundTest(m_hWnd);
    running = false;
    startSoundTest = 0;
}

LRESULT CRightDlg::OnPlayerStatus(WPARAM status, LPARAM) {
    m_playback->OnPlayerStatus(static_cast<int>(status));
    return 0;
}

LRESULT CRightDlg::OnSongTaskResult(WPARAM task, LPARAM result) {
    m_playback->OnSongTaskResult(static_cast<int>(task), static_cast<int>(result));
    return 0;
}

LRESULT CRightDlg::OnWorkerStopSong(WPARAM what, LPARAM) {
    if (what == kWorkerStopsMedia)
        StopMedia();
    else
        m_playback->StopSong();
    return 0;
}

bool CRightDlg::ConfirmMixerClosed() {
    IRenderNeighbours& n = RenderNeighbours::Get();
    const HWND settings = n.GetSettingsWnd();
    if (settings == nullptr || !::IsWindowVisible(settings) || n.GetSettingsTab() != kMixerSettingsTab)
        return true;
    const int answer = CMessageBoxEx::Show(m_hWnd, L"调音台已开启,您将无法播放或录制,是否关闭调音台?",
                                           LoadResString(638).GetString(), kYesNoWarning);
    if (answer != kAnswerYes) {
        // Hidden and shown again, the settings window comes to the front.
        n.ShowSettingsWnd(false);
        n.ShowSettingsWnd(true);
        return false;
    }
    n.CloseSettingsDialog();
    return true;
}

LRESULT CRightDlg::OnConfirmMixerClosed(WPARAM, LPARAM) {
    RenderNeighbours::Get().DisableAd();
    return ConfirmMixerClosed() ? 0 : 1;
}

void CRightDlg::SeekSong(unsigned seconds) {
    m_playback->SeekSong(seconds);
}

void CRightDlg::ResumeSong() {
    m_playback->ResumeSong();
}

void CRightDlg::PauseSongPlayer() {
    m_playback->PauseSongPlayer();
}

bool CRightDlg::PauseSong(bool pause) {
    return m_playback->PauseSong(pause);
}

void CRightDlg::PostTrackSwitch(int choice) {
    m_playback->PostTrackSwitch(choice);
}

double CRightDlg::GetSongLength() const {
    return m_playback->GetSongLength();
}

CString CRightDlg::FormatSongLength() const {
    return m_playback->FormatSongLength();
}

bool CRightDlg::IsSongLoaded() {
    const SongInfo* song = m_songView->Store().GetCurrentSong();
    return song != nullptr && (song->state == SONG_STATE_DOWNLOADING || song->state == SONG_STATE_WAITING);
}
