/*
 * Chooses the next file from one of two lists, moves the playing mark to it and hands its path to
 * the host as a task. A row picked by the user is kept in m_pickedRow and wins once over the play
 * mode. The media gate in the shared play state lets one task out at a time: it must be open
 * before a new file is chosen. Play state is not kept here but asked of the host's media bar, and
 * stops are reported back through the host with a code.
 */
#include "karaoke/MediaSession.h"

#include <algorithm>
#include <cstdlib>

#include "core/Logger.h"
#include "core/TextFunctions.h"
#include "interfaces/SoundParts.h"
#include "karaoke/MediaSessionHost.h"
#include "karaoke/SongPlayState.h"
#include "platform/sys/Clock.h"
#include "video/MediaRoute.h"
#include "video/MySourcePlayerDll.h"

namespace {

// The first regular row of each list: the video material list leads with its download item.
constexpr int kFirstRow[2] = {1, 0};

}  // namespace

CMediaSession::CMediaSession(CSongPlayState& state, IMediaSessionHost& host, CMediaRoute& route)
    : m_state(state), m_host(host), m_route(route) {}

CMediaSession::~CMediaSession() = default;

IMediaList* CMediaSession::GetList(int which) const {
    return which == 0 || which == 1 ? m_lists[which].get() : nullptr;
}

IMediaList* CMediaSession::ActiveList() const {
    return GetList(m_activeList);
}

// Taking ownership destroys the wrapper held before, so a pointer got from GetList must not be
// kept across this call.
void CMediaSession::OnMediaLists(int which, std::unique_ptr<IMediaList> list) {
    if (which != 0 && which != 1) return;
    m_lists[which] = std::move(list);
}

void CMediaSession::DropLists() {
    for (auto& list : m_lists) list.reset();
}

// Only repeat-one reaches the player, as its own loop; the other modes take effect in
// PickNextVideo.
void CMediaSession::OnMediaPlayMode(int mode) {
    m_playMode = mode;
    if (IPartPlayerAdv* player = partPlayerAdv) player->SetLoopOne(mode == MEDIA_MODE_REPEAT_ONE);
}

void CMediaSession::OnMediaPlayRow(const void* control) {
    if (control == nullptr) return;
    int which = -1;
    for (int i = 0; i < 2; ++i)
        if (m_lists[i] && m_lists[i]->Control() == control) which = i;
    // A list the module never announced is not touched: the pointer came in a message, not from the list.
    if (which < 0) return;
    m_activeList = which;
    IMediaList& list = *m_lists[which];
    m_videoRow = list.FindPlayingItem();
    // A refused row leaves an earlier pick in place, though the active list has already changed.
    if (m_videoRow < 0 || m_videoRow >= list.GetItemCount() || list.GetItemPath(m_videoRow).IsEmpty()) return;
    m_pickedRow = m_videoRow;
    // While something plays or is paused, the file is only stopped here and the pick stays stored
    // for the next PickNextVideo.
    if (GetMediaPlayState() == MEDIA_STATE_STOPPED)
        PlayNextVideo();
    else
        StopMediaFile();
}

void CMediaSession::ClearMark(IMediaList& list, int row) {
    if (row < 0) return;
    const int columns = list.GetColumnCount();
    for (int column = 0; column < columns; ++column) list.SetCellPlaying(row, column, false);
}

// Returns false when there is nothing to play: no list, an empty list, the end reached, or a row
// without a path.
bool CMediaSession::PickNextVideo(CString& path) {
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
        // Picking the row already marked, say 3, sets old to -1, so the block below marks and
        // selects row 3 again instead of skipping it.
        if (m_pickedRow == m_videoRow) old = -1;
        m_videoRow = m_pickedRow;
        m_pickedRow = -2;
    } else {
        switch (m_playMode) {
            case MEDIA_MODE_LOOP:
                // With 5 rows, row 4 wraps to row 1 in the video material list, past the download
                // item, and to row 0 in my recordings.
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
    // Playing in turn past the last row and stop-after both arrive here with -1; the old mark goes
    // and the caller stops playback.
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
        if (old >= 0) list->SetRowChosen(old, false);
        list->SetRowChosen(m_videoRow, true);
        list->EnsureVisible(m_videoRow);
        list->SetPlayingItem(m_videoRow);
    }
    path = list->GetItemPath(m_videoRow);
    return !path.IsEmpty();
}

