// The right-hand panel's media playback, lyric and score feeds and play-count upload: the panel's entries
// and messages forwarded to its CMediaPlayback and to the song session, and the media part's host that
// answers from the panel and the session. UI thread, except what the parts say of their own entries.
#include <memory>
#include <vector>

#include "effectpanels/VorListCtrl.h"
#include "interfaces/SoundParts.h"
#include "interfaces/SourcePanelMessages.h"
#include "karaoke/PAvSoundMgr.h"
#include "karaoke/ScoreReports.h"
#include "karaoke/SongFeeds.h"
#include "karaoke/SongPlayState.h"
#include "karaoke/SongSession.h"
#include "karaoke/SongStore.h"
#include "online/ServiceSettings.h"
#include "platform/ui/Window.h"
#include "rightpanel/MediaBarHost.h"
#include "rightpanel/MediaPlayback.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/RightNeighbours.h"
#include "rightpanel/SongListView.h"
#include "video/MySourcePlayerDll.h"

// ---- The parts' hosts -------------------------------------------------------------------------------------

class CRightDlg::PanelMediaHost final : public IMediaPlaybackHost {
public:
    explicit PanelMediaHost(CRightDlg& panel) : m_panel(panel) {}
    int GetMediaPlayState() override { return m_panel.GetMediaPlayState(); }
    bool PostPlayVideoSong(std::unique_ptr<CString> path) override {
        // The video task's result reaches the song session's window, as the songs' results do.
        return m_panel.m_session.PostWorkerTask(SOUND_TASK_PLAY_VIDEO, std::move(path));
    }
    void PostMediaStopped(WPARAM wParam) override { m_panel.Hosts().mediaBar.PostMediaStopped(wParam); }
    int ShowMessageBox(const CString& text, const CString& caption, UINT type) override {
        return m_panel.ShowMessageBox(text, caption, type);
    }

private:
    CRightDlg& m_panel;
};

void CRightDlg::CreateMediaPlayback() {
    m_mediaHost = std::make_unique<PanelMediaHost>(*this);
    m_media = std::make_unique<CMediaPlayback>(*m_mediaHost, m_playState);
}

// ---- Media playback ---------------------------------------------------------------------------------------

int CRightDlg::GetMediaPlayState() {
    return Hosts().mediaBar.GetMediaBarState();
}

double CRightDlg::GetMediaLength() {
    return m_media->GetMediaLength();
}
CString CRightDlg::FormatMediaLength() {
    return m_media->FormatMediaLength();
}
void CRightDlg::SeekMedia(unsigned seconds) {
    m_media->SeekMedia(seconds);
}
void CRightDlg::PlayOrStopVideo() {
    m_media->PlayOrStopVideo();
}
void CRightDlg::DoVideoVary() {
    m_media->DoVideoVary();
}
void CRightDlg::StopMedia() {
    m_media->StopMedia();
}
void CRightDlg::StopMediaFile() {
    m_media->StopMediaFile();
}
void CRightDlg::StopMediaIfPlaying() {
    m_media->StopMediaIfPlaying();
}
void CRightDlg::StopBackgroundVideo() {
    m_media->StopBackgroundVideo();
}
void CRightDlg::OnVideoTaskResult(int result) {
    m_media->OnVideoTaskResult(result);
}

void CRightDlg::OnVideo(int first, int second, const BYTE* pixels, int size) {
    m_media->Route().OnVideo(first, second, pixels, size);
}

void CRightDlg::ShowDefaultMediaPicture() {
    m_media->Route().ShowDefaultMediaPicture();
}

int CRightDlg::PlayVideoFile(CString& path, IPlayerVideoListener* listener, int* width, int* height,
                             bool mute) {
    return m_media->Route().PlayVideoFile(path, listener, width, height, mute);
}

void CRightDlg::StopVideoFile() {
    m_media->Route().StopVideoFile();
}

LRESULT CRightDlg::OnMediaMute(WPARAM wParam, LPARAM) {
    if (CMySourcePlayerDll::Exists() && CMySourcePlayerDll::Instance()->IsLoaded())
        Hosts().mediaBar.SetMediaBarMute(wParam != 0);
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
    m_media->OnMediaPlayRow(MediaListKey(lParam));
    return 0;
}

LRESULT CRightDlg::OnMediaPlayMode(WPARAM, LPARAM lParam) {
    m_media->OnMediaPlayMode(static_cast<int>(lParam));
    return 0;
}

LRESULT CRightDlg::OnMediaLists(WPARAM wParam, LPARAM lParam) {
    const HWND list = reinterpret_cast<HWND>(lParam);
    std::unique_ptr<IMediaList> media;
    if (list != nullptr && ::IsWindow(list)) {
        CVorListCtrl* skinned = SkinnedMediaList(list);
        media = skinned != nullptr ? MakeVorMediaList(skinned) : MakeWindowMediaList(list);
    }
    m_media->OnMediaLists(static_cast<int>(wParam), std::move(media));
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
    if (IPartPlayerAdv* player = partPlayerAdv) player->SetVideoListener(&m_media->Route());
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
