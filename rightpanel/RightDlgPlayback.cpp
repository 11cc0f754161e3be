// The right-hand panel's song playback: the song lists as the song session (karaoke/SongSession.h) borrows
// them, the sound test's song clock and the mixer's prompt. The shell owns the session and its callers call
// it, not the panel; the panel lends it its lists from its initialisation to its window's end, and the
// session's worker runs for as long. The media-file playback is the panel's own (RightDlgFeeds.cpp). UI
// thread.
#include <algorithm>
#include <memory>
#include <optional>

#include "audioui/SoundTestNeighbours.h"
#include "core/StartValues.h"
#include "core/StringTable.h"
#include "karaoke/SongPlayback.h"
#include "karaoke/SongRecord.h"
#include "karaoke/SongSession.h"
#include "karaoke/SongSessionLists.h"
#include "karaoke/SongStore.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/WindowState.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/RightNeighbours.h"
#include "rightpanel/ShellPartsHost.h"
#include "rightpanel/SongListView.h"
#include "skin/MessageBoxEx.h"

namespace {

// The settings window's tab of the mixer, which owns the sound devices while it shows.
constexpr int kMixerSettingsTab = 65378;
constexpr UINT kYesNoWarning = 36;
constexpr int kAnswerYes = 6;

// The sound test's song clock: the base player's position, read through the playback part of the panel
// that installed it. UI thread.
class PanelSongClock final : public ISoundTestSongClock {
public:
    double GetSongPosition() override { return m_playback != nullptr ? m_playback->GetSongPosition() : 0.0; }
    const CSongPlayback* m_playback = nullptr;
};

PanelSongClock& PanelClock() {
    static PanelSongClock clock;
    return clock;
}

}  // namespace

// The song lists the panel lends the session: the rows of the list shown and the store behind them.
class CRightDlg::PanelSongLists final : public ISongSessionLists {
public:
    explicit PanelSongLists(CRightDlg& panel) : m_panel(panel) {}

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
        return m_panel.m_session.CountPlaylistSongs(list);
    }
    const SongInfo* SelectPlaylistSong(const CString& list, int index) override {
        const std::optional<int> key = m_panel.m_session.GetPlaylistSongKey(list, index);
        if (!key) return nullptr;
        Store().SetCurrentSong(*key);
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
        return m_panel.m_session.PrepareSongForPlay(Store().GetCurrentSongKey(), out);
    }
    void CountPlay() override {
        if (SongInfo* song = Store().GetCurrentSong()) ++song->playCount;
    }
    // The lyric manager's failure notices for the lists' songs come to the panel, which takes them without a
    // word; the lyrics it finds go to the session's window, whose download queue links them to the song.
    HWND GetLyricReplyWindow() override { return m_panel.m_hWnd; }

private:
    CSongStore& Store() { return m_panel.m_songView->Store(); }

    CRightDlg& m_panel;
};

void CRightDlg::StartSongPlayback() {
    m_sessionLists = std::make_unique<PanelSongLists>(*this);
    (void)m_session.Start(*m_sessionLists);
    // The sound test's lyric follows the songs this panel plays.
    PanelClock().m_playback = &m_session.Playback();
    SoundTestNeighbours::InstallSongClock(&PanelClock());
}

void CRightDlg::StopSongPlayback() {
    if (SoundTestNeighbours::SongClock() == &PanelClock()) SoundTestNeighbours::InstallSongClock(nullptr);
    if (PanelClock().m_playback == &m_session.Playback()) PanelClock().m_playback = nullptr;
    // The quit goes behind the tasks already posted; the tasks' results are dropped with the session's
    // window.
    m_session.Stop();
    m_sessionLists.reset();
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

bool CRightDlg::ConfirmMixerClosed() {
    IShellPartsHost& n = Hosts().shellParts;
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
    Hosts().shellParts.DisableAd();
    return ConfirmMixerClosed() ? 0 : 1;
}
