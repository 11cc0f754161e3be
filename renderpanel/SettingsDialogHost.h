// ISettingsDialogHost: the settings window as the render panel meets it: its window (null while there is
// none), its current tab, its show and hide around a stop, its end, and its opening on the audio page. UI
// thread.
#pragma once

#include "platform/base/WinTypes.h"

class ISettingsDialogHost {
public:
    virtual ~ISettingsDialogHost() = default;

    virtual HWND GetSettingsWnd() = 0;
    virtual int GetSettingsTab() = 0;
    virtual void ShowSettingsWnd(bool show) = 0;
    virtual void CloseSettingsDialog() = 0;
    virtual void ShowSettingsDialog() = 0;
};
