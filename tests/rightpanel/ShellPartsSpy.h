// The main window's other parts as the right-hand panel's tests see them: a settings window and its tab the
// test sets, a screen capture that records when the test says so, and the calls in order.
#pragma once

#include <string>
#include <vector>

#include "rightpanel/ShellPartsHost.h"

namespace paneltest {

struct ShellPartsSpy : IShellPartsHost {
    void DisableAd() override { calls.push_back("DisableAd"); }
    bool IsScreenCaptureRecording() override { return capturing; }
    HWND GetSettingsWnd() override { return settings; }
    int GetSettingsTab() override { return settingsTab; }
    void ShowSettingsWnd(bool show) override { calls.push_back(show ? "show" : "hide"); }
    void CloseSettingsDialog() override {
        calls.push_back("close");
        settings = nullptr;
    }

    bool capturing = false;
    HWND settings = nullptr;
    int settingsTab = 0;
    std::vector<std::string> calls;
};

}  // namespace paneltest
