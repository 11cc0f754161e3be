// IShellPartsHost: what the right-hand panel asks of the main window's parts that are not panels: its
// advertisement, switched off for good once the mixer question comes up; the screen capture's recording,
// during which the render panel's record button stays off; and the settings window, whose mixer page owns the
// sound devices while it is shown: its window (null while there is none), its current tab, its hide and show
// (which brings it forward) and its end. Every call does nothing (or answers null, 0 or false) while the part
// is not there. Handed to the panel by its owner (CRightDlgHosts); the program's answers are the shell's. UI
// thread.
#pragma once

#include "platform/base/WinTypes.h"

class IShellPartsHost {
public:
    virtual ~IShellPartsHost() = default;

    virtual void DisableAd() = 0;
    virtual bool IsScreenCaptureRecording() = 0;
    virtual HWND GetSettingsWnd() = 0;
    virtual int GetSettingsTab() = 0;
    virtual void ShowSettingsWnd(bool show) = 0;
    virtual void CloseSettingsDialog() = 0;
};
