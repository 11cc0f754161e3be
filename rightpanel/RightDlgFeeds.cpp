// The right-hand panel's media file, lyric and score feeds and play-count upload: the media-player source
// page's list messages, wrapped and forwarded to the media session the panel is handed, and the panel's
// entries forwarded to the song session's CSongFeeds. UI thread, except what the parts say of their own
// entries.
#include <memory>
#include <vector>

#include "core/BasePlatform/ThreadMgr.h"
#include "core/Logger.h"
#include "core/StringTable.h"
#include "effectpanels/VorListCtrl.h"
#include "interfaces/SoundParts.h"
#include "interfaces/SourcePanelMessages.h"
#include "karaoke/MediaSession.h"
#include "karaoke/ScoreReports.h"
#include "karaoke/SongFeeds.h"
#include "karaoke/SongPlayState.h"
#include "karaoke/SongSession.h"
#include "karaoke/SongStore.h"
#include "online/ServiceSettings.h"
#include "platform/ui/Window.h"
#include "rightpanel/MediaLists.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/RightNeighbours.h"
#include "rightpanel/SongListView.h"
#include "rightpanel/VideoSourceSelection.h"
#include "video/MediaRoute.h"

// ---- Media file ------------------------------------------------------------------------------------------

CMediaSession& CRightDlg::Media() const {
    return Hosts().media;
}

void CRightDlg::StopMedia() {
    Media().StopMedia();
}

void CRightDlg::StopVideoFile() {
    Media().Route().StopVideoFile();
}

void CRightDlg::ShowMediaList() {
    Media().ShowList(m_sources->GetMediaTypeRow());
}

// From outside programs only.
LRESULT CRightDlg::OnMediaMute(WPARAM wParam, LPARAM) {
    Media().MuteMediaSource(wParam != 0);
    return 0;
}

namespace {

static_assert(modules::WM_USER_PANEL_MEDIA_LISTS == rightpanel::WM_USER_MEDIA_LISTS);
static_assert(modules::WM_USER_PANEL_MEDIA_PLAY_ROW == rightpanel::WM_USER_MEDIA_PLAY_ROW);
static_assert(modules::WM_USER_PANEL_SWITCH_SOURCE == rightpanel::WM_USER_SWITCH_SOURCE);

// The media panel names its lists by their windows: one of our skinned lists when it is one, else a plain
// report list. Anything that is no window names no list.
CVorListCtrl* SkinnedMediaList(HWND list) {
    return dynamic_cast<CVorListCtrl*>(CWnd::FromHandlePermanent(list));
}

const void* MediaListKey(LPARAM lParam) {
    const HWND list = reinterpret_cast<HWND>(lParam);
    if (list == nullptr || !::IsWindow(list)) return nullptr;
    if (CVorListCtrl* skinned = SkinnedMediaList(list)) return skinned;
    return list;
}

}  // namespace

LRESULT CRightDlg::OnMediaPlayRow(WPARAM, LPARAM lParam) {
    Media().OnMediaPlayRow(MediaListKey(lParam));
    return 0;
}

LRESULT CRightDlg::OnMediaPlayMode(WPARAM, LPARAM lParam) {
    Media().OnMediaPlayMode(static_cast<int>(lParam));
    return 0;
}

LRESULT CRightDlg::OnMediaLists(WPARAM wParam, LPARAM lParam) {
    const HWND list = reinterpret_cast<HWND>(lParam);
    std::unique_ptr<IMediaList> media;
    if (list != nullptr && ::IsWindow(list)) {
        CVorListCtrl* skinned = SkinnedMediaList(list);
        media = skinned != nullptr ? MakeVorMediaList(skinned) : MakeWindowMediaList(list);
    }
    const int which = static_cast<int>(wParam);
    if (!media && (which == 0 || which == 1))
        (void)ShowMessageBox(which == 0 ? L"初始化视频素材列表失败" : L"初始化我的录像列表失败",
                             LoadResString(638), 68);
    Media().OnMediaLists(which, std::move(media));
    return 0;
}

// ---- Lyric and score feeds --------------------------------------------------------------------------------

void CRightDlg::LoadLyricStyle() {
    // The session makes the grade view and starts the lyric worker once; the media file's pictures come
    // through the panel's media route.
    m_session.LoadLyricStyle();
    RegisterPlayerListeners();
}

void CRightDlg::RegisterPlayerListeners() {
    // The song status listener is the song playback's; the video listener is the media route, which paces
    // and stores the media file's pictures.
    if (IPartPlayerAdv* player = partPlayerAdv) player->SetVideoListener(&Media().Route());
}

void CRightDlg::InitGradeModule() {
    m_session.InitGradeModule();
}

void CRightDlg::UploadPlayCounts() {
    std::vector<PlayCountEntry> entries;
    for (const auto& [key, song] : SongLists().Store().GetSongs()) {
        (void)key;
        if (song && song->playCount != 0)
            entries.push_back({song->name, song->singer, song->quality, song->playCount});
    }
    CPlayCountUpload upload;
    if (upload.Start(GetServiceBase(ServiceServer::SongServer), BuildPlayCountForm(entries)))
        (void)upload.Finish();
}
