// The render panel's media calls, forwarded to the right-hand panel's media playback (the song's go to the
// song session, which the render panel borrows). The panel lives inside the tab bar window, which may be
// absent or gone while the render panel still asks: then each call answers as its default does.
#include <algorithm>

#include "core/LiveWindow.h"
#include "core/TextFunctions.h"
#include "rightpanel/MediaPlayback.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/VideoSourceSelection.h"
#include "shell/ShellRenderRoles.h"

namespace {

unsigned NotNegative(int seconds) {
    return static_cast<unsigned>(std::max(seconds, 0));
}

}  // namespace

int CShellRenderRoles::GetMediaPlayState() {
    CRightDlg* panel = LiveWindow<CRightDlg>();
    return panel != nullptr ? panel->GetMediaPlayState() : 0;
}

void CShellRenderRoles::StopMedia() {
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->StopMedia();
}

double CShellRenderRoles::GetMediaPosition() {
    CRightDlg* panel = LiveWindow<CRightDlg>();
    return panel != nullptr ? panel->GetMediaLength() : 0.0;
}

CString CShellRenderRoles::FormatMediaLength(int seconds) {
    CRightDlg* panel = LiveWindow<CRightDlg>();
    return panel != nullptr ? panel->FormatMediaLength() : FormatPlayTime(seconds);
}

void CShellRenderRoles::ResumeMedia() {
    // The player resumes the paused file; when it refuses, the media is stopped.
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->StopMediaIfPlaying();
}

void CShellRenderRoles::PauseMedia() {
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->StopBackgroundVideo();
}

void CShellRenderRoles::PlayOrStopVideo() {
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->PlayOrStopVideo();
}

void CShellRenderRoles::PlayNextVideo() {
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->DoVideoVary();
}

int CShellRenderRoles::GetCurrentListCount() {
    CRightDlg* panel = LiveWindow<CRightDlg>();
    if (panel == nullptr) return 0;
    // The media type list's row chooses the list the page shows: 0 the video materials, 1 my recordings.
    IMediaList* list = panel->Media().GetList(panel->Sources().GetMediaTypeRow() == 1 ? 1 : 0);
    return list != nullptr ? list->GetItemCount() : 0;
}

void CShellRenderRoles::SeekMedia(int seconds) {
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->SeekMedia(NotNegative(seconds));
}
