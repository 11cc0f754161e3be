#include "shell/ShellSongSessionHost.h"

#include "audioui/SoftWaveMixTestDlg.h"
#include "core/LiveWindow.h"
#include "karaoke/MediaSession.h"
#include "platform/ui/MessageQueue.h"
#include "renderpanel/MediaControlDlg.h"
#include "renderpanel/RenderDlg.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/RightNeighbours.h"
#include "shell/ServiceAddress.h"
#include "shell/VexaDlg.h"
#include "skin/MessageBoxEx.h"

namespace {

CSoftWaveMixTestDlg* LiveSoundTest() {
    return CSoftWaveMixTestDlg::Exists() ? CSoftWaveMixTestDlg::Instance() : nullptr;
}

}  // namespace

void CShellSongSessionHost::RemoveAdEffect() {
    // Switched off for good, and taken off the video now.
    if (CVexaDlg* main = LiveWindow<CVexaDlg>()) {
        main->SetAdEffectDisabled(1);
        main->RemoveAdEffect();
    }
}

void CShellSongSessionHost::OpenMicSetup() {
    if (CRenderDlg* render = LiveWindow<CRenderDlg>()) (void)render->OpenMicSetup(0);
}

int CShellSongSessionHost::ShowMessage(bool overLists, const CString& text, const CString& caption,
                                       UINT type) {
    const CRightDlg* panel = overLists ? LiveWindow<CRightDlg>() : nullptr;
    return CMessageBoxEx::Show(panel != nullptr ? panel->m_hWnd : nullptr, text.GetString(),
                               caption.GetString(), type);
}

void CShellSongSessionHost::OpenDecoderPage() {
    const CString url = shell::DecoderPageAddress();
    const CVexaDlg* main = LiveWindow<CVexaDlg>();
    if (main != nullptr && IsWebAddress(url)) (void)shell::OpenServiceAddress(main->m_hWnd, url);
}

HWND CShellSongSessionHost::GetSoundTestGraph() {
    CSoftWaveMixTestDlg* test = LiveSoundTest();
    return test != nullptr ? test->GetGraph()->m_hWnd : nullptr;
}

void CShellSongSessionHost::SetSoundTestDrawing(bool drawing) {
    if (CSoftWaveMixTestDlg* test = LiveSoundTest()) test->SetDrawing(drawing);
}

void CShellSongSessionHost::SetSoundTestPlayButton() {
    if (CSoftWaveMixTestDlg* test = LiveSoundTest()) test->SetPlayButton(1);
}

void CShellSongSessionHost::StartMixRecording() {
    if (CRenderDlg* render = LiveWindow<CRenderDlg>()) render->StartMixRecording();
}

void CShellSongSessionHost::StopMixRecording() {
    if (CRenderDlg* render = LiveWindow<CRenderDlg>()) render->StopMixRecording();
}

void CShellSongSessionHost::RunSoftMixTest() {
    if (CRenderDlg* render = LiveWindow<CRenderDlg>()) render->RunSoftMixTest(true);
}

void CShellSongSessionHost::LoadLyricStyle() {
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->LoadLyricStyle();
}

void CShellSongSessionHost::MuteMediaSource(bool mute) {
    if (const CRightDlg* panel = LiveWindow<CRightDlg>())
        (void)::SendMessage(panel->m_hWnd, rightpanel::WM_USER_MEDIA_MUTE, mute ? 1 : 0, 0);
}

void CShellSongSessionHost::StopMedia() {
    m_media.StopMedia();
}

// The media control bar outlives the worker (the tab bar goes before the render panel), and its state is one
// atomic word.
int CShellSongSessionHost::GetMediaPlayState() {
    return CMediaControlDlg::Exists() ? CMediaControlDlg::Instance()->GetState() : 0;
}

bool CShellSongSessionHost::LyricSearchExists() {
    return RightNeighbours::Get().LyricSearchExists();
}

void CShellSongSessionHost::CloseLyricSearch() {
    RightNeighbours::Get().CloseLyricSearch();
}
