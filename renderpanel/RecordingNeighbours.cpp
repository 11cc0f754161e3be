#include "renderpanel/RecordingNeighbours.h"

#include "core/UserSettings.h"
#include "interfaces/PictureRecord.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "renderpanel/RenderDlg.h"
#include "renderpanel/RenderNeighbours.h"
#include "video/FrameOutput.h"
#include "video/MySourceLanternDll.h"
#include "video/MySourcePlayerDll.h"

namespace {

// The main window's upload of a recording, wParam the wide path; sent.
constexpr UINT WM_USER_UPLOAD_RECORDING = WM_USER + 19;

IRecordingNeighbours g_defaults;
IRecordingNeighbours* g_installed = nullptr;

}  // namespace

void IRecordingNeighbours::PressSourceTab(HWND panel) {
    if (panel != nullptr) (void)::PostMessage(panel, WM_USER_SHOW_RECORD_PROMPT, 0, 0);
}

void IRecordingNeighbours::RequestPhoto() {
    CFrameOutput::Instance()->RequestPhoto();
}

bool IRecordingNeighbours::IsLoggedIn() {
    return UserSettings::Instance()->IsLoggedIn() != 0;
}

void IRecordingNeighbours::UploadRecording(const CString& path) {
    HWND main = RenderNeighbours::Get().GetMainWnd();
    if (main != nullptr)
        (void)::SendMessage(main, WM_USER_UPLOAD_RECORDING, reinterpret_cast<WPARAM>(path.GetString()), 0);
}

HWND IRecordingNeighbours::GetMediaPlayerPanel() {
    return CMySourcePlayerDll::Exists() ? CMySourcePlayerDll::Instance()->GetPanel() : nullptr;
}

HWND IRecordingNeighbours::GetSlideShowPanel() {
    return CMySourceLanternDll::Exists() ? CMySourceLanternDll::Instance()->GetPanel() : nullptr;
}

HWND IRecordingNeighbours::GetPictureList() {
    const HWND panel = GetSlideShowPanel();
    return panel != nullptr ? ::GetDlgItem(panel, modules::kPictureListId) : nullptr;
}

IRecordingNeighbours& RecordingNeighbours::Get() {
    return g_installed != nullptr ? *g_installed : g_defaults;
}

void RecordingNeighbours::Install(IRecordingNeighbours* neighbours) {
    g_installed = neighbours;
}
