// The right-hand panel's my-songs page: the panel's side of the song lists (CSongListView), the entries of
// its message map that belong to the lists and the panel's answers to what the lists ask (PanelSongHost).
// The lists' store and rows are the song session's download queue's (CSongDownloadQueue, attached here): the
// lists' download starts, badge changes and resumption go to the queue, and the queue's row changes reach the
// lists. The lists' calls to
// the player go through PanelSongHost to the panel's song playback. UI thread.
#include <cstddef>
#include <memory>
#include <vector>

#include "core/StringTable.h"
#include "karaoke/SongDownloadQueue.h"
#include "karaoke/SongPlayback.h"
#include "karaoke/SongSession.h"
#include "online/ResumeDownload.h"
#include "platform/controls/ListView.h"
#include "platform/mfc/CFileDialog.h"
#include "platform/sys/ShellOpen.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "rightpanel/EffectDownloadRelay.h"
#include "rightpanel/RenderControlsHost.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/SongListView.h"
#include "skin/MessageBoxEx.h"

namespace {

// The add-local-songs dialog's buffer for the chosen names, in UTF-16 units.
constexpr std::size_t kChosenNamesUnits = 102400;

}  // namespace

// The panel as the song lists see it.
class CRightDlg::PanelSongHost : public ISongListHost {
public:
    explicit PanelSongHost(CRightDlg& panel) : m_panel(panel) {}

    int AskYesNo(const CString& text, const CString& caption) override {
        return CMessageBoxEx::Show(m_panel.m_hWnd, text.GetString(), caption.GetString(),
                                   MB_YESNO | MB_ICONQUESTION);
    }
    void ShowMessage(const CString& text, const CString& caption, UINT type) override {
        (void)CMessageBoxEx::Show(nullptr, text.GetString(), caption.GetString(), type);
    }
    bool IsSongPlaying() override {
        return m_panel.m_playState.playerState.load() == CSongPlayState::kPlaying;
    }
    // A library song the store added: it counts on the badge once, here, and its download starts on the
    // slot the store counted (the queue's LaunchDownload takes none).
    bool StartSongDownload(int key) override { return m_panel.m_session.LaunchDownload(key); }
    void AddPendingDownload() override { m_panel.m_session.RaisePendingBadge(); }
    void DecreasePendingDownload() override { m_panel.m_session.LowerPendingBadge(); }
    void ResetPendingDownloads() override { m_panel.m_session.ResetPendingBadge(); }
    void StartNextQueuedDownload() override { m_panel.m_session.StartNextQueuedDownload(); }
    void ResumePendingDownloads() override { m_panel.m_session.ResumePendingDownloads(); }
    void InitGradeModule() override { m_panel.InitGradeModule(); }
    void IncreasePendingDownloads(int count) override { m_panel.m_session.CountPendingSongs(count); }
    void EnablePlayerButtons(int storeCount, bool local) override {
        m_panel.Hosts().render.EnablePlayerButtons(storeCount, local);
    }
    void HideSongListControls() override {
        for (const int id : {IDC_SONG_LIST, IDC_EMPTY_HINT, IDC_LINK_LIBRARY, IDC_LINK_ADDMUSIC, IDC_OR_TEXT,
                             IDC_SEARCH_HINT, IDC_LINK_LIBRARY2})
            m_panel.ShowControl(id, false);
    }
    void ArmEmptyListHint(UINT milliseconds) override {
        if (m_panel.m_hWnd != nullptr) m_panel.SetTimer(kTimerEmptyListHint, milliseconds, nullptr);
    }
    bool PostRefresh() override {
        return m_panel.m_hWnd != nullptr &&
               ::PostMessage(m_panel.m_hWnd, rightpanel::WM_USER_SONG_LIST_REFRESH, 0, 0) != FALSE;
    }
    int TrackMenu(CMenu& menu) override {
        if (m_panel.m_hWnd == nullptr) return 0;
        POINT cursor{};
        (void)::GetCursorPos(&cursor);
        return menu.TrackPopupMenu(TPM_RETURNCMD, cursor.x, cursor.y, m_panel.m_hWnd);
    }
    void ShowSongInFolder(const CString& path) override {
        (void)sys::ShellOpen(path, sys::OpenKind::ShowInFolder);
    }
    HWND GetOwnerWindow() override { return m_panel.m_hWnd; }
    // The player: a picked row plays, or the song playing stops and the render panel starts the row.
    bool ConfirmMixerClosed() override { return m_panel.ConfirmMixerClosed(); }
    bool IsSongGateOpen() override { return m_panel.m_playState.songGate.load(); }
    int GetSongPlayerState() override {
        const int state = m_panel.GetSongPlayState();
        return state != 0 ? state : SONG_PLAYER_STOPPED;
    }
    void PlaySelectedSong(int row) override {
        m_panel.m_session.PlayRow(row);
        m_panel.m_playState.userStop.store(false);
    }
    void RestartSong(int row) override {
        m_panel.m_session.RestartRow(row);
        m_panel.m_playState.userStop.store(false);
    }
    void PlayNextSong() override { m_panel.m_session.PlayNextSong(); }
    std::vector<CString> ChooseAudioFiles() override {
        static constexpr wchar_t kTypes[] = L"*.mp3;*.wma;*.wav;*.ogg;*.aac;*.ape;*.flac;*.m4a;*.wav";
        const CString filter = CString(L"\x97F3\x9891\x6587\x4EF6\xFF08\x6240\x6709\x7C7B\x578B\xFF09|") +
                               kTypes + L"||";  // 音频文件（所有类型）
        // A typed name that is no file is said in the dialog, which stays open.
        CFileDialog dialog(TRUE, kTypes, nullptr, OFN_ALLOWMULTISELECT | OFN_LONGNAMES | OFN_FILEMUSTEXIST,
                           filter.GetString(), &m_panel);
        std::vector<wchar_t> names(kChosenNamesUnits, L'\0');
        dialog.m_ofn.lpstrFile = names.data();
        dialog.m_ofn.nMaxFile = static_cast<DWORD>(names.size());
        std::vector<CString> paths;
        if (dialog.DoModal() != IDOK) return paths;
        for (POSITION at = dialog.GetStartPosition(); at != nullptr;)
            paths.push_back(dialog.GetNextPathName(at));
        return paths;
    }

private:
    CRightDlg& m_panel;
};

