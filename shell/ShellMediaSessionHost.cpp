#include "shell/ShellMediaSessionHost.h"

#include "core/LiveWindow.h"
#include "karaoke/PAvSoundMgr.h"
#include "karaoke/SongSession.h"
#include "renderpanel/MediaControlDlg.h"

int CShellMediaSessionHost::GetMediaBarState() {
    return CMediaControlDlg::Exists() ? CMediaControlDlg::Instance()->GetState() : 0;
}

void CShellMediaSessionHost::PostMediaStopped(WPARAM wParam) {
    if (CMediaControlDlg* bar = LiveWindow<CMediaControlDlg>())
        bar->PostMessage(WM_USER_MEDIA_STOPPED, wParam, 0);
}

void CShellMediaSessionHost::SetMediaBarMute(bool on) {
    if (CMediaControlDlg* bar = LiveWindow<CMediaControlDlg>()) bar->SetMute(on);
}

bool CShellMediaSessionHost::PostVideoTask(std::unique_ptr<CString> path) {
    return m_songs.PostWorkerTask(SOUND_TASK_PLAY_VIDEO, std::move(path));
}
