// The render panel's media calls, forwarded to the right-hand panel's media playback (the song's go to the
// song session, which the render panel borrows). The panel lives inside the tab bar window, which may be
// absent or gone while the render panel still asks: then each call answers as its default does.
#include <algorithm>

#include "core/LiveWindow.h"
#include "core/TextFunctions.h"
#include "rightpanel/MediaPlayback.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/VideoSourceSelection.h"
#include "shell/ShellRenderNeighbours.h"

namespace {

unsigned NotNegative(int seconds) {
    return static_cast<unsigned>(std::max(seconds, 0));
}

}  // namespace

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
