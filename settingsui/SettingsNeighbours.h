// What the settings window and its own pages need of windows above them or built beside them: the main
// window that closes the settings (and whose close button the basic page configures) and the folder picker.
// Each is reached through this narrow interface; the null default has no main window and no picker, so the
// pages run in any plain parent. UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CWnd;

class ISettingsNeighbours {
public:
    virtual ~ISettingsNeighbours() = default;
    // The window that receives WM_USER_CLOSE_SETTINGS, or null.
    virtual HWND MainWindow() = 0;
    // From now on the main window's caption close button minimises it (1) or closes the program (0).
    virtual void SetMainCloseToMinimize(int closeMinimizes) = 0;
    // Runs the folder picker modally over parent, starting at initial. True with the chosen folder in chosen
    // when the user confirmed one; false (chosen untouched) when cancelled or when there is no picker.
    virtual bool PickFolder(CWnd* parent, const CString& initial, CString& chosen) = 0;
    // The basic page's help link: the address of the help page on linking the camera to a video chat.
    virtual CString HelpLinkUrl() = 0;
};

namespace settingspages {

// The installed neighbours, or the null default. Never null.
ISettingsNeighbours& Neighbours();
// Installs neighbours (borrowed until replaced); null restores the default.
void InstallNeighbours(ISettingsNeighbours* neighbours);
// Posts WM_USER_CLOSE_SETTINGS (both parameters 0) to the main window when there is one.
void PostCloseSettings();
// Posts WM_USER_HOTKEYS_CHANGED with state (1 suspend, 3 resume) to the render panel, only while it exists:
// asking for its instance would make a panel that has no window.
void PostHotKeysChanged(WPARAM state);

}  // namespace settingspages
