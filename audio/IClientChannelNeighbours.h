// What the client audio channel's window asks of the parts of the program around it: the right-hand panel,
// the right-hand menu bar, the render panel, the main window and the start flags. The defaults answer
// "absent" and do nothing, so the channel works on its own until the shell installs the real ones
// (CVCCommWnd::SetNeighbours). Called on the UI thread only.
#pragma once

class IClientChannelNeighbours {
public:
    virtual ~IClientChannelNeighbours() = default;

    // The sound test's start flag (set by the "-t" switch, cleared once the test dialog was shown) and the
    // start flag of the "-m" switch.
    virtual bool GetSoundTestStartFlag() { return false; }
    virtual void SetSoundTestStartFlag() {}
    virtual void SetKtvStartFlag() {}

    // The right-hand panel: its camera page switched with the sound test's state, and the sound test shown.
    virtual bool HasRightPanel() { return false; }
    virtual void SelectCameraPage(int /*flag*/) {}
    virtual void ShowSoundTestOnce() {}

    // The right-hand menu bar.
    virtual bool HasMenuBar() { return false; }
    virtual void ShowSourcePage() {}

    // The render panel. ConfirmStopAll answers false when the user cancels.
    virtual bool HasRenderPanel() { return false; }
    virtual void EnableSourceButton(int /*flag*/) {}
    virtual void SetSoftwareMixing(int /*on*/) {}
    virtual bool ConfirmStopAll(int /*mode*/) { return true; }

    // The main window.
    virtual void ShowSettingsDialog() {}
};
