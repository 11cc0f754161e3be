#include "renderpanel/RenderNeighbours.h"

#include "audioui/MicDialogs.h"
#include "interfaces/IPartPlayerBase.h"
#include "interfaces/SoundParts.h"
#include "platform/sys/ShellOpen.h"
#include "platform/ui/Backend.h"
#include "platform/ui/WindowState.h"
#include "renderpanel/PhotoDlg.h"
#include "renderpanel/RenderDlg.h"
#include "skin/MessageBoxEx.h"
#include "video/FrameOutput.h"

namespace {

IRenderNeighbours g_defaults;
IRenderNeighbours* g_installed = nullptr;

}  // namespace

void IRenderNeighbours::MaximiseMainWnd() {
    HWND main = GetMainWnd();
    if (main != nullptr) ::ShowWindow(main, SW_SHOWMAXIMIZED);
}

void IRenderNeighbours::OpenInBrowser(const CString& url) {
    (void)ShellExecute(GetMainWnd(), L"open", L"iexplore", url, nullptr, SW_SHOWNORMAL);
}

int IRenderNeighbours::ShowMessageBox(const CString& text, const CString& caption, UINT type) {
    return CMessageBoxEx::Show(GetMainWnd(), text, caption, type);
}

int IRenderNeighbours::ShowMessageBoxOver(HWND parent, const CString& text, const CString& caption,
                                          UINT type) {
    if (parent == nullptr || (!CMessageBoxEx::HasAutoAnswer() && !ui::CurrentBackend().IsInteractive()))
        return ShowMessageBox(text, caption, type);
    return CMessageBoxEx::Show(parent, text, caption, type);
}

CString IRenderNeighbours::FormatSongLength(int seconds) {
    CString text;
    text.Format(L"%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

CString IRenderNeighbours::FormatMediaLength(int seconds) {
    return FormatSongLength(seconds);
}

int IRenderNeighbours::GetSongPlayState() {
    return CRenderDlg::Exists() ? CRenderDlg::Instance()->GetPlayState() : 0;
}

int IRenderNeighbours::GetRecordSeconds() {
    return CRenderDlg::Exists() ? CRenderDlg::Instance()->GetElapsedSeconds() : 0;
}

void IRenderNeighbours::MoveHostPip(int wasSmall) {
    if (CRenderDlg::Exists()) CRenderDlg::Instance()->MoveHostPip(wasSmall);
}

void IRenderNeighbours::ShowPhotoDialog(const VideoFrameRef& frame) {
    if (CRenderDlg::Exists()) {
        CRenderDlg::Instance()->ShowPhotoDialog(frame);
    } else {
        CPhotoDlg dialog(frame, nullptr);
        (void)dialog.DoModal();
    }
}

bool IRenderNeighbours::IsRecording() {
    return CRenderDlg::Exists() && CRenderDlg::Instance()->IsRecording();
}

void IRenderNeighbours::StopRecording() {
    if (CRenderDlg::Exists()) CRenderDlg::Instance()->StopRecording();
}

bool IRenderNeighbours::SongPlayerExists() {
    return partPlayerBase.load() != nullptr;
}

bool IRenderNeighbours::IsKeyShiftOn() {
    IPartPlayerBase* player = partPlayerBase.load();
    return player != nullptr && player->IsKeyShiftOn();
}

void IRenderNeighbours::SwitchKeyShift(bool on) {
    if (IPartPlayerBase* player = partPlayerBase.load()) player->EnableKeyShift(on);
}

void IRenderNeighbours::SetKeyShift(float semitones) {
    if (IPartPlayerBase* player = partPlayerBase.load()) player->SetKeyShift(semitones);
}

void IRenderNeighbours::RunMicSetup() {
    (void)OpenMicSetup();
}

IRenderNeighbours& RenderNeighbours::Get() {
    return g_installed != nullptr ? *g_installed : g_defaults;
}

void RenderNeighbours::Install(IRenderNeighbours* neighbours) {
    g_installed = neighbours;
}