void CRightDlg::CreateSongLists() {
    m_ownSongHost = std::make_unique<PanelSongHost>(*this);
    m_songView = std::make_unique<CSongListView>(m_songList, m_playlists, *m_ownSongHost);
    (void)AttachSongQueue(m_songView->Store(), m_songView.get());
}

void CRightDlg::InitMySongs() {
    // The downloads the page resumes report to the window, which exists by now.
    (void)AttachSongQueue(m_songView->Store(), m_songView.get());
    m_songView->InitMySongs();
    // The rows are there already; the page need not wait for the timer to show them or the hint.
    UpdateEmptySongListHint();
}

void CRightDlg::AddToMySongs(const CString& text, int kind) {
    // A song may come from another program before the page was first shown: its download reports to the
    // window all the same, and its lyric and score need the view and the lyric worker that the page's first
    // showing would have made.
    (void)AttachSongQueue(m_songView->Store(), m_songView.get());
    if (kind != 1 && !m_songView->Store().IsReady()) LoadLyricStyle();
    (void)m_songView->AddToMySongs(text, kind);
}

int CRightDlg::CountPendingSongs() const {
    return m_songView->CountPendingSongs();
}

HANDLE CRightDlg::GetSongDownloadStopEvent() const {
    return m_session.GetDownloadStopEvent();
}

LRESULT CRightDlg::OnDropFilesMessage(WPARAM wParam, LPARAM) {
    const auto drop = reinterpret_cast<HDROP>(wParam);
    std::vector<CString> paths;
    const UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // Every path whole, however long.
        std::vector<wchar_t> path(std::size_t(DragQueryFile(drop, i, nullptr, 0)) + 1, L'\0');
        if (DragQueryFile(drop, i, path.data(), static_cast<UINT>(path.size())) > 0)
            paths.emplace_back(path.data());
    }
    POINT at{};
    (void)DragQueryPoint(drop, &at);
    bool onSongList = false;
    if (m_songList.m_hWnd != nullptr) {
        CPoint point(at);
        ClientToScreen(&point);
        m_songList.ScreenToClient(&point);
        CRect full;
        m_songList.GetFullClientRect(&full);
        onSongList = full.PtInRect(point) != FALSE;
    }
    DragFinish(drop);
    m_songView->OnDropFiles(paths, onSongList, m_nMode == PANEL_MODE_MYMUSIC);
    return 0;
}

