// IPanelNoticesHost: what the render panel shows the user outside its own window: the skinned message box
// over the main window, or over another top-level window (the settings window; null means the main window),
// the microphone set-up dialog and the tip that asks for a microphone (both modal over the desktop), and the
// sound test, opened once when the start flag asks for it. UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class IPanelNoticesHost {
public:
    virtual ~IPanelNoticesHost() = default;

    virtual int ShowMessageBox(const CString& text, const CString& caption, UINT type) = 0;
    virtual int ShowMessageBoxOver(HWND parent, const CString& text, const CString& caption, UINT type) = 0;
    virtual void RunMicSetup() = 0;
    virtual void ShowMicTip() = 0;
    virtual void ShowSoundTestOnce() = 0;
};
