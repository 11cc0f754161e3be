// CShellPanelParts: the shell's answers to what the right-hand panel asks of the main window's parts that are
// not panels: the advertisement switched off while the main window lives, the screen capture's recording
// through the module's wrapper, and the settings window through the main window's settings host. Owned by the
// shell's neighbours, which hand it with the tab bar to the panel. UI thread.
#pragma once

#include "rightpanel/ShellPartsHost.h"

class ISettingsWindowHost;

class CShellPanelParts final : public IShellPartsHost {
public:
    // settings is borrowed and outlives this object.
    explicit CShellPanelParts(ISettingsWindowHost& settings) : m_settings(settings) {}

    void DisableAd() override;
    bool IsScreenCaptureRecording() override;
    HWND GetSettingsWnd() override;
    int GetSettingsTab() override;
    void ShowSettingsWnd(bool show) override;
    void CloseSettingsDialog() override;

private:
    ISettingsWindowHost& m_settings;
};
