#include "renderpanel/RenderNeighbours.h"

#include "renderpanel/RenderDlg.h"

#include "platform/sys/ShellOpen.h"
#include "platform/ui/WindowState.h"
#include "skin/MessageBoxEx.h"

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

IRenderNeighbours& RenderNeighbours::Get() {
    return g_installed != nullptr ? *g_installed : g_defaults;
}

void RenderNeighbours::Install(IRenderNeighbours* neighbours) {
    g_installed = neighbours;
}
