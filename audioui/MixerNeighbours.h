// What the audio settings page needs from windows above it or built beside it: the render panel's push of
// the stored voice settings and its equaliser preset texts, the microphone tip dialog, and the main window
// that closes the settings. Each is reached through this narrow interface; the null default does nothing
// (no render panel, no tip, no main window), so the page runs in any plain parent. UI thread.
#pragma once

#include <vector>

#include "interfaces/MainWindowMessages.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CWnd;

class IMixerNeighbours {
public:
    virtual ~IMixerNeighbours() = default;
    // True while the render panel exists; the equaliser bands are only shown through it.
    virtual bool RenderPanelExists() = 0;
    // Sets the microphone mode from the run-time software-mixing flag and sends every stored parameter.
    virtual void SoftWareMixInit() = 0;
    // Fills texts with the ten gains of the stored preset as "%.1f" texts (each also sent to the module when
    // there are exactly ten); fewer when the stored custom text does not split into ten.
    virtual void DoEQSettings(std::vector<CString>& texts) = 0;
    // Shows the microphone input tip modally over parent.
    virtual void ShowMicInputTip(CWnd* parent) = 0;
    // The window that receives WM_USER_CLOSE_SETTINGS, or null.
    virtual HWND MainWindow() = 0;
};

namespace mixerpage {

// The installed neighbours, or the null default. Never null.
IMixerNeighbours& Neighbours();
// Installs neighbours (borrowed until replaced); null restores the default.
void InstallNeighbours(IMixerNeighbours* neighbours);

}  // namespace mixerpage
