// ISettingsWindowHost: the settings window as the main window opens and ends it (shell/SettingsOpener.cpp).
// Handed to the main window by its owner (CMainWindowHosts); the program's answers are
// CShellProgramNeighbours. UI thread.
#pragma once

#include "platform/base/WinTypes.h"

class ISettingsWindowHost {
public:
    virtual ~ISettingsWindowHost() = default;

    // Made on first use with the desktop as parent and shown, or, when it exists, hidden and shown again,
    // which brings it forward; its window. Destroying it takes every page with it and releases the window
    // object.
    virtual HWND ShowSettingsDialog() = 0;
    virtual HWND GetSettingsWnd() = 0;
    virtual void DestroySettingsDialog() = 0;
};