void CRightDlg::OnSongCommand(UINT id) {
    switch (id) {
        case ID_ADD_PLAYLIST:
            m_songView->RunPlaylistCommand(ID_PLAYLIST_MENU_NEW);
            break;
        case ID_PLAYLIST_MENU_PLAY:
        case ID_PLAYLIST_MENU_NEW:
        case ID_PLAYLIST_MENU_DELETE:
        case ID_PLAYLIST_MENU_RENAME:
            m_songView->RunPlaylistCommand(id);
            break;
        case ID_ADD_LOCAL_SONGS:
            m_songView->OnAddLocalSongs();
            break;
        case ID_SONG_UP:
            m_songView->OnMoveSongUp();
            break;
        case ID_SONG_DOWN:
            m_songView->OnMoveSongDown();
            break;
        case ID_CLEAR_PLAYLIST:
            m_songView->OnClearPlaylist();
            break;
        default:
            break;
    }
}

LRESULT CRightDlg::OnSongListRefresh(WPARAM, LPARAM) {
    m_songView->OnRefresh();
    UpdateEmptySongListHint();
    return 0;
}

LRESULT CRightDlg::OnPlaylistEdited(WPARAM wParam, LPARAM lParam) {
    const std::unique_ptr<CString> name = ui::AdoptPayload<CString>(wParam);
    if (name) m_songView->OnPlaylistEdited(*name, lParam == 1);
    return 0;
}

LRESULT CRightDlg::OnSongRowsDragged(WPARAM dropRow, LPARAM draggedRow) {
    m_songDrag = false;
    m_songView->OnSongRowsDragged(static_cast<int>(dropRow), static_cast<int>(draggedRow));
    return 0;
}

void CRightDlg::OnSongListClick(NMHDR* header, LRESULT* result) {
    const auto* item = reinterpret_cast<const NMITEMACTIVATE*>(header);
    if (item != nullptr) m_songView->OnSongListClick(item->iItem, item->iSubItem);
    *result = 0;
}

void CRightDlg::OnSongListDblClk(NMHDR* header, LRESULT* result) {
    const auto* item = reinterpret_cast<const NMITEMACTIVATE*>(header);
    if (item != nullptr) m_songView->OnSongListDblClk(item->iItem, item->iSubItem);
    *result = 0;
}

void CRightDlg::OnSongListReturn(NMHDR*, LRESULT* result) {
    m_songView->PlayMenuSong();
    *result = 0;
}

void CRightDlg::OnSongListRightClick(NMHDR* header, LRESULT* result) {
    const auto* item = reinterpret_cast<const NMITEMACTIVATE*>(header);
    if (item != nullptr) m_songView->OnSongListRightClick(item->iItem);
    *result = 0;
}

void CRightDlg::OnPlaylistClick(NMHDR* header, LRESULT* result) {
    const auto* item = reinterpret_cast<const NMITEMACTIVATE*>(header);
    if (item != nullptr) m_songView->OnPlaylistClick(item->iItem);
    *result = 0;
}

void CRightDlg::OnPlaylistRightClick(NMHDR* header, LRESULT* result) {
    const auto* item = reinterpret_cast<const NMITEMACTIVATE*>(header);
    if (item != nullptr) m_songView->OnPlaylistRightClick(item->iItem);
    *result = 0;
}

// ---- the panel's entries for the session's download queue and for effect downloads ----

CSongDownloadQueue& CRightDlg::AttachSongQueue(CSongStore& store, ISongRowView* rows) {
    // The downloads report to the song session's window; the lyric manager answers the window, which one
    // attached before the window existed learns now.
    return m_session.AttachDownloads(store, rows, m_hWnd);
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
