// The render panel's song and media calls, forwarded to the right-hand panel's playback entries. The panel
// lives inside the tab bar window, which may be absent or gone while the render panel still asks: then each
// call answers as its default does.
#include <algorithm>

#include "core/LiveWindow.h"
#include "core/TextFunctions.h"
#include "karaoke/SongStore.h"
#include "lyrics/SongInfo.h"
#include "rightpanel/MediaPlayback.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/SongListView.h"
#include "rightpanel/VideoSourceSelection.h"
#include "shell/ShellRenderNeighbours.h"

namespace {

unsigned NotNegative(int seconds) {
    return static_cast<unsigned>(std::max(seconds, 0));
}

}  // namespace

int CShellRenderNeighbours::GetSongPosition() {
    CRightDlg* panel = LiveWindow<CRightDlg>();
    return panel != nullptr ? static_cast<int>(panel->GetSongLength()) : 0;
}

CString CShellRenderNeighbours::FormatSongLength(int seconds) {
    CRightDlg* panel = LiveWindow<CRightDlg>();
    return panel != nullptr ? panel->FormatSongLength() : FormatPlayTime(seconds);
}

CString CShellRenderNeighbours::GetSongTitle() {
    CRightDlg* panel = LiveWindow<CRightDlg>();
    const SongInfo* song = panel != nullptr ? panel->SongLists().Store().GetCurrentSong() : nullptr;
    if (song == nullptr) return CString();
    CString title;
    title.Format(L"%s %s", song->name.GetString(), song->singer.GetString());
    return title;
}

CString CShellRenderNeighbours::GetSongName() {
    CRightDlg* panel = LiveWindow<CRightDlg>();
    const SongInfo* song = panel != nullptr ? panel->SongLists().Store().GetCurrentSong() : nullptr;
    return song != nullptr ? song->name : CString();
}

void CShellRenderNeighbours::ResumeSong() {
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->ResumeSong();
}

void CShellRenderNeighbours::PauseSongPlayer() {
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->PauseSongPlayer();
}

void CShellRenderNeighbours::PlayOrStopSong() {
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->PlayOrStopSong();
}

void CShellRenderNeighbours::PlayPreviousSong() {
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->PlayPreviousSong();
}

void CShellRenderNeighbours::PlayNextSong() {
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->PlayNextSong();
}

void CShellRenderNeighbours::StopSong() {
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->StopSong();
}

void CShellRenderNeighbours::PlaySelectedSong() {
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->PlaySelectedSong();
}

bool CShellRenderNeighbours::IsSongLoaded() {
    CRightDlg* panel = LiveWindow<CRightDlg>();
    return panel != nullptr && panel->IsSongLoaded();
}

void CShellRenderNeighbours::SeekSong(int seconds) {
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->SeekSong(NotNegative(seconds));
}

void CShellRenderNeighbours::PauseSong(int on) {
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) (void)panel->PauseSong(on != 0);
}

void CShellRenderNeighbours::PostTrackSwitch(int value) {
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->PostTrackSwitch(value);
}

void CShellRenderNeighbours::PlayPromptSong() {
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->PlayPromptSong();
}

void CShellRenderNeighbours::PlayMediaFile(const CString& path) {
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->PlayMediaFile(path);
}

void CShellRenderNeighbours::SetSongTimer(int on) {
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->SetSongTimer(on != 0);
}

int CShellRenderNeighbours::GetMediaPlayState() {
    CRightDlg* panel = LiveWindow<CRightDlg>();
    return panel != nullptr ? panel->GetMediaPlayState() : 0;
}

void CShellRenderNeighbours::StopMedia() {
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->StopMedia();
}

double CShellRenderNeighbours::GetMediaPosition() {
    CRightDlg* panel = LiveWindow<CRightDlg>();
    return panel != nullptr ? panel->GetMediaLength() : 0.0;
}

CString CShellRenderNeighbours::FormatMediaLength(int seconds) {
    CRightDlg* panel = LiveWindow<CRightDlg>();
    return panel != nullptr ? panel->FormatMediaLength() : FormatPlayTime(seconds);
}

void CShellRenderNeighbours::ResumeMedia() {
    // The player resumes the paused file; when it refuses, the media is stopped.
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->StopMediaIfPlaying();
}

void CShellRenderNeighbours::PauseMedia() {
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->StopBackgroundVideo();
}

void CShellRenderNeighbours::PlayOrStopVideo() {
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->PlayOrStopVideo();
}

void CShellRenderNeighbours::PlayNextVideo() {
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->DoVideoVary();
}

int CShellRenderNeighbours::GetCurrentListCount() {
    CRightDlg* panel = LiveWindow<CRightDlg>();
    if (panel == nullptr) return 0;
    // The media type list's row chooses the list the page shows: 0 the video materials, 1 my recordings.
    IMediaList* list = panel->Media().GetList(panel->Sources().GetMediaTypeRow() == 1 ? 1 : 0);
    return list != nullptr ? list->GetItemCount() : 0;
}

void CShellRenderNeighbours::SeekMedia(int seconds) {
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->SeekMedia(NotNegative(seconds));
}
