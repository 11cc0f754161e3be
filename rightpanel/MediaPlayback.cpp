/*
 * Decides which media file plays next and passes it to the playback worker one task at a time. A
 * row named by message or the bar's play button leads to DoVideoVary, which asks PickNextVideo for
 * a path, closes the gate in the shared CSongPlayState and posts the path through the host;
 * OnVideoTaskResult opens the gate again. Stopping goes to the player and then to the control bar
 * as a posted message. The playing row is read afresh from the active list on each pick, since the
 * list can change between files.
 */
#include "rightpanel/MediaPlayback.h"

#include <cstdlib>

#include "core/Logger.h"
#include "core/StringTable.h"
#include "core/TextFunctions.h"
#include "core/ThumbRecords.h"
#include "effectpanels/VorListCtrl.h"
#include "interfaces/SoundParts.h"
#include "interfaces/SourcePanelMessages.h"
#include "karaoke/SongPlayState.h"
#include "platform/controls/ListView.h"
#include "platform/sys/Clock.h"
#include "platform/ui/MessageQueue.h"
#include "video/FrameNeighbours.h"

namespace {

// The first regular row of each list: the video material list leads with its download item.
constexpr int kFirstRow[2] = {1, 0};

class VorMediaList final : public IMediaList {
public:
    explicit VorMediaList(CVorListCtrl* list) : m_list(list) {}
    const void* Control() const override { return m_list; }
    int GetItemCount() override { return m_list->GetItemCount(); }
    int GetColumnCount() override { return m_list->GetColumnCount(); }
    int FindPlayingItem() override { return m_list->FindPlayingItem(); }
    void SetPlayingItem(int row) override { (void)m_list->SetPlayingItem(row); }
    void SetCellPlaying(int row, int column, bool playing) override {
        m_list->SetCellPlaying(row, column, playing ? TRUE : FALSE);
    }
    void SetRowChosen(int row, bool chosen) override {
        const UINT mask = LVIS_SELECTED | LVIS_FOCUSED;
        (void)m_list->SetItemState(row, chosen ? mask : 0, mask);
    }
    void EnsureVisible(int row) override { (void)m_list->EnsureVisible(row, FALSE); }
    CString GetItemPath(int row) override {
        const EffectItemRecord* record = m_list->GetRecord(row);
        if (record == nullptr) return {};
        return GetRecordText(record->FilePath);
    }

private:
    CVorListCtrl* m_list;
};

class WindowMediaList final : public IMediaList {
public:
    explicit WindowMediaList(HWND list) : m_list(list) {}
    const void* Control() const override { return m_list; }
    int GetItemCount() override { return static_cast<int>(::SendMessage(m_list, LVM_GETITEMCOUNT, 0, 0)); }
    // The path column is no column a user sees.
    int GetColumnCount() override { return 1; }
    // Focus stands for playing here: LVNI_FOCUSED gives the one focused row, or -1 when there is
    // none, and PickNextVideo starts from that answer.
    int FindPlayingItem() override {
        return static_cast<int>(
            ::SendMessage(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    }
    void SetPlayingItem(int row) override { SetState(row, LVIS_FOCUSED, LVIS_FOCUSED); }
    // The focused, selected row is the mark of the playing file here.
    void SetCellPlaying(int, int, bool) override {}
    // Clearing passes state 0 with the same mask, so both bits go off together; choosing a row
    // sets both, which moves the focus and with it the playing mark.
    void SetRowChosen(int row, bool chosen) override {
        const UINT mask = LVIS_SELECTED | LVIS_FOCUSED;
        SetState(row, chosen ? mask : 0, mask);
    }
    void EnsureVisible(int row) override {
        ::SendMessage(m_list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), 0);
    }
    CString GetItemPath(int row) override {
        // An out-of-range row is turned away before the list is asked, so it gives the same empty
        // answer as a row with no text.
        if (row < 0 || row >= GetItemCount()) return {};
        wchar_t buffer[4096] = {};
        LVITEM item{};
        item.iSubItem = modules::kMediaListPathColumn;
        item.pszText = buffer;
        item.cchTextMax = static_cast<int>(std::size(buffer));
        ::SendMessage(m_list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return CString(buffer);
    }

private:
    void SetState(int row, UINT state, UINT mask) {
        LVITEM item{};
        item.state = state;
        item.stateMask = mask;
        ::SendMessage(m_list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
    HWND m_list;
};

}  // namespace

std::unique_ptr<IMediaList> MakeWindowMediaList(HWND list) {
    if (list == nullptr) return nullptr;
    return std::make_unique<WindowMediaList>(list);
}

std::unique_ptr<IMediaList> MakeVorMediaList(CVorListCtrl* list) {
    if (list == nullptr) return nullptr;
    return std::make_unique<VorMediaList>(list);
}

CMediaPlayback::CMediaPlayback(IMediaPlaybackHost& host, CSongPlayState& state)
    : CMediaPlayback(host, state, FrameNeighbours::MediaRoute()) {}

CMediaPlayback::CMediaPlayback(IMediaPlaybackHost& host, CSongPlayState& state, CMediaRoute& route)
    : m_host(host), m_state(state), m_route(route) {}

CMediaPlayback::~CMediaPlayback() = default;

// Any number but 0 and 1 gives null instead of indexing past the two-element array; null is also
// the answer for a list not announced yet.
IMediaList* CMediaPlayback::GetList(int which) const {
    return which == 0 || which == 1 ? m_lists[which].get() : nullptr;
}

IMediaList* CMediaPlayback::ActiveList() const {
    return GetList(m_activeList);
}

void CMediaPlayback::OnMediaLists(int which, std::unique_ptr<IMediaList> list) {
    if (which != 0 && which != 1) return;
    if (!list) {
        m_host.ShowMessageBox(which == 0 ? L"初始化视频素材列表失败" : L"初始化我的录像列表失败",
                              LoadResString(638), 68);
    }
    m_lists[which] = std::move(list);
}

void CMediaPlayback::OnMediaPlayMode(int mode) {
    m_playMode = mode;
    if (IPartPlayerAdv* player = partPlayerAdv) player->SetLoopOne(mode == MEDIA_MODE_REPEAT_ONE);
}

void CMediaPlayback::OnMediaPlayRow(const void* control) {
    if (control == nullptr) return;
    int which = -1;
    for (int i = 0; i < 2; ++i)
        if (m_lists[i] && m_lists[i]->Control() == control) which = i;
    // A list the module never announced is not touched: the pointer came in a message, not from the list.
    if (which < 0) return;
    // From here the named list is the active one, even when its row turns out to have no path;
    // m_pickedRow is set only after that check.
    m_activeList = which;
    IMediaList& list = *m_lists[which];
    m_videoRow = list.FindPlayingItem();
    if (m_videoRow < 0 || m_videoRow >= list.GetItemCount() || list.GetItemPath(m_videoRow).IsEmpty()) return;
    m_pickedRow = m_videoRow;
    // In any state but stopped the file is only stopped here; m_pickedRow stays set until the next
    // PickNextVideo uses it.
    if (m_host.GetMediaPlayState() == MEDIA_STATE_STOPPED)
        DoVideoVary();
    else
        StopMediaFile();
}

void CMediaPlayback::ClearMark(IMediaList& list, int row) {
    if (row < 0) return;
    const int columns = list.GetColumnCount();
    for (int column = 0; column < columns; ++column) list.SetCellPlaying(row, column, false);
}

// Starts from the playing row, lets a picked row or else the play mode replace it, then moves the
// marks from old to new. Example for list 0 with 5 rows and row 4 playing: loop gives row 1,
// because kFirstRow passes over row 0; in turn gives -1, so row 4's marks are cleared and the call
// returns false. In list 1 loop gives row 0. If list 0 holds only row 0 and that row is the
// playing one, loop gives 1, which is past the end, so nothing plays.
bool CMediaPlayback::PickNextVideo(CString& path) {
    IMediaList* list = ActiveList();
    if (list == nullptr) return false;
    m_videoRow = list->FindPlayingItem();
    int old = m_videoRow;
    const int count = list->GetItemCount();
    if (count <= 0) {
        m_videoRow = -1;
        return false;
    }
    if (m_pickedRow >= 0) {
        if (m_pickedRow >= count) m_pickedRow = 0;
        // Picking the row already found as playing would look like no change; old = -1 makes the
        // marking below run for it all the same. Setting m_pickedRow to -2 afterwards makes a pick
        // count once.
        if (m_pickedRow == m_videoRow) old = -1;
        m_videoRow = m_pickedRow;
        m_pickedRow = -2;
    } else {
        switch (m_playMode) {
            case MEDIA_MODE_LOOP:
                m_videoRow = m_videoRow + 1 < count ? m_videoRow + 1 : kFirstRow[m_activeList];
                break;
            case MEDIA_MODE_INTURN:
                m_videoRow = m_videoRow + 1 < count ? m_videoRow + 1 : -1;
                break;
            case MEDIA_MODE_RANDOM:
                std::srand(static_cast<unsigned>(sys::Clock::UnixNowMs() / 1000));
                m_videoRow = std::rand() % count;
                break;
            case MEDIA_MODE_STOP_AFTER:
                m_videoRow = -1;
                break;
            default:  // repeat one: the same row again
                break;
        }
    }
    if (m_videoRow < 0 || m_videoRow >= count) {
        ClearMark(*list, old);
        return false;
    }
    if (m_videoRow != old) {
        const int columns = list->GetColumnCount();
        for (int column = 0; column < columns; ++column) {
            if (old >= 0) list->SetCellPlaying(old, column, false);
            list->SetCellPlaying(m_videoRow, column, true);
        }
        // The old row is given up before the new one is chosen, and SetPlayingItem comes last, so
        // the mark ends on the new row also in a list where the focus is the mark.
        if (old >= 0) list->SetRowChosen(old, false);
        list->SetRowChosen(m_videoRow, true);
        list->EnsureVisible(m_videoRow);
        list->SetPlayingItem(m_videoRow);
    }
    path = list->GetItemPath(m_videoRow);
    return !path.IsEmpty();
}

void CMediaPlayback::DoVideoVary() {
    if (!m_state.mediaGate.load()) return;
    // Checked before a row is picked: PickNextVideo would otherwise move the marks and use up
    // m_pickedRow for a file that cannot start.
    if (soundModuleManager.load() == nullptr || partPlayerAdv.load() == nullptr) {
        LOG_AT(LOG_ERROR, "DoVideoVary:SoundModuleManager or PlayerBase is null .");
        return;
    }
    CString path;
    if (!PickNextVideo(path)) {
        StopMedia();
        return;
    }
    // Closed before posting, so that another call cannot queue a second task before this one's
    // result arrives.
    m_state.mediaGate.store(false);
    // A task that was not queued will never answer, so the gate must not wait for it.
    if (!m_host.PostPlayVideoSong(std::make_unique<CString>(path))) m_state.mediaGate.store(true);
}

void CMediaPlayback::PlayOrStopVideo() {
    const int state = m_host.GetMediaPlayState();
    if (state == MEDIA_STATE_PAUSED || state == MEDIA_STATE_PLAYING)
        StopMediaFile();
    else
        DoVideoVary();
    m_state.userStop.store(false);
}

// Unlike StopMediaFile, this brings up the default picture in every case and leaves the player
// alone when the bar already says stopped. The bar is sent 0 from here and 2 from StopMediaFile.
void CMediaPlayback::StopMedia() {
    m_route.ShowDefaultMediaPicture();
    if (m_host.GetMediaPlayState() == MEDIA_STATE_STOPPED) return;
    if (IPartPlayerAdv* player = partPlayerAdv) player->StopMedia();
    m_host.PostMediaStopped(0);
}

void CMediaPlayback::StopMediaFile() {
    if (IPartPlayerAdv* player = partPlayerAdv) player->StopMedia();
    m_host.PostMediaStopped(2);
}

void CMediaPlayback::StopMediaIfPlaying() {
    IPartPlayerAdv* player = partPlayerAdv;
    if (player == nullptr) return;
    if (player->PlayMedia() != 0) StopMedia();
}

void CMediaPlayback::StopBackgroundVideo() {
    if (IPartPlayerAdv* player = partPlayerAdv) player->PauseMedia();
}

void CMediaPlayback::SeekMedia(unsigned seconds) {
    if (IPartPlayerAdv* player = partPlayerAdv) player->SeekMedia(static_cast<double>(seconds));
}

double CMediaPlayback::GetMediaLength() {
    IPartPlayerAdv* player = partPlayerAdv;
    return player != nullptr ? player->GetMediaPosition() : 0.0;
}

CString CMediaPlayback::FormatMediaLength() {
    if (partPlayerAdv.load() == nullptr) return CString(L"00:00");
    return FormatPlayTime(GetMediaLength());
}

void CMediaPlayback::OnVideoTaskResult(int result) {
    if (result == 4) StopMedia();
    m_state.mediaGate.store(true);
}