void CMediaSession::PlayNextVideo() {
    if (!m_state.mediaGate.load()) return;
    if (soundModuleManager.load() == nullptr || partPlayerAdv.load() == nullptr) {
        LOG_AT(LOG_ERROR, "DoVideoVary:SoundModuleManager or PlayerBase is null .");
        return;
    }
    CString path;
    if (!PickNextVideo(path)) {
        StopMedia();
        return;
    }
    // Closed before posting, so that a quick answer from the task cannot be overwritten by this
    // store.
    m_state.mediaGate.store(false);
    // A task that was not queued will never answer, so the gate must not wait for it.
    if (!m_host.PostVideoTask(std::make_unique<CString>(path))) m_state.mediaGate.store(true);
}

// A paused file counts as running, so this stops it rather than resuming it.
void CMediaSession::PlayOrStopVideo() {
    const int state = GetMediaPlayState();
    if (state == MEDIA_STATE_PAUSED || state == MEDIA_STATE_PLAYING)
        StopMediaFile();
    else
        PlayNextVideo();
    m_state.userStop.store(false);
}

// The default picture is shown even when playback has already stopped; the stop notice, code 0, is
// not repeated then.
void CMediaSession::StopMedia() {
    m_route.ShowDefaultMediaPicture();
    if (GetMediaPlayState() == MEDIA_STATE_STOPPED) return;
    if (IPartPlayerAdv* player = partPlayerAdv) player->StopMedia();
    m_host.PostMediaStopped(0);
}

// Unlike StopMedia, this leaves the picture alone, does not check the state and reports code 2.
void CMediaSession::StopMediaFile() {
    if (IPartPlayerAdv* player = partPlayerAdv) player->StopMedia();
    m_host.PostMediaStopped(2);
}

void CMediaSession::MuteMediaSource(bool mute) {
    if (CMySourcePlayerDll::Exists() && CMySourcePlayerDll::Instance()->IsLoaded())
        m_host.SetMediaBarMute(mute);
}

void CMediaSession::ResumeMedia() {
    IPartPlayerAdv* player = partPlayerAdv;
    if (player == nullptr) return;
    // A non-zero result means the player did not resume, so playback ends fully.
    if (player->PlayMedia() != 0) StopMedia();
}

void CMediaSession::PauseMedia() {
    if (IPartPlayerAdv* player = partPlayerAdv) player->PauseMedia();
}

void CMediaSession::SeekMedia(int seconds) {
    // Negative positions become 0: -5 seeks to 0.0.
    if (IPartPlayerAdv* player = partPlayerAdv) player->SeekMedia(static_cast<double>(std::max(seconds, 0)));
}

double CMediaSession::GetMediaPosition() {
    IPartPlayerAdv* player = partPlayerAdv;
    return player != nullptr ? player->GetMediaPosition() : 0.0;
}

// The argument counts only without a player; otherwise the player's own position is formatted.
CString CMediaSession::FormatMediaPosition(int seconds) {
    if (partPlayerAdv.load() == nullptr) return FormatPlayTime(seconds);
    return FormatPlayTime(GetMediaPosition());
}

int CMediaSession::GetMediaPlayState() {
    return m_host.GetMediaBarState();
}

// Counts the list on show, which may differ from the active list that playback draws from.
int CMediaSession::GetCurrentListCount() {
    IMediaList* list = GetList(m_shownList);
    return list != nullptr ? list->GetItemCount() : 0;
}
