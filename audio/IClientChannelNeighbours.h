// What the client audio channel's window asks of the parts of the program around it: the right-hand panel,
// the right-hand menu bar, the render panel, the main window and the start flags. The render panel hands its
// answers to the channel it starts (CVCCommWnd::SetNeighbours); a channel without them sees every part
// absent and says so in the error log. Called on the UI thread only.
#pragma once

class IClientChannelNeighbours {
public:
    virtual ~IClientChannelNeighbours() = default;

    // The sound test's start flag (set by the "-t" switch, cleared once the test dialog was shown) and the
    // start flag of the "-m" switch.
    virtual bool GetSoundTestStartFlag() = 0;
    virtual void SetSoundTestStartFlag() = 0;
    virtual void SetKtvStartFlag() = 0;

    // The right-hand panel: its camera page switched with the sound test's state, and the sound test shown.
    virtual bool HasRightPanel() = 0;
    virtual void SelectCameraPage(int flag) = 0;
    virtual void ShowSoundTestOnce() = 0;

    // The right-hand menu bar.
    virtual bool HasMenuBar() = 0;
    virtual void ShowSourcePage() = 0;

    // The render panel. ConfirmStopAll answers false when the user cancels.
    virtual bool HasRenderPanel() = 0;
    virtual void EnableSourceButton(int flag) = 0;
    virtual void SetSoftwareMixing(int on) = 0;
    virtual bool ConfirmStopAll(int mode) = 0;

    // The main window.
    virtual void ShowSettingsDialog() = 0;
};
