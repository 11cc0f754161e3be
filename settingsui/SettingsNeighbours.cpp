#include "settingsui/SettingsNeighbours.h"

#include "audioui/MixerNeighbours.h"
#include "interfaces/MainWindowMessages.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "renderpanel/RenderDlg.h"

namespace {

class NullSettingsNeighbours final : public ISettingsNeighbours {
public:
    HWND MainWindow() override { return nullptr; }
    void SetMainCloseToMinimize(int) override {}
    bool PickFolder(CWnd*, const CString&, CString&) override { return false; }
    CString HelpLinkUrl() override { return CString(); }
};

NullSettingsNeighbours g_null;
ISettingsNeighbours* g_installed = nullptr;

}  // namespace

namespace settingspages {

ISettingsNeighbours& Neighbours() {
    return g_installed != nullptr ? *g_installed : g_null;
}

void InstallNeighbours(ISettingsNeighbours* neighbours) {
    g_installed = neighbours;
}

void PostCloseSettings() {
    const HWND main = Neighbours().MainWindow();
    if (main != nullptr) ::PostMessage(main, mainwnd::WM_USER_CLOSE_SETTINGS, 0, 0);
}

void PostHotKeysChanged(WPARAM state) {
    if (CRenderDlg::Exists() == 0) return;
    const HWND panel = CRenderDlg::Instance()->m_hWnd;
    if (panel != nullptr) ::PostMessage(panel, WM_USER_HOTKEYS_CHANGED, state, 0);
}

}  // namespace settingspages
